#include "platform/audio/taglib/TaglibTagReader.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace zantiro {

namespace {

// One line of at most 200 bytes: tags are outside input and end up on screen.
std::string clean(const TagLib::String& s) {
    std::string out = s.stripWhiteSpace().to8Bit(true);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (out.size() > 200) {
        size_t cut = 200;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        out.resize(cut);
    }
    return out;
}

}  // namespace

SongTags TaglibTagReader::read(const std::filesystem::path& file) {
    SongTags tags;
    TagLib::FileRef ref(file.c_str(), false);  // no audio properties: the tags alone
    if (ref.isNull() || !ref.tag()) return tags;
    tags.title = clean(ref.tag()->title());
    tags.artist = clean(ref.tag()->artist());
    return tags;
}

}  // namespace zantiro
