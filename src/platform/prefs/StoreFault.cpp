/*
 * Holds a program-wide count of failed cache writes and the latest message in atomics, storing the
 * text before raising the count.
 */
#include "platform/prefs/StoreFault.h"

#include <atomic>

namespace zantiro {

namespace {
std::atomic<int> cacheWriteFailures{0};
std::atomic<const char*> cacheWriteText{"cachenotkept"};
}  // namespace

void CacheWrites::failed(const char* text) {
    cacheWriteText.store(text);
    ++cacheWriteFailures;
}
int CacheWrites::failures() { return cacheWriteFailures.load(); }
const char* CacheWrites::lastText() { return cacheWriteText.load(); }

}  // namespace zantiro
