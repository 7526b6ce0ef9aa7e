#include "platform/ui/ShapeSprites.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"

namespace zantiro {

namespace shapes {

namespace {

constexpr float kPi = 3.14159265f;

// Outline in unit space (x right, y down, 0..1), even-odd filled.
using Outline = std::vector<Vec2>;

Outline star() {
    Outline o;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float r = i % 2 == 0 ? 0.49f : 0.2f;
        o.push_back({0.5f + r * std::cos(a), 0.53f + r * std::sin(a)});
    }
    return o;
}

Outline gem() {
    return {{0.26f, 0.12f}, {0.74f, 0.12f}, {0.95f, 0.38f}, {0.5f, 0.92f}, {0.05f, 0.38f}};
}

Outline flame() {
    // A drop with its point up: the round lower part, then two flanks curving in to the tip.
    Outline o;
    constexpr float cx = 0.5f, cy = 0.64f, r = 0.32f;
    for (int i = 0; i <= 24; ++i) {  // lower arc, from the right flank round to the left one
        const float a = -kPi / 6 + static_cast<float>(i) / 24 * (kPi + kPi / 3);
        o.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    const Vec2 left = o.back(), tip{0.56f, 0.03f};
    for (int i = 1; i < 12; ++i) {  // left flank, bowed outwards
        const float t = static_cast<float>(i) / 12;
        o.push_back({left.x + (tip.x - left.x) * t - 0.08f * std::sin(kPi * t), left.y + (tip.y - left.y) * t});
    }
    o.push_back(tip);
    const Vec2 right = o.front();
    for (int i = 1; i < 12; ++i) {  // right flank back down
        const float t = static_cast<float>(i) / 12;
        o.push_back({tip.x + (right.x - tip.x) * t + 0.05f * std::sin(kPi * t), tip.y + (right.y - tip.y) * t});
    }
    return o;
}

Outline disc() {
    Outline o;
    for (int i = 0; i < 64; ++i) {
        const float a = static_cast<float>(i) / 64 * 2 * kPi;
        o.push_back({0.5f + 0.48f * std::cos(a), 0.5f + 0.48f * std::sin(a)});
    }
    return o;
}

// An eighth note: a tilted oval head, its stem on the right, a flag from the top of the stem.
std::vector<Outline> note() {
    Outline head;
    constexpr float c = 0.9397f, sn = -0.342f;  // turned 20 degrees
    for (int i = 0; i < 48; ++i) {
        const float a = static_cast<float>(i) / 48 * 2 * kPi;
        const float x = 0.21f * std::cos(a), y = 0.14f * std::sin(a);
        head.push_back({0.37f + x * c - y * sn, 0.78f + x * sn + y * c});
    }
    const Outline stem{{0.5f, 0.1f}, {0.58f, 0.1f}, {0.58f, 0.76f}, {0.5f, 0.76f}};
    Outline flag{{0.54f, 0.1f}};
    for (int i = 0; i <= 12; ++i) {  // the outer curve down to the tip
        const float t = static_cast<float>(i) / 12;
        flag.push_back({0.58f + 0.3f * std::sin(kPi / 2 * t), 0.1f + 0.4f * t - 0.08f * std::sin(kPi * t)});
    }
    for (int i = 12; i >= 0; --i) {  // and the inner one back to the stem
        const float t = static_cast<float>(i) / 12;
        flag.push_back({0.54f + 0.24f * std::sin(kPi / 2 * t), 0.3f + 0.2f * t - 0.06f * std::sin(kPi * t)});
    }
    return {head, stem, flag};
}

// A stadium: the segment a-b widened by r on every side.
Outline capsule(Vec2 a, Vec2 b, float r) {
    Outline o;
    const float along = std::atan2(b.y - a.y, b.x - a.x);
    for (int i = 0; i <= 16; ++i) {  // round the b end, then the a end
        const float t = along - kPi / 2 + static_cast<float>(i) / 16 * kPi;
        o.push_back({b.x + r * std::cos(t), b.y + r * std::sin(t)});
    }
    for (int i = 0; i <= 16; ++i) {
        const float t = along + kPi / 2 + static_cast<float>(i) / 16 * kPi;
        o.push_back({a.x + r * std::cos(t), a.y + r * std::sin(t)});
    }
    return o;
}

// A hand pointing up, as a finger on a screen: the index finger, three folded fingers, the palm
// and the thumb.
std::vector<Outline> hand() {
    return {capsule({0.42f, 0.12f}, {0.42f, 0.56f}, 0.075f),  // index finger
            capsule({0.57f, 0.42f}, {0.57f, 0.56f}, 0.07f),   // folded fingers
            capsule({0.7f, 0.46f}, {0.7f, 0.6f}, 0.065f),
            capsule({0.81f, 0.52f}, {0.81f, 0.64f}, 0.06f),
            capsule({0.46f, 0.66f}, {0.7f, 0.72f}, 0.19f),    // palm
            capsule({0.36f, 0.66f}, {0.17f, 0.5f}, 0.07f)};   // thumb
}

// A convex polygon (clockwise on screen) with its corners rounded by r: the polygon given is the
// one inside, every edge pushed out by r, an arc round each corner.
Outline rounded(const Outline& inner, float r) {
    Outline o;
    const size_t n = inner.size();
    auto normalAngle = [&](size_t i) {  // outward normal of the edge i -> i + 1
        const Vec2 a = inner[i], b = inner[(i + 1) % n];
        return std::atan2(b.y - a.y, b.x - a.x) - kPi / 2;
    };
    for (size_t i = 0; i < n; ++i) {
        float from = normalAngle((i + n - 1) % n), to = normalAngle(i);
        while (to < from) to += 2 * kPi;
        for (int k = 0; k <= 8; ++k) {
            const float a = from + (to - from) * static_cast<float>(k) / 8;
            o.push_back({inner[i].x + r * std::cos(a), inner[i].y + r * std::sin(a)});
        }
    }
    return o;
}

// A play triangle pointing right, its corners softened, its centroid on the centre so that it
// looks centred in a round control.
Outline play() { return rounded({{0.32f, 0.2f}, {0.86f, 0.5f}, {0.32f, 0.8f}}, 0.05f); }

// A film camera seen from the side: the body and its lens, for "watch a video".
std::vector<Outline> video() {
    return {rounded({{0.08f, 0.26f}, {0.6f, 0.26f}, {0.6f, 0.74f}, {0.08f, 0.74f}}, 0.06f),
            rounded({{0.72f, 0.5f}, {0.95f, 0.3f}, {0.95f, 0.7f}}, 0.03f)};
}

bool inside(const Outline& o, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
        const Vec2 a = o[i], b = o[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

}  // namespace

BitmapPtr make(const std::string& name, int sizePx) {
    std::vector<Outline> parts;  // filled where any part is
    if (name == "star") parts = {star()};
    else if (name == "gem") parts = {gem()};
    else if (name == "flame") parts = {flame()};
    else if (name == "disc") parts = {disc()};
    else if (name == "note") parts = note();
    else if (name == "hand") parts = hand();
    else if (name == "play") parts = {play()};
    else if (name == "video") parts = video();
    else return nullptr;
    auto in = [&](float x, float y) {
        return std::any_of(parts.begin(), parts.end(), [&](const Outline& o) { return inside(o, x, y); });
    };
    auto b = std::make_shared<Bitmap>(sizePx, sizePx);
    constexpr int kSub = 4;  // 4x4 samples per pixel
    for (int y = 0; y < sizePx; ++y)
        for (int x = 0; x < sizePx; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx)
                    hits += in((x + (sx + 0.5f) / kSub) / sizePx, (y + (sy + 0.5f) / kSub) / sizePx);
            uint8_t* p = b->pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(hits * 255 / (kSub * kSub));
        }
    return b;
}

}  // namespace shapes

}  // namespace zantiro
