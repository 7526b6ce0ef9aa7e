// zantiro-colours [--simulate SHOT.png OUT_PREFIX] [--measure SHOT.png P P P]
// Prints, for the game's palette and the colour-blind one, the smallest CIEDE2000 difference
// between any two of the three run colours as seen with normal vision and with each simulated
// deficiency (Machado et al. 2009, full severity), then the same as figures. With --simulate,
// also writes OUT_PREFIX-<vision>.png: the screenshot as seen with each deficiency. With
// --measure, takes the three colours as rendered from a screenshot instead (the median of the 5x5
// pixels around each point P = X,Y, or OTHER.png:X,Y for a point of another screenshot; x right
// and y down from the top-left corner) and prints their table.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ColourVision.h"
#include "core/RunPalette.h"
#include "platform/render/PngIo.h"

using namespace zantiro;
using namespace zantiro::colour;

namespace {

double smallestDifference(const std::array<Color, 3>& palette, Vision v) {
    double smallest = 1e9;
    for (size_t i = 0; i < palette.size(); ++i)
        for (size_t j = i + 1; j < palette.size(); ++j) {
            const Rgb a{palette[i].r, palette[i].g, palette[i].b}, b{palette[j].r, palette[j].g, palette[j].b};
            smallest = std::min(smallest, ciede2000(toLab(simulate(a, v)), toLab(simulate(b, v))));
        }
    return smallest;
}

bool simulateShot(const std::string& in, const std::string& prefix) {
    std::string error;
    std::shared_ptr<Bitmap> shot = PngIo::load(in, &error);
    if (!shot) {
        std::fprintf(stderr, "zantiro-colours: %s\n", error.c_str());
        return false;
    }
    for (Vision v : kVisions) {
        if (v == Vision::Normal) continue;
        Bitmap out = *shot;
        for (size_t i = 0; i < out.rgba.size(); i += 4) {
            const Rgb s = simulate({out.rgba[i] / 255.0, out.rgba[i + 1] / 255.0, out.rgba[i + 2] / 255.0}, v);
            for (size_t c = 0; c < 3; ++c) out.rgba[i + c] = static_cast<uint8_t>(std::lround(s[c] * 255));
        }
        const std::string file = prefix + "-" + visionName(v) + ".png";
        if (!PngIo::save(file, out, &error)) {
            std::fprintf(stderr, "zantiro-colours: %s\n", error.c_str());
            return false;
        }
        std::printf("wrote %s\n", file.c_str());
    }
    return true;
}

// Median of each channel over the 5x5 pixels around (x, y).
bool sample(const Bitmap& shot, int x, int y, Color& out) {
    if (x < 2 || y < 2 || x + 2 >= shot.width || y + 2 >= shot.height) return false;
    std::array<std::vector<int>, 3> ch;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const uint8_t* p = shot.pixel(x + dx, y + dy);
            for (size_t c = 0; c < 3; ++c) ch[c].push_back(p[c]);
        }
    for (auto& v : ch) std::sort(v.begin(), v.end());
    out = {ch[0][12] / 255.0f, ch[1][12] / 255.0f, ch[2][12] / 255.0f, 1};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Run colours under simulated colour-vision deficiencies"};
    std::vector<std::string> shot;
    app.add_option("--simulate", shot, "SHOT.png OUT_PREFIX: write the simulated views of a screenshot")
        ->expected(2);
    std::vector<std::string> measure;
    app.add_option("--measure", measure, "SHOT.png X,Y X,Y X,Y: the three colours as rendered at those points")
        ->expected(4);
    CLI11_PARSE(app, argc, argv);

    if (measure.size() == 4) {
        std::map<std::string, std::shared_ptr<Bitmap>> shots;
        auto shot = [&](const std::string& file) -> Bitmap* {
            auto& b = shots[file];
            std::string error;
            if (!b) b = PngIo::load(file, &error);
            if (!b) std::fprintf(stderr, "zantiro-colours: %s\n", error.c_str());
            return b.get();
        };
        std::array<Color, 3> rendered;
        for (size_t i = 0; i < 3; ++i) {
            std::string file = measure[0], point = measure[i + 1];
            if (const size_t colon = point.rfind(':'); colon != std::string::npos) {
                file = point.substr(0, colon);
                point = point.substr(colon + 1);
            }
            Bitmap* b = shot(file);
            if (!b) return 1;
            int x = 0, y = 0;
            if (std::sscanf(point.c_str(), "%d,%d", &x, &y) != 2 || !sample(*b, x, y, rendered[i])) {
                std::fprintf(stderr, "zantiro-colours: '%s' is not a point inside %s\n", point.c_str(), file.c_str());
                return 1;
            }
            std::printf("colour %zu as rendered: %.3f %.3f %.3f\n", i + 1, rendered[i].r, rendered[i].g, rendered[i].b);
        }
        for (Vision v : kVisions)
            std::printf("rendered_min_de2000_%s: %.1f dE\n", visionName(v), smallestDifference(rendered, v));
        return 0;
    }

    std::printf("smallest CIEDE2000 difference between the three run colours\n");
    std::printf("%-14s %16s %22s\n", "vision", "game palette", "colour-blind palette");
    for (Vision v : kVisions)
        std::printf("%-14s %16.1f %22.1f\n", visionName(v), smallestDifference(RunPalette::kNormal, v),
                    smallestDifference(RunPalette::kColourBlind, v));
    if (shot.size() == 2 && !simulateShot(shot[0], shot[1])) return 1;
    for (Vision v : kVisions) {
        std::printf("min_de2000_game_%s: %.1f dE\n", visionName(v), smallestDifference(RunPalette::kNormal, v));
        std::printf("min_de2000_colourblind_%s: %.1f dE\n", visionName(v),
                    smallestDifference(RunPalette::kColourBlind, v));
    }
    return 0;
}
