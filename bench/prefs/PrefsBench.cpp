// Cost of a preference write on the SQLite store: each set committed on its own, and sets
// inside one batch. Prints `prefs_single_write: N us` and `prefs_batch_write: N us` (per write).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/prefs/sqlite/SqlitePreferenceStore.h"

namespace {

using Clock = std::chrono::steady_clock;

// Writes 10,000 integers one at a time, then 10,000 more under a PreferenceBatch, into a fresh
// database in a temp folder. The two rounds use different key prefixes, so the second inserts new
// keys instead of overwriting the first round's. A few values are read back before the timings are
// reported.
std::string key(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

}  // namespace

int main() {
    constexpr int kWrites = 10000;
    std::string pattern = (std::filesystem::temp_directory_path() / "zantiro-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern must be writable and holds the real folder
    // name only after this call.
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path dir = pattern;
    double singleUs = 0, batchUs = 0;
    {
        zantiro::SqlitePreferenceStore store(dir / "prefs.db");
        if (!store.persistent()) return 1;

        auto t0 = Clock::now();
        for (int i = 0; i < kWrites; ++i) store.SetInt(key("single", i), i);
        auto t1 = Clock::now();
        {
            zantiro::PreferenceBatch batch(store);
            for (int i = 0; i < kWrites; ++i) store.SetInt(key("batch", i), i);
        }
        // Read after the batch has gone out of scope, so the work of its destructor counts in the
        // batch figure.
        auto t2 = Clock::now();

        singleUs = std::chrono::duration<double, std::micro>(t1 - t0).count() / kWrites;
        batchUs = std::chrono::duration<double, std::micro>(t2 - t1).count() / kWrites;
        if (store.GetInt(key("single", kWrites - 1)) != kWrites - 1 || store.GetInt(key("batch", 0)) != 0) {
            std::fprintf(stderr, "values did not read back\n");
            return 1;
        }
    }
    std::error_code ec;
    // The store is closed by now, and the error code keeps a failed removal from throwing before
    // the figures are printed.
    std::filesystem::remove_all(dir, ec);
    std::printf("writes: %d single, %d in one batch\n", kWrites, kWrites);
    std::printf("prefs_single_write: %.2f us\n", singleUs);
    std::printf("prefs_batch_write: %.2f us\n", batchUs);
    return 0;
}
