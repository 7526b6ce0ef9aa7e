// The preference store in one SQLite file: a table of typed key-values, WAL journal,
// synchronous=NORMAL. Every set outside a batch is its own committed transaction, so what has
// returned survives the process being killed; a batch is one transaction, committed by the
// outermost endBatch. Save() also checkpoints the journal, which makes everything so far survive
// a power loss too.
//
// A file that SQLite reports as damaged (SQLITE_CORRUPT, SQLITE_NOTADB, a failed quick check) or
// that holds another program's tables is renamed to `<file>.corrupt-<YYYYMMDD-HHMMSS>`, with a
// message on stderr naming both files, and a fresh store is started. Any other failure (an I/O
// error, a full disk, a read-only file or folder, a lock held by another process) says nothing
// about the contents: the file stays where it is, untouched, the store runs in memory and says
// so on stderr, and the next start tries the file again. Nothing is ever deleted.
//
// A write that fails once the store is open (a disk that fills up, a file or folder made
// read-only) loses nothing the game holds: the value stays in memory, is read back as set, and
// every later write, batch or Save() first tries to write all such values in one transaction
// (so the keys of one change still land together). fault() tells what stops the writes until
// they land; the first failure and the recovery are said once each on stderr, and values still
// unwritten when the store closes are named there.
//
// Reads are answered from memory once a key has been read or written (the game reads some keys
// every frame, and each SQLite read takes the file's locks). So the store is its file's only
// user while it is open (one game per data folder): another connection's later commits to a key
// this one has already read are not seen.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/prefs/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zantiro {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    explicit SqlitePreferenceStore(std::filesystem::path file);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) override;
    float GetFloat(const std::string& key, float defaultValue = 0) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void Save() override;  // inside a batch it does nothing: the batch stays one transaction
    void beginBatch() override;
    void endBatch() override;
    StoreFault fault() const override { return fault_; }

    const std::filesystem::path& file() const { return file_; }
    // Where a damaged file found at opening was moved; empty when none was.
    const std::filesystem::path& movedAsideTo() const { return movedAside_; }
    // False when the store fell back to memory.
    bool persistent() const { return persistent_; }

private:
    enum Statement { kGet, kSet, kDelete, kDeleteAll, kBegin, kCommit, kRollback, kStatementCount };
    enum class ValueType { Int = 0, Float = 1, String = 2 };

    bool open(const std::string& name, std::string& error, int& code);
    void close();
    bool run(Statement s);  // steps a statement that returns no rows
    void finish(Statement s);
    void set(const std::string& key, ValueType type, int i, double f, const std::string* s);
    void report(const std::string& what);
    // The key's cached value (or its absence) to the file, inside or outside a batch.
    void write(const std::string& key);
    bool writeRow(const std::string& key);  // one statement; false when it failed
    // Writes every value the file does not hold yet, in one transaction; what stopped it.
    StoreFault flush();
    void failed(const std::string& what, StoreFault why);  // said once until the fault is over
    // What the file holds for a key (absent: no row), as this connection last read or wrote it.
    struct Cached {
        bool present = false;
        ValueType type = ValueType::Int;
        int i = 0;
        double f = 0;
        std::string s;
    };
    // The key's row, from memory or read once; null when the read failed.
    const Cached* row(const std::string& key);
    std::unordered_map<std::string, Cached> cache_;

    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    bool persistent_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statements_[kStatementCount] = {};
    int batchDepth_ = 0;
    bool batchOpen_ = false;  // the outermost beginBatch started a transaction
    bool batchFailed_ = false;  // a write of the open batch failed: it all waits in memory
    std::set<std::string> batchKeys_;
    std::set<std::string> pending_;  // keys whose cached value the file does not hold yet
    StoreFault fault_ = StoreFault::None;
};

}  // namespace zantiro
