// Any text must load as rhythm data or give an error: no crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rhythm/RhythmData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto loaded = zantiro::RhythmData::fromJson(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", error);
    if (!loaded && error.empty()) __builtin_trap();
    if (loaded) {
        // What was accepted writes out and reads back.
        std::string again;
        if (!zantiro::RhythmData::fromJson(loaded->toJson(), "fuzz", again)) __builtin_trap();
    }
    return 0;
}
