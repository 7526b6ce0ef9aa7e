/*
 * Loads and saves bitmaps as RGBA bytes through stb. The two IMPLEMENTATION macros place the stb
 * function bodies here, so no other source file may define them, or linking finds duplicates.
 */
#include "platform/render/PngIo.h"

#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace zantiro {

std::shared_ptr<Bitmap> PngIo::load(const std::filesystem::path& path, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds; n gets the file's own channel count.
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = path.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return nullptr;
    }
    auto bmp = std::make_shared<Bitmap>(w, h);
    std::memcpy(bmp->rgba.data(), data, bmp->rgba.size());
    stbi_image_free(data);
    return bmp;
}

bool PngIo::save(const std::filesystem::path& path, const Bitmap& image, std::string* error) {
    if (image.empty()) {
        if (error) *error = "empty image";
        return false;
    }
    if (path.has_parent_path()) {
        std::error_code ec;
        // ec is not read: a folder that could not be made shows up as a failed write below.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace zantiro
