/*
 * Builds the eleven style kits and hands them out by reference. Each builder starts from the
 * defaults in StyleKit, overwrites only what its style needs and copies in a list of song forms,
 * so a drum, bass or keys part it doesn't mention keeps empty pattern lists. In each pattern pair
 * the first list is the low set and the second the high set, and an empty first list keeps a part
 * for the high sections. StyleKit::of runs all the builders once, on its first call, and
 * afterwards only indexes the result.
 */
#include "songs/compose/StyleKit.h"

namespace zantiro::songs {

namespace {

using K = SectionKind;

// The numbers count phrases, not bars. The first form adds up to 18 phrases and the second to 19,
// and both give each chorus four, twice what the other form tables give at most.
const std::vector<std::vector<FormPart>> kClubForms{
    {{K::Intro, 2}, {K::Verse, 2}, {K::Build, 1}, {K::Chorus, 4}, {K::Breakdown, 2}, {K::Build, 1}, {K::Chorus, 4}, {K::Outro, 2}},
    {{K::Intro, 2}, {K::Verse, 4}, {K::Chorus, 4}, {K::Breakdown, 2}, {K::Build, 1}, {K::Chorus, 4}, {K::Outro, 2}},
};
// The second form has builds before its first two choruses and swaps the bridge for a one-phrase
// breakdown, which makes 15 phrases against 14.
const std::vector<std::vector<FormPart>> kSongForms{
    {{K::Intro, 1}, {K::Verse, 2}, {K::Chorus, 2}, {K::Verse, 2}, {K::Chorus, 2}, {K::Bridge, 2}, {K::Chorus, 2}, {K::Outro, 1}},
    {{K::Intro, 1}, {K::Verse, 2}, {K::Build, 1}, {K::Chorus, 2}, {K::Verse, 2}, {K::Build, 1}, {K::Chorus, 2}, {K::Breakdown, 1},
     {K::Chorus, 2}, {K::Outro, 1}},
};
// The last chorus is two parts in a row, two phrases and then one, so it is two entries in the
// form and not a single three-phrase section.
const std::vector<std::vector<FormPart>> kBandForms{
    {{K::Intro, 1}, {K::Verse, 2}, {K::Chorus, 2}, {K::Verse, 2}, {K::Chorus, 2}, {K::Bridge, 1}, {K::Chorus, 2}, {K::Chorus, 1},
     {K::Outro, 1}},
};

StyleKit house() {
    StyleKit k;
    k.kick = {{"X...X...X...X..."}, {"X...X...X...X...", "X...X...X...X.x."}};
    k.clap = {{"....X.......X..."}, {"....X.......X..."}};
    k.hatClosed = {{"..x...x...x...x.", "g.x.g.x.g.x.g.x."}, {"g.x.g.x.g.x.g.xg", "ggxgggxgggxgggxg"}};
    k.hatOpen = {{}, {"..o...o...o...o."}};
    k.shaker = {{}, {"gogogogogogogogo"}};
    // Most figures start on steps 2, 6, 10 and 14, counted from 0, which leaves the kick's steps
    // 0, 4, 8 and 12 free. The second low pattern is the exception and also hits step 0.
    k.bass = {{"..R-..R-..R-..R-", "R.....R-..R-..R-"}, {"..R-..R-..R-..O-", "..R-.RR-..R-..5-"}};
    k.keys = {{"...x..x....x..x.", "..x...x...x...x."}, {"x..x..x...x..x..", "..x-..x-..x-..x-"}};
    k.arpChorus = true;
    k.verseLead = false;
    k.introKick = true;
    k.forms = kClubForms;
    return k;
}

StyleKit lofi() {
    StyleKit k;
    k.kick = {{"X.....x...X.....", "X......x..X....."}, {"X.....x.x.X...g.", "X..g..x...X.x..."}};
    k.snare = {{"....X.......X..."}, {"....X.......X.g."}};
    k.hatClosed = {{"x.o.x.o.x.o.x.o."}, {"x.oox.o.x.oox.og"}};
    k.shaker = {{}, {"..g...g...g...g."}};
    // An 'A' late in the bar, on step 12 in each pattern here that has one, leads into the next
    // chord's root, so moving it to the start of the bar would lose that effect.
    k.bass = {{"R-----..R---A-..", "R-------5---A---"}, {"R-----.RR---A-.g", "R---..R-5---A-.."}};
    k.keys = {{"x---------x-----", "x-------x-------"}, {"x-----x---x-----", "x--x----x---x---"}};
    k.pads = false;
    k.sevenths = true;
    k.leadDensity = 1;
    k.forms = kSongForms;
    return k;
}

StyleKit drumAndBass() {
    StyleKit k;
    // Every pattern keeps accents on steps 0 and 10 except the last, which also adds a normal hit
    // on step 2; the snare holds steps 4 and 12 against them.
    k.kick = {{"X.........X.....", "X.........X...x."}, {"X.........X..x..", "X.x.......X....."}};
    k.snare = {{"....X.......X..."}, {"....X..g....X..g", "....X.......X.gX"}};
    k.hatClosed = {{"x.x.x.x.x.x.x.x."}, {"xgxgxgxgxgxgxgxg"}};
    k.hatOpen = {{}, {"..o.......o....."}};
    k.bass = {{"R---------------", "R-------....R---"}, {"R-----R-......A-", "R--R------R---5-"}};
    k.arpChorus = true;
    k.sevenths = true;
    // Half a beat is an eighth note, so the arp takes 8 steps in a four-beat bar where the default
    // of 0.25 gives 16.
    k.arpStepBeats = 0.5;
    k.forms = kClubForms;
    return k;
}

StyleKit synthPop() {
    StyleKit k;
    k.kick = {{"X.......X......."}, {"X.......X.x.....", "X...X...X...X..."}};
    k.snare = {{"....X.......X..."}, {"....X.......X..."}};
    // The clap doubles the snare on steps 4 and 12, in the high sections only. Change both
    // patterns together or the two will drift apart.
    k.clap = {{}, {"....X.......X..."}};
    k.hatClosed = {{"x.x.x.x.x.x.x.x."}, {"x.xxx.x.x.xxx.x.", "xgxgxgxgxgxgxgxg"}};
    k.hatOpen = {{}, {"......o.......o."}};
    k.bass = {{"R.R.R.R.R.R.R.R.", "R-R-R-R-R-R-R-O-"}, {"R.RRR.R.R.RRO.R.", "R-R-O-R-R-R-O-5-"}};
    k.arpVerse = true;
    k.arpChorus = true;
    k.forms = kSongForms;
    return k;
}

StyleKit rock() {
    StyleKit k;
    k.kick = {{"X.....x.X......."}, {"X.x...x.X.x.....", "X.....xxX.....x."}};
    k.snare = {{"....X.......X..."}, {"....X.......X...", "....X.......X..g"}};
    // In the high set the beats are soft and the steps between them normal, which turns the accent
    // of the hats around.
    k.hatClosed = {{"x.x.x.x.x.x.x.x."}, {"o.x.o.x.o.x.o.x."}};
    k.bass = {{"R.R.R.R.R.R.R.R."}, {"R.R.R.R.R.R.R.A.", "R.R.R.R.O.R.R.R."}};
    k.keys = {{"x-------x-------"}, {"x-x-x-x-x-x-x-x-", "x--x--x-x--x--x-"}};
    k.pads = false;
    // Takes effect through the keys patterns above; without them there would be no keys part to
    // thin out to root, fifth and octave.
    k.powerChords = true;
    k.leadDensity = 2;
    k.drumIntro = true;
    k.forms = kBandForms;
    return k;
}

StyleKit funk() {
    StyleKit k;
    k.kick = {{"X..x..x...X....."}, {"X..x..x...X..x..", "X.x...x..xX....."}};
    k.snare = {{"....X.......X..."}, {"....X..g.g..X..g", "..g.X..g....X.g."}};
    k.hatClosed = {{"x.x.x.x.x.x.x.x."}, {"xgxgxgxgxgxgxgxg"}};
    k.hatOpen = {{}, {"......o.......o."}};
    // The 'g' steps are dead notes that add rhythm without a pitch. In the first high pattern step
    // 3 jumps an octave up and step 4 is the dead note after it.
    k.bass = {{"R..O..R...R.5...", "R..R.O..R..A...."}, {"R..Og.R.5..R.A..", "R.gO..RgR.5.OA.."}};
    k.keys = {{"..x...x...x...x."}, {"..x.x..x..x.x..x", ".x..x.x..x..x.x."}};
    k.pads = false;
    k.sevenths = true;
    k.leadDensity = 2;
    k.drumIntro = true;
    k.forms = kSongForms;
    return k;
}

StyleKit trance() {
    StyleKit k;
    k.kick = {{"X...X...X...X..."}, {"X...X...X...X..."}};
    k.clap = {{}, {"....X.......X..."}};
    k.hatClosed = {{"..x...x...x...x."}, {"gxgxgxgxgxgxgxgx"}};
    k.hatOpen = {{}, {"..o...o...o...o."}};
    // Neither pattern touches steps 0, 4, 8 and 12, where the kick plays. The high one fills the
    // three steps after each kick, so a new kick pattern needs a matching bass.
    k.bass = {{"..R-..R-..R-..R-"}, {".RRR.RRR.RRR.RRR"}};
    k.arpVerse = true;
    k.arpChorus = true;
    k.verseLead = false;
    k.introKick = true;
    k.forms = kClubForms;
    return k;
}

StyleKit chip() {
    StyleKit k;
    k.kick = {{"X.......X......."}, {"X.......X.X....."}};
    k.snare = {{"....X.......X..."}, {"....X.......X.xx"}};
    k.hatClosed = {{"x.x.x.x.x.x.x.x."}, {"x.xxx.xxx.xxx.xx"}};
    k.bass = {{"R.O.R.O.R.O.R.O."}, {"R.ROR.ROR.ROR.5O"}};
    // There are no keys patterns either, so the sustained and struck chords are both absent and
    // the arp runs in verse and chorus alike.
    k.pads = false;
    k.arpVerse = true;
    k.arpChorus = true;
    k.leadDensity = 2;
    // The same eight parts as the first entry of kSongForms, written out here so that the longer
    // form with builds is not offered.
    k.forms = {{{K::Intro, 1}, {K::Verse, 2}, {K::Chorus, 2}, {K::Verse, 2}, {K::Chorus, 2}, {K::Bridge, 2}, {K::Chorus, 2}, {K::Outro, 1}}};
    return k;
}

StyleKit reggae() {
    StyleKit k;
    // The low kick falls only on step 8, the third beat, together with the snare, and leaves the
    // first beat empty.
    k.kick = {{"........X......."}, {"X.......X.......", "........X.....x."}};
    k.snare = {{"........X......."}, {"........X.......", "........X...g..."}};
    k.hatClosed = {{"x.x.x.x.x.x.x.x."}, {"x.xxx.x.x.xxx.x."}};
    k.bass = {{"R-..R.5.O-..A...", "R-...R5.R-..A-.."}, {"R-.RR.5.O-.5A-..", "R-...R5.R-..A-.."}};
    // Chords fall on steps 2, 6, 10 and 14, halfway between the beats, in low and high sections
    // alike.
    k.keys = {{"..x...x...x...x."}, {"..x...x...x...x."}};
    k.pads = false;
    k.drumIntro = true;
    k.forms = kSongForms;
    return k;
}

StyleKit breakbeat() {
    StyleKit k;
    k.kick = {{"X..x..x...X....."}, {"X..x..x...X.x...", "X.x...x.X.x....."}};
    k.snare = {{"....X.......X..."}, {"....X..g....X...", "....X.......X.g."}};
    k.hatClosed = {{"x.x.x.x.x.x.x.x."}, {"xgxgxgxgxgxgxgxg"}};
    k.hatOpen = {{}, {"..o...o...o...o."}};
    k.bass = {{"R..R..R...R..R..", "R.RR..R.R..RR.R."}, {"R.RR..R.O..RR.5.", "R..R..R.O.R..R5."}};
    k.arpChorus = true;
    k.forms = kClubForms;
    return k;
}

StyleKit halfTime() {
    StyleKit k;
    k.kick = {{"X......x..X....."}, {"X......x..X..x..", "X.x....x..X....."}};
    // One clap on step 8 replaces the usual pair on steps 4 and 12, which makes the bar feel half
    // as fast at the same tempo.
    k.clap = {{"........X......."}, {"........X......."}};
    k.hatClosed = {{"x.x.x.x.x.x.x.x."}, {"x.xxx.x.x.xxx.x.", "xxx.x.x.xxx.x.x."}};
    k.bass = {{"R-------..R-----"}, {"R------R--R--O--", "R-------..R---5-"}};
    k.forms = kClubForms;
    return k;
}

}  // namespace

// The returned reference stays valid for the rest of the program. The first call copies the form
// tables above, which are filled during static initialisation, so it must not come from another
// file's static initialiser.
const StyleKit& StyleKit::of(Style style) {
    // The enumerator's number is the index, so this order has to match the declaration order of
    // Style, and a new style needs its builder at the same position in both.
    static const StyleKit kits[] = {house(), lofi(), drumAndBass(), synthPop(), rock(), funk(),
                                    trance(), chip(), reggae(), breakbeat(), halfTime()};
    return kits[static_cast<int>(style)];
}

}  // namespace zantiro::songs
