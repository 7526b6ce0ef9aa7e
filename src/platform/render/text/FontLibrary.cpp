/*
 * Finds a file for each font face through fontconfig and opens fonts from those files through
 * SDL_ttf on demand. The constructor does all the searching, filling a regular and a bold entry
 * per face in files_; later calls work from these entries alone. font() keeps what it opens in
 * open_, keyed by face, size and boldness. The library owns those fonts, so a returned pointer is
 * good only while the library lives.
 */
#include "platform/render/text/FontLibrary.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

#include "platform/engine/Log.h"

namespace zantiro {

namespace {

// Indexed by the value of FontFace, so the order must follow the enum: CjkJp is 3 and finds "Noto
// Sans CJK JP".
const char* const kFamilies[kFontFaceCount] = {"Noto Sans",        "Noto Sans Arabic", "Noto Sans Thai",
                                               "Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC",
                                               "Noto Sans CJK TC"};

// Fontconfig substitutes a different family when the asked one is absent (by language it even
// returns DejaVu); accept only a match that really carries the family name.
bool findFile(FcConfig* config, const char* family, bool bold, std::string& path, int& index) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // FcFontMatch expects a pattern with the configured rules and the defaults already applied, so
    // both substitutions come first.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    bool familyOk = false;
    FcChar8* name = nullptr;
    // A font may list several family names, for instance in other languages, so one equal name
    // among them is enough.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (std::strcmp(reinterpret_cast<const char*>(name), family) == 0) familyOk = true;
    int weight = 0;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    // A demibold match serves neither case: it is too light for bold and no longer below the limit
    // for regular.
    bool weightOk = bold ? weight >= FC_WEIGHT_BOLD : weight < FC_WEIGHT_DEMIBOLD;
    FcChar8* file = nullptr;
    bool ok = familyOk && weightOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        // The string belongs to match, so it is copied before match is destroyed.
        path = reinterpret_cast<const char*>(file);
        // A collection file holds several fonts and the index picks one; it stays 0 if the match
        // names none.
        index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
    }
    FcPatternDestroy(match);
    return ok;
}

}  // namespace

FontLibrary::FontLibrary() {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            Log::error(std::string("SDL_ttf: ") + TTF_GetError());
            // Leaving early keeps every found flag false, so font() returns null for each face.
            return;
        }
        ttfStarted_ = true;
    }
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        Log::error("fontconfig: no configuration");
        return;
    }
    for (int f = 0; f < kFontFaceCount; ++f) {
        Faces& faces = files_[f];
        faces.regular.found = findFile(config, kFamilies[f], false, faces.regular.path, faces.regular.index);
        faces.bold.found = findFile(config, kFamilies[f], true, faces.bold.path, faces.bold.index);
        // A missing bold file goes unreported, because font() can embolden the regular one.
        if (!faces.regular.found) Log::warning(std::string("font family not installed: ") + kFamilies[f]);
    }
    FcConfigDestroy(config);
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed before TTF_Quit; null entries come from faces that could not be opened.
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

const char* FontLibrary::familyName(FontFace face) { return kFamilies[static_cast<int>(face)]; }

bool FontLibrary::anyAvailable() const {
    for (auto& f : files_)
        if (f.regular.found) return true;
    return false;
}

std::string FontLibrary::describe(FontFace face) const {
    const File& f = files_[static_cast<int>(face)].regular;
    return f.found ? f.path + "#" + std::to_string(f.index) : "missing";
}

TTF_Font* FontLibrary::font(FontFace face, int pixelSize, bool bold) {
    // Clamped before the key is built, so sizes 0 and 1 share one entry.
    if (pixelSize < 1) pixelSize = 1;
    auto key = std::make_tuple(static_cast<int>(face), pixelSize, bold);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    const Faces& faces = files_[static_cast<int>(face)];
    // The key keeps the requested boldness even when the regular file is used, so the emboldened
    // font stays apart from the plain one.
    const File& file = bold && faces.bold.found ? faces.bold : faces.regular;
    TTF_Font* font = nullptr;
    if (file.found) {
        font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
        if (!font) Log::error("cannot open font " + file.path + ": " + TTF_GetError());
        else {
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            // No bold file: let SDL_ttf embolden the regular one.
            if (bold && !faces.bold.found) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        }
    }
    // Null is stored as well, so a font that failed to open is neither retried nor logged again
    // for this key.
    open_.emplace(key, font);
    return font;
}

bool FontLibrary::provides(FontFace face, uint32_t codePoint) {
    TTF_Font* f = font(face, 16, false);
    return f && TTF_GlyphIsProvided32(f, codePoint) != 0;
}

}  // namespace zantiro
