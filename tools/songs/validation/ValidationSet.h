// A rhythm validation set from the song generator: compositions with varied style, tempo (60-200
// BPM), swing, tempo changes and clip windows (intros, breakdowns, full band), each exported as
// note events with exact ground truth. Every composition is rendered through our own synthesis
// (WAV) and written as a Standard MIDI File for a General MIDI synthesiser to render; both renders
// share the composition's ground truth and its half of the split.
#pragma once

#include <filesystem>
#include <string>
#include <iosfwd>

namespace zantiro::songs {

struct ValidationOptions {
    std::filesystem::path dir;
    int compositions = 120;
    double clipSeconds = 60;
    int jobs = 0;  // 0: one per core, at most 6
    // Compositions first .. first + compositions - 1; a split given here (e.g. "training", for
    // more of the generator's music to train on) replaces the even/odd halves.
    int first = 0;
    std::string split;
};

class ValidationSet {
public:
    // The fixed split: even compositions tune, odd ones check.
    static const char* splitOf(int composition) { return composition % 2 == 0 ? "tuning" : "checking"; }
    static int generate(const ValidationOptions& options, std::ostream& out, std::ostream& err);
};

}  // namespace zantiro::songs
