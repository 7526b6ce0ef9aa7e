/*
 * Converts a list of interface quads into one vertex and index array plus the draw batches that
 * cover it. build() runs once per list: it clears the previous output, starts a new atlas if
 * needed, finds texture coordinates for each quad through place(), and appends four vertices and
 * six indices. Atlas positions live on between builds, while uploads() lists just the images
 * placed in the latest one, so the caller has to upload them before the next build.
 */
#include "platform/render/UiBatcher.h"

namespace zantiro {

namespace {
constexpr int kWhiteSize = 4;  // solid quads sample this white block at the atlas origin
}

// Packing starts to the right of the white block, at x = 4 + 2 = 6, so images never overwrite it.
void UiBatcher::resetAtlas() {
    slots_.clear();
    shelfX_ = kWhiteSize + kPad;
    shelfY_ = 0;
    shelfH_ = kWhiteSize;
    full_ = false;
    atlasReset_ = true;
}

// Packs images left to right on shelves as high as their tallest image. On a fresh atlas a 100 x
// 50 image goes to (6, 0) and the next one starts at x = 6 + 102 = 108. An id already placed
// returns its old slot without a new upload.
bool UiBatcher::place(const BitmapPtr& bmp, Slot& out) {
    auto it = slots_.find(bmp->id);
    if (it != slots_.end()) {
        out = it->second;
        return true;
    }
    int w = bmp->width + kPad, h = bmp->height + kPad;
    if (shelfX_ + w > kAtlasSize) {
        shelfY_ += shelfH_ + kPad;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h > kAtlasSize) {
        // The atlas is not reset here because quads already built in this list point into it. The
        // caller falls back to the image's own texture, and the next build() starts over.
        full_ = true;
        return false;
    }
    out = Slot{shelfX_, shelfY_, bmp->width, bmp->height, bmp};
    shelfX_ += w;
    if (bmp->height > shelfH_) shelfH_ = bmp->height;
    slots_.emplace(bmp->id, out);
    uploads_.push_back({bmp, out.x, out.y});
    return true;
}

void UiBatcher::build(const UiDrawList& list) {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    uploads_.clear();
    atlasReset_ = false;
    if (!started_ || full_) {
        resetAtlas();
        started_ = true;
    }

    const float inv = 1.0f / kAtlasSize;
    for (const UiQuad& q : list.quads) {
        if (q.rect.width() <= 0 || q.rect.height() <= 0 || q.color.a <= 0) continue;
        if (q.fill != UiFill::None && q.fillAmount <= 0) continue;
        const Bitmap* texture = nullptr;
        float u0, v0, u1, v1;
        if (!q.image || q.image->empty()) {
            // Runs from texel 1 to texel 3 of the block, so linear filtering stays inside the
            // white.
            u0 = v0 = 1.0f * inv;
            u1 = v1 = (kWhiteSize - 1) * inv;
        } else {
            Slot s;
            bool small = q.image->width <= kMaxAtlasImage && q.image->height <= kMaxAtlasImage;
            if (small && place(q.image, s)) {
                u0 = (s.x + q.uv0x * s.w) * inv;
                v0 = (s.y + q.uv0y * s.h) * inv;
                u1 = (s.x + q.uv1x * s.w) * inv;
                v1 = (s.y + q.uv1y * s.h) * inv;
            } else {
                texture = q.image.get();
                u0 = q.uv0x;
                v0 = q.uv0y;
                u1 = q.uv1x;
                v1 = q.uv1y;
            }
        }
        // Only neighbouring quads are merged, which keeps the painter's order. Solid quads and
        // atlas images both have a null texture and can share a batch.
        if (batches_.empty() || batches_.back().texture != texture || batches_.back().clip != q.clip)
            batches_.push_back({texture, static_cast<int>(indices_.size()), 0, q.clip});

        float mode = static_cast<float>(q.fill);
        // The sign carries the direction: a counter-clockwise radial fill is sent as -3.
        if (q.fill == UiFill::Radial && !q.fillClockwise) mode = -mode;
        float amount = q.fill == UiFill::None ? 1.0f : q.fillAmount;
        const UiRect& r = q.rect;
        uint32_t base = static_cast<uint32_t>(vertices_.size());
        // Bottom left, bottom right, top right, top left; the image's top row is v0.
        const float xs[4] = {r.x0, r.x1, r.x1, r.x0}, ys[4] = {r.y0, r.y0, r.y1, r.y1};
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v1, v1, v0, v0};
        // The shape's own x runs the other way for a fill from the right (the shape is symmetric).
        const bool flip = q.fillFromRight && q.fill == UiFill::Horizontal;
        const float lx[4] = {flip ? 1.0f : 0.0f, flip ? 0.0f : 1.0f, flip ? 0.0f : 1.0f, flip ? 1.0f : 0.0f};
        const float ly[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i)
            vertices_.push_back({xs[i], ys[i], us[i], vs[i], q.color.r, q.color.g, q.color.b, q.color.a, lx[i], ly[i],
                                 r.width(), r.height(), q.cornerRadius, q.ringWidth, mode, amount});
        // Two triangles sharing the diagonal from bottom left to top right; the second quad has
        // base 4 and gives 4, 5, 6, 4, 6, 7.
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        batches_.back().indexCount += 6;
    }
}

}  // namespace zantiro
