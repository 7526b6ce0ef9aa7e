// Text in every script the interface uses, as white-on-transparent bitmaps the UI tints.
//
// SDL_ttf shapes with HarfBuzz but does no bidi and no font fallback, so each string is:
//   1. split into paragraphs; each gets bidi levels from libfribidi (base direction from its
//      first strong character);
//   2. given a font per character: the face of its script (Arabic, Thai, CJK, else Noto Sans),
//      neutral characters (digits, spaces, punctuation) staying in the surrounding face when it
//      has the glyph, otherwise the first face that does (Noto Sans Arabic has no '%');
//   3. wrapped greedily at the break chances of each script's rules (LineBreaks: ICU, with Thai
//      by dictionary and Chinese and Japanese words kept whole); a word longer than the line
//      breaks between characters, never before a mark;
//   4. cut into runs of one level, face and script, reordered left to right per line (rule L2);
//      each run is measured and drawn with its script and direction set on the font, which is
//      what makes Arabic join and read right to left.
// Rendered strings are kept in an LRU cache (by text and style).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine/Math.h"
#include "platform/render/Bitmap.h"
#include "platform/render/text/FontLibrary.h"
#include "platform/render/text/TextLayout.h"

namespace zantiro {

enum class TextAlignment : int { Left = 0, Center = 1, Right = 2 };
// Han characters look different per region; the same code points, one face each.
enum class HanVariant : int { Auto = 0, Japanese, Korean, SimplifiedChinese, TraditionalChinese };

struct TextStyle {
    int sizePx = 32;
    int wrapWidth = 0;  // pixels; 0 keeps each paragraph on one line
    TextAlignment align = TextAlignment::Center;
    bool bold = false;
    HanVariant han = HanVariant::Auto;  // Auto: kana picks Japanese, hangul Korean, else the default
    bool rtlBase = false;  // a paragraph with no strong character (digits, signs) reads right to left
};

struct TextCacheStats {
    long long hits = 0, misses = 0, evictions = 0;
    size_t entries = 0, bytes = 0;
    double hitRate() const { return hits + misses > 0 ? double(hits) / double(hits + misses) : 0.0; }
};

class TextRenderer {
public:
    explicit TextRenderer(size_t cacheBytes = 32u << 20);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool available() const { return fonts_.anyAvailable(); }
    FontLibrary& fonts() { return fonts_; }

    // The Han face for HanVariant::Auto strings without kana or hangul (set per language).
    void setDefaultHanVariant(HanVariant v);
    HanVariant defaultHanVariant() const { return defaultHan_; }

    TextLayout layout(const std::string& utf8, const TextStyle& style);
    // Size of the rendered bitmap (same cache as render).
    Vec2 measure(const std::string& utf8, const TextStyle& style);
    // Cached; an empty string gives an empty bitmap. The same pointer comes back while cached.
    BitmapPtr render(const std::string& utf8, const TextStyle& style);

    TextCacheStats cacheStats() const;
    void resetCacheStats();
    void clearCache();

private:
    struct Entry {
        std::string key;
        BitmapPtr bitmap;
    };
    BitmapPtr draw(const std::string& utf8, const TextStyle& style);
    void trim();

    FontLibrary fonts_;
    HanVariant defaultHan_ = HanVariant::SimplifiedChinese;
    size_t cacheBytes_;
    std::list<Entry> lru_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    TextCacheStats stats_;
};

}  // namespace zantiro
