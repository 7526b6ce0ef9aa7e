// What only the file-backed store promises: values survive the process, batches are atomic,
// a killed process loses nothing that had returned, and a damaged file is kept, not wiped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <vector>

#include "platform/files/FileOps.h"
#include "platform/prefs/sqlite/SqlitePreferenceStore.h"
#include "support/FaultVfs.h"
#include "support/TempDir.h"

namespace zantiro {
namespace {

namespace fs = std::filesystem;

// Keys like "k12" or "b3_7" (built by appending: GCC 12 warns falsely on "k" + to_string).
std::string key(const char* prefix, int n, int m = -1) {
    std::string s = prefix;
    s += std::to_string(n);
    // Zero is a real second number: key("b", 0, 0) is "b0_0". A negative m drops the suffix.
    if (m >= 0) {
        s += '_';
        s += std::to_string(m);
    }
    return s;
}

// A child process that writes to the store and reports each step through a pipe.
class Writer {
public:
    template <class Body>
    explicit Writer(Body body) {
        // If pipe or fork fails, pid_ stays at or becomes -1 and there is no child to report.
        // waitFor() then returns false, which fails the calling test instead of hanging it.
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            // The body runs in the child on a copy of the test's memory. Leaving by _exit
            // afterwards skips the destructors of the test's own objects, such as its TempDir, and
            // keeps the child from carrying on with the remaining tests.
            body(fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        // The parent's copy of the write end is closed before any read. While it stayed open, a
        // read after the child's death would block forever instead of seeing the end of the pipe.
        read_ = fds[0];
    }
    // Covers tests that leave early through a failed ASSERT: the child is still killed and reaped.
    ~Writer() {
        kill();
        if (read_ >= 0) ::close(read_);
    }
    // Reads reports until one is at least `n`; false if the child ended first.
    bool waitFor(int n) {
        int v;
        // Blocks until a report arrives or the pipe ends. waitFor(1500) uses up the reports 0 to
        // 1500 and leaves later ones for drain().
        while (readOne(v)) {
            if (v >= n) return true;
        }
        return false;
    }
    // SIGKILL gives the child no chance to clean up, as in a crash. waitpid returns once it is
    // gone, so the file can then be opened without a live writer. Clearing pid_ makes a second
    // call, such as the destructor's, do nothing.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // After kill(): the reports still in the pipe; returns the last one, or `last`.
    int drain(int last) {
        // Ends because the child's death closed the last write end. With the child still alive
        // this would wait for more reports.
        int v;
        while (readOne(v)) last = v;
        return last;
    }
    bool readOne(int& v) {
        if (read_ < 0) return false;
        // A write as small as an int goes into a pipe in one piece, so a read gives a whole
        // report, or 0 bytes at the end.
        return ::read(read_, &v, sizeof v) == static_cast<ssize_t>(sizeof v);
    }
    // Called in the child, where a failed assertion would not reach the test's result. Exiting
    // ends the pipe, which the parent notices.
    static void report(int fd, int v) {
        if (::write(fd, &v, sizeof v) != static_cast<ssize_t>(sizeof v)) ::_exit(3);
    }

private:
    pid_t pid_ = -1;
    int read_ = -1;
};

// Binary, so the bytes can be compared one for one. A file that cannot be opened gives an empty
// string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SqlitePreferenceStore, ValuesSurviveReopening) {
    test::TempDir dir;
    {
        // The inner scope closes this store, so the values below must come from the file and not
        // from its memory.
        SqlitePreferenceStore s(dir / "prefs.db");
        ASSERT_TRUE(s.persistent());
        s.SetInt("KESTO_COINS", 120);
        s.SetFloat("volume", 0.1f);
        s.SetString("PlayDate", "2026-01-02 10:00");
        s.SetInt("gone", 1);
        s.DeleteKey("gone");
    }
    SqlitePreferenceStore s(dir / "prefs.db");
    EXPECT_EQ(s.GetInt("KESTO_COINS"), 120);
    // Compared exactly: a float must come back as the same value, with no rounding on its way
    // through the file.
    EXPECT_EQ(s.GetFloat("volume"), 0.1f);
    EXPECT_EQ(s.GetString("PlayDate"), "2026-01-02 10:00");
    EXPECT_FALSE(s.HasKey("gone"));
    EXPECT_TRUE(s.movedAsideTo().empty());
}

TEST(SqlitePreferenceStore, ABatchBecomesVisibleAtOnceWhenTheOutermostBatchEnds) {
    test::TempDir dir;
    SqlitePreferenceStore writer(dir / "prefs.db");
    // A second connection sees only commits; a fresh one for each look, since a store keeps what
    // it has read.
    auto reader = [&] { return std::make_unique<SqlitePreferenceStore>(dir / "prefs.db"); };
    writer.SetInt("before", 1);
    writer.beginBatch();
    for (int i = 0; i < 100; ++i) writer.SetInt(key("k", i), i);
    writer.beginBatch();
    writer.SetInt("nested", 1);
    // Ends the inner batch only. Its key stays hidden from other connections until the outer
    // endBatch().
    writer.endBatch();
    // Set before the batch began, so it was committed on its own and an open batch does not hold
    // it back.
    EXPECT_EQ(reader()->GetInt("before"), 1);
    EXPECT_FALSE(reader()->HasKey("k0"));
    EXPECT_FALSE(reader()->HasKey("nested"));
    writer.endBatch();
    EXPECT_EQ(reader()->GetInt("k99"), 99);
    EXPECT_EQ(reader()->GetInt("nested"), 1);
}

// A disk that fills up or turns read-only mid-session: what is set waits in memory, reads back
// as set, and lands (a batch's keys together) once the file takes writes again.
TEST(SqlitePreferenceStore, WhatCannotBeWrittenWaitsInMemoryUntilTheFileTakesItAgain) {
    for (const test::WriteFault& c : test::kWriteFaults) {
        SCOPED_TRACE(c.writeError);
        test::TempDir dir;
        const fs::path db = dir / "prefs.db";
        {
            // Starts without errors so the store opens normally and the first values reach the
            // file. Declared before the store, it also outlives it, since closing the store may
            // still use the disk.
            test::FaultVfs disk(0, 0);
            SqlitePreferenceStore s(db);
            ASSERT_TRUE(s.persistent());
            s.SetInt("coins", 5);
            s.SetString("name", "old");
            s.SetInt("gone", 1);
            EXPECT_EQ(s.fault(), StoreFault::None);
            testing::internal::CaptureStderr();
            disk.setErrors(0, c.writeError);
            s.SetInt("coins", 9);  // on its own
            s.beginBatch();        // in a batch: the writes land at the commit
            s.SetInt("bought", 1);
            s.SetString("name", "new");
            s.endBatch();
            // A removal has to wait like a value does. The file still holds "gone", so forgetting
            // the removal would bring the key back.
            s.DeleteKey("gone");
            s.Save();
            const std::string err = testing::internal::GetCapturedStderr();
            // Save() ran against the same failing disk, so the fault is still reported after it.
            EXPECT_EQ(s.fault(), c.fault);
            // Said once, not at every write.
            EXPECT_NE(err.find("kept in memory"), std::string::npos) << err;
            // The first and the last place of the text are the same, so it occurs once although
            // several writes failed.
            EXPECT_EQ(err.find("kept in memory"), err.rfind("kept in memory")) << err;
            EXPECT_EQ(s.GetInt("coins"), 9);
            EXPECT_EQ(s.GetInt("bought"), 1);
            EXPECT_EQ(s.GetString("name"), "new");
            EXPECT_FALSE(s.HasKey("gone"));
            disk.setErrors(0, 0);
            s.Save();  // the disk is back: everything waiting lands
            EXPECT_EQ(s.fault(), StoreFault::None);
        }
        // A new store has none of the old one's memory, so what it reads did land in the file.
        SqlitePreferenceStore next(db);
        EXPECT_EQ(next.GetInt("coins"), 9);
        EXPECT_EQ(next.GetInt("bought"), 1);
        EXPECT_EQ(next.GetString("name"), "new");
        EXPECT_FALSE(next.HasKey("gone"));
    }
}

// A store closed before its file took the waiting values again names what it could not keep.
TEST(SqlitePreferenceStore, ValuesStillWaitingAtCloseAreNamedAsLost) {
    test::TempDir dir;
    const fs::path db = dir / "prefs.db";
    std::string err;
    {
        // The inner scope closes the store while writes still fail. Clearing the error before that
        // would let the waiting value land, and nothing would be lost.
        test::FaultVfs disk(0, 0);
        {
            SqlitePreferenceStore s(db);
            s.SetInt("coins", 5);
            disk.setErrors(0, SQLITE_FULL);
            testing::internal::CaptureStderr();
            s.SetInt("coins", 7);
            EXPECT_EQ(s.GetInt("coins"), 7);
        }
        // Taken after the inner scope, because the message about lost keys comes when the store
        // closes.
        err = testing::internal::GetCapturedStderr();
        disk.setErrors(0, 0);
    }
    EXPECT_NE(err.find("lost: coins"), std::string::npos) << err;
    // The failed write of 7 left the earlier committed 5 in place.
    EXPECT_EQ(SqlitePreferenceStore(db).GetInt("coins"), 5);
}

TEST(SqlitePreferenceStore, AKilledWriterLosesNothingThatHadReturned) {
    test::TempDir dir;
    const fs::path db = dir / "prefs.db";
    // The store is opened inside the child, since an SQLite connection must not be carried across
    // a fork.
    Writer child([&](int fd) {
        SqlitePreferenceStore s(db);
        // Exiting before any report makes waitFor() fail, so a store that runs in memory cannot
        // pass as a durable one.
        if (!s.persistent()) ::_exit(2);
        for (int i = 0;; ++i) {
            s.SetInt(key("k", i), i);
            s.SetString("last", std::to_string(i));
            // Sent after both sets have returned, so a report of i vouches for key i and for
            // "last" being at least i.
            Writer::report(fd, i);
        }
    });
    ASSERT_TRUE(child.waitFor(1500)) << "the writer stopped early";
    child.kill();
    // The child may have gone on past 1500 before the kill reached it, and those later reports
    // count as promises too.
    const int last = child.drain(1500);

    SqlitePreferenceStore s(db);
    ASSERT_TRUE(s.movedAsideTo().empty());
    int missing = 0;
    // A missing key reads as -1, which equals no i, so lost and wrong values are both counted.
    for (int i = 0; i <= last; ++i) missing += s.GetInt(key("k", i), -1) != i;
    EXPECT_EQ(missing, 0) << "of " << last + 1 << " reported writes";
    // The kill can fall between the write of "last" and its report, so the stored number may be
    // ahead of the last report but not behind it.
    EXPECT_GE(std::stoi(s.GetString("last", "-1")), last);
}

TEST(SqlitePreferenceStore, AKilledBatchLeavesNothingHalfWritten) {
    test::TempDir dir;
    const fs::path db = dir / "prefs.db";
    constexpr int kPerBatch = 50;
    // Batches back to back, so the kill lands inside one (or inside its commit).
    Writer child([&](int fd) {
        SqlitePreferenceStore s(db);
        for (int b = 0;; ++b) {
            {
                // The batch ends with this inner scope, before the report is sent, so a reported
                // batch has been committed.
                PreferenceBatch batch(s);
                for (int i = 0; i < kPerBatch; ++i) s.SetInt(key("b", b, i), i);
            }
            Writer::report(fd, b);
        }
    });
    ASSERT_TRUE(child.waitFor(200));
    child.kill();
    const int last = child.drain(200);

    SqlitePreferenceStore s(db);
    // Looks past the last report. If that is 230, batches 0 to 230 must hold all 50 keys, while
    // 231 may have been committed just before the kill without its report. It may hold 0 or 50,
    // but nothing between.
    for (int b = 0; b <= last + 2; ++b) {
        int present = 0;
        for (int i = 0; i < kPerBatch; ++i) present += s.HasKey(key("b", b, i));
        if (b <= last) {
            EXPECT_EQ(present, kPerBatch) << "reported batch " << b;
        } else {
            EXPECT_TRUE(present == 0 || present == kPerBatch) << "batch " << b << " has " << present;
        }
    }
}

TEST(SqlitePreferenceStore, AnOpenBatchOfAKilledProcessIsNotStored) {
    test::TempDir dir;
    const fs::path db = dir / "prefs.db";
    Writer child([&](int fd) {
        SqlitePreferenceStore s(db);
        s.SetInt("before", 1);
        s.beginBatch();
        for (int i = 0; i < 500; ++i) s.SetInt(key("k", i), i);
        // Reported with the batch still open. The child then sleeps, so the kill is sure to come
        // before any endBatch().
        Writer::report(fd, 1);
        ::pause();
    });
    ASSERT_TRUE(child.waitFor(1));
    child.kill();
    SqlitePreferenceStore s(db);
    EXPECT_EQ(s.GetInt("before"), 1);
    EXPECT_FALSE(s.HasKey("k0"));
    EXPECT_FALSE(s.HasKey("k499"));
}

// ---- damaged files

void writeGarbage(const fs::path& p) {
    // Lacks the header an SQLite file begins with, so it cannot be read as a database at all.
    std::ofstream(p, std::ios::binary) << std::string(4000, 'x') << "this is not a database";
}

// Makes a file that still begins like a sound database and is broken further in.
void damagePages(const fs::path& p) {
    {
        SqlitePreferenceStore s(p);
        PreferenceBatch batch(s);
        // Enough rows to spread over many pages, so there is something to damage behind the first
        // one.
        for (int i = 0; i < 3000; ++i) s.SetString(key("key", i), key("value", i));
    }  // closing copies the journal into the file
    std::string bytes = readAll(p);
    ASSERT_GT(bytes.size(), 4 * 4096u);
    // Starts at 4096, which leaves the header and the start of the schema intact. In the block at
    // 8192, for example, bytes 8292 to 8591 are overwritten.
    for (size_t page = 4096; page + 4096 <= bytes.size(); page += 4096) {
        for (size_t i = 100; i < 400; ++i) bytes[page + i] = '\x5a';
    }
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A sound SQLite database whose prefs table has other columns than the store uses. SQLite itself
// finds no damage in it, so the store has to notice the layout.
void otherLayout(const fs::path& p) {
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', x'00')", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
}

struct Damage {
    const char* name;
    // Creates the damaged file at the given path before the store under test opens it.
    void (*make)(const fs::path&);
};

class DamagedStoreTest : public testing::TestWithParam<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideWithATimeStampAndAFreshStoreStarts) {
    test::TempDir dir;
    const fs::path db = dir / "prefs.db";
    GetParam().make(db);
    const bool wasFile = fs::is_regular_file(db);
    // Read before the store sees the file, to prove later that moving it aside changed no byte.
    const std::string before = wasFile ? readAll(db) : "";

