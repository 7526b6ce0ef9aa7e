// An RGBA8 image in memory, rows top to bottom. Text, sprites and screenshots share it; the id
// lets a GPU backend keep one texture per bitmap without owning it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace zantiro {

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    uint64_t id = nextId();     // unique for the life of the process

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    size_t bytes() const { return rgba.size(); }

    static uint64_t nextId() {
        static std::atomic<uint64_t> counter{1};
        return counter++;
    }
};

using BitmapPtr = std::shared_ptr<const Bitmap>;

}  // namespace zantiro
