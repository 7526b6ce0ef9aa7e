// Turns a UiDrawList into vertex data and draw batches. Small images share one atlas texture
// (shelf-packed), so a screen of labels and sprites draws in a few calls; the GL backend uploads
// what the batcher placed, the null backend only counts the batches. Both count the same.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/UiDrawList.h"

namespace zantiro {

struct UiVertex {
    float x, y;              // pixels, origin bottom left
    float u, v;              // texture coordinates (atlas or own texture)
    float r, g, b, a;        // tint
    float localX, localY;    // 0..1 across the quad, from its bottom left
    float width, height;     // quad size in pixels (shape maths)
    float radius, ring;      // corner radius, ring width (pixels)
    float fillMode, fillAmount;  // fill mode (negative: counter-clockwise radial), fraction
};

struct UiBatch {
    const Bitmap* texture = nullptr;  // null: the atlas
    int firstIndex = 0, indexCount = 0;
    int clip = -1;
};

struct AtlasUpload {
    BitmapPtr bitmap;
    int x = 0, y = 0;  // where it goes in the atlas, pixels from the top left
};

class UiBatcher {
public:
    static constexpr int kAtlasSize = 2048;
    static constexpr int kMaxAtlasImage = 512;  // larger images keep their own texture
    static constexpr int kPad = 2;

    void build(const UiDrawList& list);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    // Placed in this build and not yet in the atlas texture.
    const std::vector<AtlasUpload>& uploads() const { return uploads_; }
    // True when this build started a fresh atlas (everything in it is uploaded again).
    bool atlasReset() const { return atlasReset_; }

private:
    struct Slot {
        int x, y, w, h;
        std::weak_ptr<const Bitmap> bitmap;
    };
    bool place(const BitmapPtr& bmp, Slot& out);
    void resetAtlas();

    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiBatch> batches_;
    std::vector<AtlasUpload> uploads_;
    std::unordered_map<uint64_t, Slot> slots_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    bool full_ = false;  // something did not fit last frame: start over next frame
    bool atlasReset_ = false;
    bool started_ = false;
};

}  // namespace zantiro
