/*
 * Turns UTF-8 text into a white bitmap whose alpha channel holds the glyphs, and keeps recent
 * bitmaps in a least-recently-used cache. On a miss, render() calls draw(), where a Layouter
 * splits the text into paragraphs, resolves bidi levels and faces, wraps lines and orders runs,
 * then paints the finished layout. The fonts are shared and carry script and direction settings,
 * so prepare() must come before each measuring or drawing of a run. The cache list, its index and
 * the byte count must change together.
 */
#include "platform/render/text/TextRenderer.h"

#include <fribidi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/render/text/LineBreaks.h"

namespace zantiro {

namespace {

// One character of a paragraph with what decides its run. It starts with the Latin face and level
// 0; bidi and assignFaces() fill in the rest.
struct CharInfo {
    char32_t cp;
    Script script;
    FontFace face;
    int level;
};

FontFace hanFace(HanVariant v) {
    switch (v) {
        case HanVariant::Japanese: return FontFace::CjkJp;
        case HanVariant::Korean: return FontFace::CjkKr;
        case HanVariant::TraditionalChinese: return FontFace::CjkTc;
        default: return FontFace::CjkSc;
    }
}

bool isCjk(Script s) { return s == Script::Han || s == Script::Kana || s == Script::Hangul; }

// Kana and Hangul take the same face as Han, so mixed CJK text keeps one design throughout.
FontFace preferredFace(Script s, FontFace han) {
    switch (s) {
        case Script::Arabic: return FontFace::Arabic;
        case Script::Thai: return FontFace::Thai;
        case Script::Han:
        case Script::Kana:
        case Script::Hangul: return han;
        default: return FontFace::Latin;
    }
}

// Characters that must not start a line.
bool noBreakBefore(char32_t c) {
    switch (c) {
        case '.': case ',': case '!': case '?': case ':': case ';': case ')': case ']': case '}': case '%':
        case 0x3001: case 0x3002: case 0xFF01: case 0xFF0C: case 0xFF1F: case 0xFF09: case 0x300D: case 0x300F:
        case 0x30FC: case 0x060C: case 0x061F:
            return true;
        default:
            return Unicode::isMark(c);
    }
}

// Lays out one text in one style. It keeps references to the fonts and the style, so both must
// outlive it.
class Layouter {
public:
    Layouter(FontLibrary& fonts, const TextStyle& style, FontFace han) : fonts_(fonts), style_(style), han_(han) {}

    TextLayout run(const std::u32string& text) {
        TextLayout out;
        size_t start = 0;
        bool first = true;
        // Uses <= so that an empty text or a trailing newline still yields a line: "a\n" has size
        // 2, the second round starts at 2, and an empty paragraph is added.
        while (start <= text.size()) {
            size_t end = text.find(U'\n', start);
            if (end == std::u32string::npos) end = text.size();
            paragraph(std::u32string_view(text).substr(start, end - start), out, first);
            first = false;
            start = end + 1;
        }
        finish(out);
        return out;
    }

private:
    void assignFaces(std::vector<CharInfo>& chars, int& missing) {
        // Strong characters take their script's face; marks follow the character before them;
        // neutrals join their neighbour's face when it has the glyph.
        const FontFace fallback[] = {FontFace::Latin, FontFace::Arabic, FontFace::Thai, han_,
                                     FontFace::CjkJp, FontFace::CjkKr, FontFace::CjkSc, FontFace::CjkTc};
        // Tries the wanted face, then the fallbacks in order. If none has the glyph, the character
        // is counted as missing and keeps the wanted face, so it still belongs to a run.
        auto pick = [&](FontFace want, char32_t cp) {
            if (fonts_.provides(want, cp)) return want;
            for (FontFace f : fallback)
                if (fonts_.provides(f, cp)) return f;
            ++missing;
            return want;
        };
        // Strong characters come first, in a pass of their own, because a neutral at the start of
        // the text looks ahead to a face that must already be settled.
        for (size_t i = 0; i < chars.size(); ++i) {
            CharInfo& c = chars[i];
            if (c.script == Script::Common || c.script == Script::Inherited) continue;
            c.face = pick(preferredFace(c.script, han_), c.cp);
        }
        for (size_t i = 0; i < chars.size(); ++i) {
            CharInfo& c = chars[i];
            if (c.script == Script::Inherited) {
                if (i > 0) {
                    // The character before has been through this pass already, so a chain of
                    // several marks takes over the face and script of its base.
                    c.face = chars[i - 1].face;
                    c.script = chars[i - 1].script;
                    if (!fonts_.provides(c.face, c.cp)) c.face = pick(c.face, c.cp);
                } else {
                    c.script = Script::Common;
                    c.face = pick(FontFace::Latin, c.cp);
                }
                continue;
            }
            if (c.script != Script::Common) continue;
            // Neighbour: the last resolved character before, else the next strong one after.
            const CharInfo* n = i > 0 ? &chars[i - 1] : nullptr;
            // Reached only by the first character: in "(abc" the bracket finds no one before it
            // and takes the face of the a.
            if (!n)
                for (size_t k = i + 1; k < chars.size(); ++k)
                    if (chars[k].script != Script::Common && chars[k].script != Script::Inherited) {
                        n = &chars[k];
                        break;
                    }
            FontFace want = n ? n->face : FontFace::Latin;
            c.face = pick(want, c.cp);
            // With the neighbour's face it also takes the neighbour's script, so spaces and
            // punctuation do not split a run. In another face it stays Common.
            c.script = n && c.face == n->face ? n->script : Script::Common;
        }
    }

