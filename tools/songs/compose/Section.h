#pragma once

namespace zantiro::songs {

enum class SectionKind { Intro, Verse, Build, Chorus, Breakdown, Bridge, Outro };

const char* sectionName(SectionKind kind);

// A stretch of a song with one role; `bars` is a whole number of phrases.
struct Section {
    SectionKind kind = SectionKind::Verse;
    int startBar = 0;
    int bars = 0;
    int occurrence = 0;  // 0 for the first section of its kind, 1 for the second, ...
    bool last = false;   // the last section of its kind
};

}  // namespace zantiro::songs
