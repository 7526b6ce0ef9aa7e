// PNG reading and writing (stb_image, stb_image_write).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/Bitmap.h"

namespace zantiro {

class PngIo {
public:
    // Null when the file is missing or not a readable image; `error` says why.
    static std::shared_ptr<Bitmap> load(const std::filesystem::path& path, std::string* error = nullptr);
    static bool save(const std::filesystem::path& path, const Bitmap& image, std::string* error = nullptr);
};

}  // namespace zantiro