    void paragraph(std::u32string_view text, TextLayout& out, bool first) {
        std::vector<CharInfo> chars;
        chars.reserve(text.size());
        for (char32_t cp : text) {
            // Dropping the carriage return makes CRLF text break like LF text.
            if (cp == '\r') continue;
            if (cp == '\t') cp = ' ';
            chars.push_back({cp, Unicode::scriptOf(cp), FontFace::Latin, 0});
        }
        // An empty paragraph still adds a line without runs, so blank lines keep their height.
        if (chars.empty()) {
            out.lines.push_back({});
            return;
        }
        // Bidi levels for the whole paragraph.
        const FriBidiStrIndex n = static_cast<FriBidiStrIndex>(chars.size());
        std::vector<FriBidiChar> str(chars.size());
        for (size_t i = 0; i < chars.size(); ++i) str[i] = chars[i].cp;
        std::vector<FriBidiCharType> types(chars.size());
        std::vector<FriBidiBracketType> brackets(chars.size());
        std::vector<FriBidiLevel> levels(chars.size());
        fribidi_get_bidi_types(str.data(), n, types.data());
        fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
        // Both values let the first strong character decide the direction; they differ when there
        // is none, as in a text of digits, which then reads right to left only with rtlBase. The
        // call below writes the resolved direction back into base.
        FriBidiParType base = style_.rtlBase ? FRIBIDI_PAR_WRTL : FRIBIDI_PAR_ON;
        // If the levels cannot be computed, the whole paragraph is treated as left to right.
        if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()))
            std::fill(levels.begin(), levels.end(), 0);
        // Levels are matched by index, so they must be copied before any character is erased.
        for (size_t i = 0; i < chars.size(); ++i) chars[i].level = levels[i];
        if (first) out.rtlParagraph = FRIBIDI_IS_RTL(base);
        // The direction marks and isolates have done their work: they draw nothing.
        std::erase_if(chars, [](const CharInfo& c) { return Unicode::isBidiControl(c.cp); });
        if (chars.empty()) {
            out.lines.push_back({});
            return;
        }

        // Runs after the controls are gone, so they neither count as missing glyphs nor serve as
        // neighbours.
        assignFaces(chars, out.missingGlyphs);

