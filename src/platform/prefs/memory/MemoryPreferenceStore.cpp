/*
 * Keeps preferences in a sorted map from key to a variant of int, float or string. A setter
 * replaces the whole variant, so a key has the type of its last write. The getters ask the variant
 * for their own type and give the caller's default when the key is missing or holds another one.
 */
#include "platform/prefs/memory/MemoryPreferenceStore.h"

namespace zantiro {

// A key of another type reads as absent, as in the SQLite store.
int MemoryPreferenceStore::GetInt(const std::string& key, int defaultValue) {
    auto it = values_.find(key);
    // After SetFloat on a key last set as int, get_if<int> yields null here and the default comes
    // back, with no conversion.
    const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float MemoryPreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    auto it = values_.find(key);
    const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string MemoryPreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void MemoryPreferenceStore::SetInt(const std::string& key, int value) { values_[key] = value; }
void MemoryPreferenceStore::SetFloat(const std::string& key, float value) { values_[key] = value; }
void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) { values_[key] = value; }
bool MemoryPreferenceStore::HasKey(const std::string& key) { return values_.count(key) > 0; }
void MemoryPreferenceStore::DeleteKey(const std::string& key) { values_.erase(key); }
void MemoryPreferenceStore::DeleteAll() { values_.clear(); }

void MemoryPreferenceStore::endBatch() {
    // An endBatch with no open batch is ignored, so the depth stays at zero or above.
    if (batchDepth_ > 0) --batchDepth_;
}

}  // namespace zantiro
