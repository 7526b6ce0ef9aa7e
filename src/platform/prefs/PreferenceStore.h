// The persistent key-value store: int, float and string values with a default for absent keys.
// A set has reached durable storage when it returns (backends may batch inside beginBatch/endBatch),
// unless fault() says the store cannot write its file just now.
#pragma once

#include <string>

#include "platform/prefs/StoreFault.h"

namespace zantiro {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual int GetInt(const std::string& key, int defaultValue = 0) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    virtual void Save() = 0;  // flush: everything set so far is durable
    // Many sets in one transaction: nothing of the batch is durable before endBatch returns.
    // Batches nest; the outermost endBatch commits.
    virtual void beginBatch() = 0;
    virtual void endBatch() = 0;
    virtual StoreFault fault() const { return StoreFault::None; }
};

// RAII form of a batch.
class PreferenceBatch {
public:
    explicit PreferenceBatch(PreferenceStore& s) : s_(s) { s_.beginBatch(); }
    ~PreferenceBatch() { s_.endBatch(); }
    PreferenceBatch(const PreferenceBatch&) = delete;
    PreferenceBatch& operator=(const PreferenceBatch&) = delete;

private:
    PreferenceStore& s_;
};

}  // namespace zantiro