        if (style_.wrapWidth <= 0) {
            out.lines.push_back(line(chars, 0, chars.size()));
            return;
        }
        // Greedy wrapping over break chances.
        std::u32string cps;
        cps.reserve(chars.size());
        for (const CharInfo& ch : chars) cps.push_back(ch.cp);
        std::vector<size_t> chances;
        for (size_t i : LineBreaks::chances(cps))
            if (!noBreakBefore(chars[i].cp) && !Unicode::isSpace(chars[i].cp)) chances.push_back(i);
        // The end of the paragraph counts as a last chance, so the final line needs no special
        // case.
        chances.push_back(chars.size());
        size_t lineStart = 0, c = 0;
        while (lineStart < chars.size()) {
            size_t end = 0;
            while (c < chances.size() && chances[c] <= lineStart) ++c;
            // Take chances while the line still fits.
            size_t k = c;
            // Trailing spaces are not measured. At 10 pixels a character and a wrap width of 80,
            // "aaa bbb ccc" has chances 4, 8 and 11: "aaa bbb" takes 70 and fits, the whole text
            // takes 110 and does not, so the line ends at 8.
            while (k < chances.size() && width(chars, lineStart, chances[k]) <= style_.wrapWidth) {
                end = chances[k];
                ++k;
            }
            if (end == 0) {
                // One word wider than the line: break between characters, never before a mark.
                size_t limit = c < chances.size() ? chances[c] : chars.size();
                // Takes at least one character with its marks, even if that is too wide; otherwise
                // the outer loop would never advance.
                end = lineStart + 1;
                while (end < limit && Unicode::isMark(chars[end].cp)) ++end;
                // Grows the piece while it fits: a six-letter word at 10 pixels a letter and a
                // wrap width of 35 breaks after the third letter.
                for (size_t e = end + 1; e <= limit; ++e) {
                    if (e < limit && Unicode::isMark(chars[e].cp)) continue;
                    if (width(chars, lineStart, e) > style_.wrapWidth) break;
                    end = e;
                }
            }
            out.lines.push_back(line(chars, lineStart, end));
            // Spaces at the break are skipped, so the next line starts with visible text and
            // spaces at the paragraph's end add no empty line.
            lineStart = end;
            while (lineStart < chars.size() && Unicode::isSpace(chars[lineStart].cp)) ++lineStart;
        }
    }

    static size_t trimEnd(const std::vector<CharInfo>& chars, size_t a, size_t b) {
        while (b > a && Unicode::isSpace(chars[b - 1].cp)) --b;
        return b;
    }

    // Builds the complete line to measure it, so the fit test agrees with the line that is later
    // stored. Each call measures all its runs again, which makes wrapping the costly part of a
    // layout.
    int width(const std::vector<CharInfo>& chars, size_t a, size_t b) {
        return line(chars, a, b).width;
    }

    // Groups the characters of [a, b) into runs, puts the runs in visual order and then gives them
    // their positions.
    TextLine line(const std::vector<CharInfo>& chars, size_t a, size_t b) {
        TextLine l;
        b = trimEnd(chars, a, b);
        for (size_t i = a; i < b; ++i) {
            const CharInfo& c = chars[i];
            // A run needs one bidi level and one face. Scripts may differ within CJK, and Common
            // characters join whatever run precedes them.
            bool same = !l.runs.empty() && l.runs.back().level == c.level && l.runs.back().face == c.face &&
                        (l.runs.back().script == c.script ||
                         (isCjk(l.runs.back().script) && isCjk(c.script)) || c.script == Script::Common);
            if (!same) {
                TextRun r;
                r.face = c.face;
                r.script = c.script;
                r.level = c.level;
                // Odd bidi levels read right to left, even ones left to right.
                r.rtl = (c.level & 1) != 0;
                l.runs.push_back(std::move(r));
            }
            TextRun& r = l.runs.back();
            if (r.script == Script::Common && c.script != Script::Common) r.script = c.script;
            r.codePoints.push_back(c.cp);
        }
        // Rule L2: reverse every maximal sequence at or above each odd level, highest first.
        int maxLevel = 0, minOdd = 1000;
        for (auto& r : l.runs) {
            maxLevel = std::max(maxLevel, r.level);
            if (r.level & 1) minOdd = std::min(minOdd, r.level);
        }
        // Runs A, B, C, D at levels 0, 1, 2, 1 go through level 2, which turns C alone, then level
        // 1, which turns B C D, giving A D C B. Without odd levels minOdd stays at 1000 and
        // nothing is turned.
        for (int lvl = maxLevel; lvl >= minOdd && lvl > 0; --lvl) {
            for (size_t i = 0; i < l.runs.size();) {
                if (l.runs[i].level < lvl) {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < l.runs.size() && l.runs[j].level >= lvl) ++j;
                std::reverse(l.runs.begin() + static_cast<long>(i), l.runs.begin() + static_cast<long>(j));
                i = j;
            }
        }
        // Positions are summed after the reordering, since x follows the order as drawn.
        int x = 0;
        for (auto& r : l.runs) {
            r.text = Unicode::encode(r.codePoints);
            r.x = x;
            r.width = measureRun(r);
            x += r.width;
        }
        l.width = x;
        return l;
    }

