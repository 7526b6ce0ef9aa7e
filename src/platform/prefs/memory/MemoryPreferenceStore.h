// The preference store in memory, for tests and headless runs that must leave no trace.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/prefs/PreferenceStore.h"

namespace zantiro {

// Batches are only counted here: a write takes effect at once whether or not a batch is open, and
// closing one neither commits nor undoes anything.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    int GetInt(const std::string& key, int defaultValue = 0) override;
    float GetFloat(const std::string& key, float defaultValue = 0) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    // Nothing to flush, since the values live and die with this object.
    void Save() override {}
    void beginBatch() override { ++batchDepth_; }
    void endBatch() override;

    int batchDepth() const { return batchDepth_; }

private:
    using Value = std::variant<int, float, std::string>;
    // One map holds the three types, so a key has a single value and DeleteKey needs no type.
    std::map<std::string, Value, std::less<>> values_;
    int batchDepth_ = 0;
};

}  // namespace zantiro