    testing::internal::CaptureStderr();
    fs::path aside;
    {
        SqlitePreferenceStore s(db);
        aside = s.movedAsideTo();
        EXPECT_TRUE(s.persistent());
        // damagePages wrote this key, so finding it would mean the new store was not fresh.
        EXPECT_FALSE(s.HasKey("key1"));
        s.SetInt("fresh", 1);
    }
    const std::string err = testing::internal::GetCapturedStderr();

    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside.parent_path(), db.parent_path());
    // Eight digits, a dash and six digits, as in "prefs.db.corrupt-20260102-100000".
    EXPECT_TRUE(std::regex_match(aside.filename().string(), std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})")))
        << aside;
    EXPECT_NE(err.find(db.string()), std::string::npos) << err;
    EXPECT_NE(err.find(aside.string()), std::string::npos) << err;
    ASSERT_TRUE(wasFile);
    // Compared as a bool, so a failure prints this message and not the raw bytes of both files.
    EXPECT_TRUE(readAll(aside) == before) << "the damaged file must be kept as it was";

    // The replacement is an ordinary store: it opens without being moved aside and has kept its
    // value.
    SqlitePreferenceStore reopened(db);
    EXPECT_TRUE(reopened.movedAsideTo().empty());
    EXPECT_EQ(reopened.GetInt("fresh"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreTest,
                         testing::Values(Damage{"NotADatabase", writeGarbage},
                                         Damage{"DamagedPages", damagePages},
                                         Damage{"OtherLayout", otherLayout}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a failing device or access: the file says nothing about its contents and is kept

TEST(SqlitePreferenceStore, ADeviceFailureKeepsTheFileRunsInMemoryAndTheNextStartUsesItAgain) {
    struct Case {
        const char* what;
        int readError, writeError;  // injected by the test VFS
        bool directory;             // a folder where the file should be
    };
    for (const Case& c : {Case{"I/O error", SQLITE_IOERR_READ, 0, false}, Case{"full disk", 0, SQLITE_FULL, false},
                          Case{"folder in the way", 0, 0, true}}) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const fs::path db = dir / "prefs.db";
        if (c.directory) {
            // With something inside, the folder also shows whether the store cleared it out of the
            // way.
            fs::create_directories(db / "inside");
        } else {
            SqlitePreferenceStore s(db);
            s.SetInt("coins", 4321);
        }
        const std::string before = c.directory ? "" : readAll(db);
        std::string err;
        {
            // Empty for the folder case, which needs no injected error. Declared before the store,
            // so the faults last until the store has closed.
            std::optional<test::FaultVfs> sick;
            if (c.readError || c.writeError) sick.emplace(c.readError, c.writeError);
            testing::internal::CaptureStderr();
            SqlitePreferenceStore s(db);
            // Taken right after construction, so the message must come from opening the store and
            // not from a later write.
            err = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(s.persistent());
            EXPECT_TRUE(s.movedAsideTo().empty());
            s.SetInt("session", 7);  // the session still plays, in memory
            EXPECT_EQ(s.GetInt("session"), 7);
        }
        EXPECT_NE(err.find(db.string()), std::string::npos) << err;
        EXPECT_NE(err.find("kept as it is and tried again at the next start"), std::string::npos) << err;
        // A failing device says nothing about the contents, so no file may be renamed as corrupt.
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
        if (c.directory) {
            EXPECT_TRUE(fs::exists(db / "inside"));
            continue;
        }
        EXPECT_TRUE(readAll(db) == before);
        // The faults ended with the scope above. The same file works again and holds the old
        // value, not the session's.
        SqlitePreferenceStore healthy(db);  // space freed, device back
        EXPECT_TRUE(healthy.persistent());
        EXPECT_EQ(healthy.GetInt("coins"), 4321);
    }
}

TEST(SqlitePreferenceStore, AReadOnlyFileSaysSoInWordsAndIsKept) {
    test::TempDir dir;
    const fs::path db = dir / "prefs.db";
    {
        SqlitePreferenceStore s(db);
        s.SetInt("coins", 5);
    }
    std::string err;
    {
        // The third argument makes the file read-only, with no read or write error injected.
        test::FaultVfs readOnly(0, 0, true);
        testing::internal::CaptureStderr();
        SqlitePreferenceStore s(db);
        err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(s.persistent());
        EXPECT_EQ(s.fault(), StoreFault::Unopened);
        EXPECT_TRUE(s.movedAsideTo().empty());
    }
    // "not an error" is SQLite's text for a success code, so finding it would mean the message was
    // built from the wrong result.
    EXPECT_EQ(err.find("not an error"), std::string::npos) << err;
    EXPECT_NE(err.find("read-only"), std::string::npos) << err;
    EXPECT_EQ(SqlitePreferenceStore(db).GetInt("coins"), 5);
}

TEST(SqlitePreferenceStore, WithNoUsableFolderItRunsInMemoryAndSaysSo) {
    test::TempDir dir;
    std::ofstream(dir / "file") << "a file where a folder should be";
    testing::internal::CaptureStderr();
    // The parent of this path is a regular file, so the folder cannot be created and nothing can
    // be opened in it.
    SqlitePreferenceStore s(dir / "file" / "prefs.db");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s.persistent());
    EXPECT_NE(err.find("prefs.db"), std::string::npos) << err;
    s.SetInt("a", 5);
    EXPECT_EQ(s.GetInt("a"), 5);
    // The file in the way must not be replaced by a folder.
    EXPECT_EQ(readAll(dir / "file"), "a file where a folder should be");
}

}  // namespace
}  // namespace zantiro