    // The font object is shared by all runs of the same face, size and weight, so script and
    // direction left by the previous run must be overwritten each time.
    TTF_Font* prepare(const TextRun& r) {
        TTF_Font* f = fonts_.font(r.face, style_.sizePx, style_.bold);
        if (!f) return nullptr;
        TTF_SetFontScriptName(f, Unicode::shapingTag(r.script));
        TTF_SetFontDirection(f, r.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        return f;
    }

    // A run whose font cannot be opened has width 0, and draw() skips it as well.
    int measureRun(const TextRun& r) {
        TTF_Font* f = prepare(r);
        int w = 0, h = 0;
        if (f && !r.text.empty()) TTF_SizeUTF8(f, r.text.c_str(), &w, &h);
        return w;
    }

    // Needs all lines, since line height and alignment depend on the tallest face in use and the
    // widest line.
    void finish(TextLayout& out) {
        int ascent = 0, descent = 0;
        bool seen[kFontFaceCount] = {};
        for (auto& l : out.lines)
            for (auto& r : l.runs) seen[static_cast<int>(r.face)] = true;
        seen[0] = true;  // the Latin face sets the line height of plain text
        for (int f = 0; f < kFontFaceCount; ++f) {
            if (!seen[f]) continue;
            TTF_Font* font = fonts_.font(static_cast<FontFace>(f), style_.sizePx, style_.bold);
            if (!font) continue;
            ascent = std::max(ascent, TTF_FontAscent(font));
            // SDL_ttf gives the descent as a negative number below the baseline, so -5 counts as
            // 5.
            descent = std::max(descent, -TTF_FontDescent(font));
        }
        const int pad = 1;
        int maxWidth = 0;
        for (auto& l : out.lines) maxWidth = std::max(maxWidth, l.width);
        // Text with nothing to show gives a 0 x 0 bitmap, however many blank lines it has.
        bool any = maxWidth > 0;
        out.ascent = ascent;
        out.lineHeight = ascent + descent;
        out.width = any ? maxWidth + 2 * pad : 0;
        out.height = any ? static_cast<int>(out.lines.size()) * out.lineHeight + 2 * pad : 0;
        for (size_t i = 0; i < out.lines.size(); ++i) {
            TextLine& l = out.lines[i];
            // Lines are aligned within the widest line, not the wrap width. With a widest line of
            // 100, a centred line of 60 has a slack of 40 and starts at 1 + 20 = 21.
            int slack = maxWidth - l.width;
            l.x = pad + (style_.align == TextAlignment::Left ? 0 : style_.align == TextAlignment::Right ? slack : slack / 2);
            l.y = pad + static_cast<int>(i) * out.lineHeight;
        }
    }

    FontLibrary& fonts_;
    const TextStyle& style_;
    FontFace han_;

public:
    // Draws a finished layout.
    void draw(const TextLayout& layout, Bitmap& out) {
        for (const TextLine& l : layout.lines)
            for (const TextRun& r : l.runs) {
                if (r.text.empty()) continue;
                TTF_Font* f = prepare(r);
                if (!f) continue;
                SDL_Surface* s = TTF_RenderUTF8_Blended(f, r.text.c_str(), SDL_Color{255, 255, 255, 255});
                if (!s) continue;
                SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                        ? s
                                        : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                if (argb) {
                    // Puts all faces on one baseline: if the layout's ascent is 30 and this face's
                    // is 24, the run moves down 6 pixels.
                    int ox = l.x + r.x, oy = l.y + (layout.ascent - TTF_FontAscent(f));
                    SDL_LockSurface(argb);
                    for (int y = 0; y < argb->h; ++y) {
                        int ty = oy + y;
                        // Glyphs may reach beyond the measured size, so pixels outside the bitmap
                        // are skipped.
                        if (ty < 0 || ty >= out.height) continue;
                        const uint32_t* row =
                            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
                        for (int x = 0; x < argb->w; ++x) {
                            int tx = ox + x;
                            if (tx < 0 || tx >= out.width) continue;
                            uint8_t a = static_cast<uint8_t>(row[x] >> 24);
                            uint8_t* d = out.pixel(tx, ty);
                            // Keeps the stronger alpha where neighbouring runs overlap, so the
                            // empty margin of one does not erase the edge of the other.
                            if (a > d[3]) d[3] = a;
                        }
                    }
                    SDL_UnlockSurface(argb);
                    // Without a conversion argb is the same surface as s, which is freed once
                    // below.
                    if (argb != s) SDL_FreeSurface(argb);
                }
                SDL_FreeSurface(s);
            }
    }
};

// An explicit variant wins. Otherwise the first kana or Hangul character decides, and text without
// either uses the fallback.
FontFace resolveHan(const std::u32string& text, HanVariant asked, HanVariant fallback) {
    if (asked != HanVariant::Auto) return hanFace(asked);
    for (char32_t c : text) {
        Script s = Unicode::scriptOf(c);
        if (s == Script::Kana) return FontFace::CjkJp;
        if (s == Script::Hangul) return FontFace::CjkKr;
    }
    return hanFace(fallback);
}

std::string cacheKey(const std::string& text, const TextStyle& s, HanVariant fallback) {
    std::string k = text;
    // The zero byte parts the text from the numbers: "1" at size 24 and "12" at size 4 would
    // otherwise begin alike.
    k.push_back('\0');
    k += std::to_string(s.sizePx) + ',' + std::to_string(s.wrapWidth) + ',' +
         std::to_string(static_cast<int>(s.align)) + ',' + (s.bold ? '1' : '0') + (s.rtlBase ? 'r' : 'l') + ',' +
         std::to_string(static_cast<int>(s.han == HanVariant::Auto ? fallback : s.han));
    return k;
}

}  // namespace

TextRenderer::TextRenderer(size_t cacheBytes) : cacheBytes_(cacheBytes) {}

TextRenderer::~TextRenderer() = default;

// Auto cannot be its own fallback, so it is stored as Simplified Chinese.
void TextRenderer::setDefaultHanVariant(HanVariant v) {
    defaultHan_ = v == HanVariant::Auto ? HanVariant::SimplifiedChinese : v;
}

// Bypasses the cache and lays the text out anew on each call.
TextLayout TextRenderer::layout(const std::string& utf8, const TextStyle& style) {
    std::u32string text = Unicode::decode(utf8);
    Layouter l(fonts_, style, resolveHan(text, style.han, defaultHan_));
    return l.run(text);
}

BitmapPtr TextRenderer::draw(const std::string& utf8, const TextStyle& style) {
    std::u32string text = Unicode::decode(utf8);
    Layouter l(fonts_, style, resolveHan(text, style.han, defaultHan_));
    TextLayout layout = l.run(text);
    auto bmp = std::make_shared<Bitmap>(layout.width, layout.height);
    // Colour is white everywhere, even where no glyph falls; Layouter::draw() writes alpha alone.
    for (size_t i = 0; i < bmp->rgba.size(); i += 4) bmp->rgba[i] = bmp->rgba[i + 1] = bmp->rgba[i + 2] = 255;
    l.draw(layout, *bmp);
    return bmp;
}

BitmapPtr TextRenderer::render(const std::string& utf8, const TextStyle& style) {
    std::string key = cacheKey(utf8, style, defaultHan_);
    if (auto it = index_.find(key); it != index_.end()) {
        ++stats_.hits;
        // Splicing moves the list node without invalidating iterators, so the one stored in index_
        // stays good.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->bitmap;
    }
    ++stats_.misses;
    BitmapPtr bmp = draw(utf8, style);
    // The new entry goes to the front before trim() runs, and trim() never removes the last
    // remaining entry, so this bitmap stays cached even if it exceeds the budget alone.
    lru_.push_front({key, bmp});
    index_[key] = lru_.begin();
    stats_.bytes += bmp->bytes();
    trim();
    return bmp;
}

// Measures by rendering, so the size includes the padding, the call counts as a hit or miss, and a
// later render() of the same text finds the bitmap ready.
Vec2 TextRenderer::measure(const std::string& utf8, const TextStyle& style) {
    BitmapPtr b = render(utf8, style);
    return {static_cast<float>(b->width), static_cast<float>(b->height)};
}

void TextRenderer::trim() {
    // Keep at least the newest entry, however big.
    while (stats_.bytes > cacheBytes_ && lru_.size() > 1) {
        // This refers to the list node itself, so the byte count and index must be updated before
        // pop_back() destroys it.
        Entry& e = lru_.back();
        stats_.bytes -= e.bitmap->bytes();
        index_.erase(e.key);
        lru_.pop_back();
        ++stats_.evictions;
    }
}

TextCacheStats TextRenderer::cacheStats() const {
    TextCacheStats s = stats_;
    // The entry count is taken from the list when asked for, not tracked along the way.
    s.entries = lru_.size();
    return s;
}

// Leaves bytes alone, because it describes what the cache holds now and trim() relies on it.
void TextRenderer::resetCacheStats() {
    stats_.hits = stats_.misses = stats_.evictions = 0;
}

// Bitmaps already handed out live on through their own pointers; hit, miss and eviction counts are
// kept.
void TextRenderer::clearCache() {
    lru_.clear();
    index_.clear();
    stats_.bytes = 0;
}

}  // namespace zantiro
