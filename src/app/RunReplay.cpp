/*
 * Plays a recorded run again in the live game and reports the result it reaches. A run must pass
 * check() before an object is built from it, since the later code reads its fields without testing
 * them; a run of the player's own song also needs prepareOwnSong. afterFrame then brings the game
 * to the level, restores the recorded starting state on the frame where the run waits for its
 * first touch, and from there sets up the input and time step of one frame at a time. Failures go
 * through fail(), which ends the replay.
 */
#include "app/RunReplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/RunRecorder.h"
#include "app/Tapper.h"
#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "import/SongImporter.h"
#include "platform/audio/AudioImporter.h"
#include "platform/files/DataFolder.h"
#include "platform/files/Sha256.h"
#include "platform/rhythm/RhythmCache.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/headless/HeadlessOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/prefs/PreferenceStore.h"
#include "ui/UIManager.h"

namespace zantiro {

namespace {
constexpr long long kMaxFrames = 240LL * 60 * 20;  // 20 minutes at 240 frames a second
// How many frames past the recorded end the replay may run before it gives up, ten seconds at 60
// frames a second.
constexpr long long kGraceFrames = 600;
}

namespace {

// The player's own song as a run carries it (RunRecorder::ownSong).
std::string checkOwnSong(const nlohmann::json& song) {
    // Returns an empty string for a usable song, else the reason. Types are tested before values
    // are read, and the rate before the length, because the longest frame count allowed is worked
    // out from the rate.
    if (!song.is_object()) return "a run of the player's own song needs the song";
    const auto& print = song.value("fingerprint", nlohmann::json());
    const auto& rhythm = song.value("rhythm", nlohmann::json());
    const auto& frames = song.value("frames", nlohmann::json());
    const auto& rate = song.value("rate", nlohmann::json());
    // Each item is eight hex digits, so 1024 items make at most 8192 characters, and a length that
    // is not a multiple of 8 has a broken item.
    if (!print.is_string() || print.get<std::string>().empty() || print.get<std::string>().size() % 8 ||
        print.get<std::string>().size() / 8 > RunRecorder::kMaxPrintItems)
        return "the song's fingerprint is malformed";
    if (!rate.is_number_integer() || rate.get<int>() < 8000 || rate.get<int>() > 192000)
        return "the song's sample rate is out of range";
    if (!frames.is_number_integer() || frames.get<long long>() < 1 ||
        frames.get<long long>() > static_cast<long long>(AudioImporter::kMaxSongSeconds * rate.get<int>()))
        return "the song's length is out of range";
    if (!rhythm.is_object()) return "the song's rhythm data is missing";
    std::string error;
    // Being a JSON object is not enough: the data has to load as rhythm data, and then be
    // plausible for a song of frames / rate seconds.
    auto data = RhythmData::fromJson(rhythm.dump(), "the song's rhythm data", error);
    if (!data) return error;
    const double seconds = static_cast<double>(frames.get<long long>()) / rate.get<int>();
    if (std::string why = RhythmCache::implausible(*data, seconds); !why.empty()) return "the song's rhythm data: " + why;
    return "";
}

}  // namespace

std::string RunReplay::prepareOwnSong(const std::filesystem::path& dataFolder) {
    if (run_["level"].get<int>() != PlayerController::kImportedSongLevel) return "";
    const auto& song = run_["song"];
    const long long frames = song["frames"].get<long long>();
    const int rate = song["rate"].get<int>();
    // Silence as 8-bit mono samples (128): the smallest file of exactly that many frames.
    ownSong_ = dataFolder / "replayed song.wav";
    {
        std::ofstream f(ownSong_, std::ios::binary | std::ios::trunc);
        // WAV numbers are little-endian; shifting the bytes out gives that order on any machine.
        auto u32 = [&](uint32_t v) {
            const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
            f.write(b, 4);
        };
        auto u16 = [&](uint16_t v) {
            const char b[2] = {char(v), char(v >> 8)};
            f.write(b, 2);
        };
        f.write("RIFF", 4);
        // The 36 is the 4 bytes of "WAVE", the 24 of the format chunk and the 8 of the data
        // chunk's header. One byte a frame makes the data size equal to the frame count, so 24000
        // frames give 24036.
        u32(static_cast<uint32_t>(36 + frames));
        f.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(static_cast<uint32_t>(rate));
        u32(static_cast<uint32_t>(rate));  // bytes a second
        u16(1);                            // bytes a frame
        u16(8);
        f.write("data", 4);
        u32(static_cast<uint32_t>(frames));
        const std::string block(1 << 16, static_cast<char>(128));
        // Written in blocks of 65536 bytes, the last one cut short: 100000 frames go out as 65536
        // and 34464.
        for (long long left = frames; left > 0; left -= static_cast<long long>(block.size()))
            f.write(block.data(), static_cast<std::streamsize>(std::min<long long>(left, static_cast<long long>(block.size()))));
        if (frames % 2) f.put(0);  // chunks are padded to even sizes
        if (!f) return "cannot write the song's silent file";
    }
    std::string error;
    auto rhythm = RhythmData::fromJson(song["rhythm"].dump(), "the song's rhythm data", error);
    if (!rhythm) return error;
    // The block above has closed the file by now, so its buffered end is on disk before it is
    // hashed. The rhythm data is stored under this digest, that of the silent file, not of the
    // song the player had.
    const std::string digest = Sha256::ofFile(ownSong_);
    if (digest.empty()) return "cannot read the song's silent file";
    RhythmCache cache(DataFolder::rhythmCache(dataFolder));
    if (!cache.store(digest, *rhythm, error)) return "cannot keep the song's rhythm data: " + error;
    return "";
}

// Returns an empty string for a run that can be played, else the reason. at() and get() throw on a
// missing field or a wrong type, and the handler at the end turns that into a reason too, so a get
// whose value is dropped is there to test the type.
std::string RunReplay::check(const nlohmann::json& run) {
    try {
        if (!run.is_object()) return "not an object";
        const int level = run.at("level").get<int>(), type = run.at("type").get<int>();
        if (level < 1 || type < 1 || type > 5) return "level or type out of range";
        if (level == PlayerController::kImportedSongLevel) {
            if (std::string why = checkOwnSong(run.contains("song") ? run["song"] : nlohmann::json()); !why.empty())
                return why;
        }
        run.at("seed").get<unsigned long long>();
        const auto& in = run.at("inputs");
        const long long frames = in.at("frames").get<long long>();
        if (frames < 1 || frames > kMaxFrames) return "frame count out of range";
        in.at("start").at("coins").get<int>();
        in.at("start").at("sensitivity").get<int>();
        in.at("start").at("hint").get<bool>();
        // A headless recording has a phase from 0 up to but not including 1. A sound card's has -1
        // and must bring a clock tape instead.
        const double phase = in.at("start").at("clockPhase").get<double>();
        if (in.contains("clock")) {
            std::string why;
            // The bound grows with the run: 1000 frames allow 64064 moves.
            if (!RecordedClock::following(in["clock"], &why)) return why;
            // Two looks at the music a physics step, and one for each play, pause or resume.
            if (in["clock"]["moves"].size() > static_cast<size_t>(frames) * 64 + 64) return "the clock holds too many moves";
        } else if (!(phase >= 0 && phase < 1)) {
            return "the run was not played on a clock a replay can follow";
        }
        const auto& start = in.at("start");
        // The comparison is written as a negation so that a value that is not a number would fail
        // it too. Offset, music position and screen size may be absent; they are tested only when
        // present.
        if (start.contains("heardOffset") && !(std::fabs(start["heardOffset"].get<double>()) <= 1))
            return "the heard offset is out of range";
        if (start.contains("music") && !(start["music"].get<double>() >= 0 && start["music"].get<double>() < 1e9))
            return "the music's position is out of range";
        if (start.contains("screen")) {
            const int w = start["screen"].at(0).get<int>(), h = start["screen"].at(1).get<int>();
            if (w < 160 || h < 160 || w > 8192 || h > 8192) return "the screen size is out of range";
        }
        const double carry = in.at("start").at("stepCarry").get<double>();
        if (!(carry >= 0 && carry < 0.02)) return "the fixed-step carry is out of range";
        // Starting from -1 lets frame 0 come first. Each entry must then have a higher frame than
        // the one before, which applyFrame depends on as it walks the list once, forwards.
        long long prev = -1;
        for (const auto& d : in.at("dt")) {
            const long long f = d.at(0).get<long long>();
            const double dt = d.at(1).get<double>();
            if (f <= prev || f >= frames || !(dt > 0 && dt <= 0.25)) return "frame times out of order or range";
            prev = f;
        }
        // Later frames inherit the last step given, so the first frame needs one of its own.
        if (in.at("dt").empty() || in.at("dt")[0][0].get<long long>() != 0) return "no time step for the first frame";
        prev = -1;
        for (const auto& e : in.at("events")) {
            if (!e.is_array() || e.size() != 6) return "an input event is not [frame, held, x, y, keys, axis]";
            const long long f = e[0].get<long long>();
            if (f <= prev || f >= frames) return "input events out of order";
            prev = f;
            const double x = e[2].get<double>(), y = e[3].get<double>(), axis = e[5].get<double>();
            const int keys = e[4].get<int>();
            // Eight keys, one bit each, make 255 the highest value.
            if (!(std::fabs(x) < 1e6 && std::fabs(y) < 1e6 && std::fabs(axis) <= 1) || keys < 0 || keys > 255)
                return "an input event is out of range";
            e[1].get<int>();
        }
    } catch (const std::exception& e) {
        return std::string("malformed: ") + e.what();
    }
    return "";
}

// chooser_ reads the level and type out of run_, so run_ has to be initialised before it. The last
// argument makes the chooser go on to tap the level type rather than stop at its panel.
RunReplay::RunReplay(Engine& engine, ScriptedInput& input, Tapper& tapper, HeadlessOutput& clock, nlohmann::json run)
    : engine_(engine),
      input_(input),
      tapper_(tapper),
      clock_(clock),
      run_(std::move(run)),
      chooser_(engine, tapper, run_["level"].get<int>(), run_["type"].get<int>(), true) {
    frames_ = run_["inputs"]["frames"].get<long long>();
    // The input as the replay last left it: pointer up at 0,0, no keys, axis at rest. applyFrame
    // compares the next event with this to find what to press or release.
    held_ = nlohmann::json::array({0, 0.0, 0.0, 0, 0.0});
}

// The mixer points into tape_, so it is detached here, unless it follows some other clock by now.
RunReplay::~RunReplay() {
    if (Mixer* m = engine_.services().mixer; m && tape_ && m->recordedClock() == &*tape_) m->setRecordedClock(nullptr);
}

void RunReplay::beforeStart() {
    if (PreferenceStore* prefs = engine_.services().prefs)
    {
        prefs->SetInt("Sensitivity", run_["inputs"]["start"]["sensitivity"].get<int>());
        // The preference is the reverse of the recorded flag: a run that showed the hint stores 0,
        // one that did not stores 1.
        prefs->SetInt("ForFirstTimeHint", run_["inputs"]["start"]["hint"].get<bool>() ? 0 : 1);
    }
}

// Setting finished_ makes later afterFrame calls return at once, so a failure is reported one time
// even if frames still run before the game quits.
void RunReplay::fail(const std::string& why) {
    finished_ = true;
    exitCode_ = 1;
    Log::event({{"event", "replay_error"}, {"error", why}, {"frame", frame_}});
    engine_.Quit();
}

// Sets up the input and time step for a frame that is about to run. Call it once for each frame,
// in order from 0: an event is taken only on exactly its own frame, so one that was passed over
// would hold up all events after it.
void RunReplay::applyFrame(long long frame) {
    const auto& in = run_["inputs"];
    // With the entries [0, 0.016] and [2, 0.033], frames 0 and 1 run with 0.016 and frame 2
    // onwards with 0.033. No entry leaves dt_ as it was.
    while (nextDt_ < in["dt"].size() && in["dt"][nextDt_][0].get<long long>() <= frame)
        dt_ = static_cast<float>(in["dt"][nextDt_++][1].get<double>());
    if (nextEvent_ >= in["events"].size() || in["events"][nextEvent_][0].get<long long>() != frame) return;
    const auto& e = in["events"][nextEvent_++];
    const Vec2 pos{static_cast<float>(e[2].get<double>()), static_cast<float>(e[3].get<double>())};
    const bool held = e[1].get<int>() != 0, wasHeld = held_[0].get<int>() != 0;
    // A press or release carries its position with it, so a separate move is sent only when the
    // button's state is unchanged.
    if (held && !wasHeld) input_.pointerDown(pos);
    else if (!held && wasHeld) input_.pointerUp(pos);
    else if (pos.x != static_cast<float>(held_[1].get<double>()) || pos.y != static_cast<float>(held_[2].get<double>()))
        input_.pointerMove(pos);
    const int keys = e[4].get<int>(), before = held_[3].get<int>();
    // Only bits that differ from the last event send anything; a key held over several events is
    // pressed once.
    for (int k = 0; k <= static_cast<int>(Key::Tab); ++k) {
        const bool now = keys & (1 << k), then = before & (1 << k);
        if (now && !then) input_.keyDown(static_cast<Key>(k));
        if (!now && then) input_.keyUp(static_cast<Key>(k));
    }
    // The stick's part of the axis: what was seen less what the arrow keys add.
    const float fromKeys = ((keys >> static_cast<int>(Key::Right)) & 1) - ((keys >> static_cast<int>(Key::Left)) & 1);
    const float axis = static_cast<float>(e[5].get<double>());
    // With Right held and a recorded axis of 0.75, the stick gets 0.75 - 1 = -0.25. A change of
    // keys alone also calls for this, because the part the keys add has changed while the sum may
    // not have.
    if (axis != static_cast<float>(held_[4].get<double>()) || keys != before) input_.axis("Horizontal", axis - fromKeys);
    held_ = nlohmann::json::array({e[1], e[2], e[3], e[4], e[5]});
}

// The recorded device's time against the recorded frames' time. Ahead it may be (the frame loop
// caps a stalled frame's time step); behind, only by a few buffers late and a sound card's drift
// over any stretch, or the song was slowed down.
std::string RunReplay::clockPace() {
    // A run recorded on the headless clock has no tape, so there is no pace to judge.
    if (!tape_) return "";
    const double device = static_cast<double>(tape_->framesMoved()) / tape_->output().sampleRate;
    const double lead = device - frameSeconds_;
    // Adds the drift allowed so far, so a clock that loses no more than that rate keeps a mark
    // that does not fall. A lead of 0.30 s at 10 s and 0.10 s at 20 s is a drop of 0.20 s less ten
    // seconds' allowance.
    const double mark = lead + kClockBehindPerSecond * frameSeconds_;
    // Behind is measured from the highest mark so far, not from zero, so time gained early cannot
    // be spent on a slower stretch later. Raising the mark first keeps the difference below from
    // being negative.
    paceMark_ = std::max(paceMark_, mark);
    mostBehind_ = std::max(mostBehind_, paceMark_ - mark);
    mostAhead_ = std::max(mostAhead_, lead);
    char text[160];
    if (mark < paceMark_ - kClockBehindSeconds) {
        std::snprintf(text, sizeof text, "the song's clock fell behind the frames by %.2f s at %.1f s",
                      paceMark_ - mark, frameSeconds_);
        return text;
    }
    if (lead > kClockAheadSeconds) {
        std::snprintf(text, sizeof text, "the song's clock ran %.1f s ahead of the frames", lead);
        return text;
    }
    return "";
}

// Returns the time step for the next frame. Until the anchor that is the caller's own; from then
// on it is the recorded one, and the caller's again once the replay has ended.
float RunReplay::afterFrame(float defaultDt) {
    if (finished_) return defaultDt;
    GameManager* gm = GameManager::Instance();
    UIManager* ui = UIManager::Instance();
    if (!anchored_) {
        // An own song skips the level chooser. The import waits until the interface has started
        // and the game is in its Prepare state, and gives up after 180 seconds of engine time, as
        // the other waits before the anchor do.
        if (!ownSong_.empty() && !imported_) {
            // As the player chose it: from outside the game, into the browser's import.
            if (!ui || !ui->started || !gm || gm->gameState() != GameState::Prepare) {
                if (engine_.time() > 180) fail("the run never started");
                return defaultDt;
            }
            // Both flags are set before the call, so the import is tried once and the chooser
            // stays out of it.
            imported_ = chosen_ = true;
            if (!SongImporter::ImportFromOutside(ownSong_.string())) {
                fail("the scene has no song importer");
                return defaultDt;
            }
        }
        if (!chosen_) {
            switch (chooser_.step()) {
                case LevelChooser::Result::Started: chosen_ = true; break;
                case LevelChooser::Result::Failed: fail("cannot start the level: " + chooser_.error()); return defaultDt;
                default: break;
            }
            // Goes on as soon as the game is playing, even if the chooser has not yet reported the
            // start.
            if (!chosen_ && !(gm && gm->gameState() == GameState::Playing)) {
                if (engine_.time() > 180) fail("the run never started");
                return defaultDt;
            }
        }
        if (!gm || !ui || !RunRecorder::playStarts(*gm, *ui)) {
            if (engine_.time() > 180) fail("the run never started");
            return defaultDt;
        }
        anchored_ = true;
        const auto& start = run_["inputs"]["start"];
        // From here the recorded state is put back in the order frame 0 needs: it all has to be in
        // place before that frame runs, since the recorder read it at this same point.
        clock_.setPhase(start["clockPhase"].get<double>());
        engine_.setFixedStepCarry(start["stepCarry"].get<double>());
        if (Mixer* mixer = engine_.services().mixer) {
            // A run without a heard offset keeps the one the mixer has.
            mixer->setHeardOffsetSeconds(start.value("heardOffset", mixer->heardOffsetSeconds()));
            if (start.contains("music"))
                mixer->setPositionClipFrames(RunRecorder::musicChannel(), start["music"].get<double>());
            if (run_["inputs"].contains("clock")) {
                // check() has already accepted this clock, so no reason is asked for. tape_ must
                // stay in place while the mixer points at it.
                tape_ = RecordedClock::following(run_["inputs"]["clock"], nullptr);
                mixer->setRecordedClock(&*tape_);
            }
        }
        if (CoinManager* wallet = CoinManager::Instance()) {
            // The balance in memory and the stored one are set together so that they agree.
            wallet->Coins = run_["inputs"]["start"]["coins"].get<int>();
            if (PreferenceStore* prefs = engine_.services().prefs) prefs->SetInt("KESTO_COINS", wallet->Coins);
        }
        // Puts the input of frame 0 in place now, as the next frame to run is the first recorded
        // one.
        applyFrame(0);
        return dt_;
    }
    // Frame frame_ has run.
    furthest_ = std::max(furthest_, RunRecorder::distanceOf());
    // After this, frame_ is both the number of frames replayed and the index of the next one. A
    // replay that keeps step ends with it equal to the recorded count, as the recorder counts the
    // result frame too.
    ++frame_;
    // dt_ is still the step of the frame that just ran; applyFrame changes it only at the end of
    // this method.
    frameSeconds_ += dt_;
    if (std::string why = clockPace(); !why.empty()) {
        fail(why);
        return defaultDt;
    }
    // The result is what the replay reaches; the last recorded input holds for a while past the
    // recording's end (the result screen may come a frame or two apart), then it gives up.
    const bool ended = ui && ui->hasResult;
    // For a recording of 3000 frames this gives up at frame 3600 if no result has come. A result
    // on that very frame still counts.
    if (!ended && frame_ >= frames_ + kGraceFrames) {
        fail("the recording ended before the run did");
        return defaultDt;
    }
    if (ended) {
        finished_ = true;
        const UIManager::RunResult& r = ui->lastResult;
        nlohmann::json summary{{"event", "run_summary"}, {"replay", true}, {"level", run_["level"]}, {"type", r.type},
                    {"score", r.score}, {"best", r.best}, {"stars", r.stars}, {"distance", furthest_},
                    {"collected", r.collected}, {"total", r.total}, {"completed", r.completed}, {"frames", frame_},
                    {"recorded_frames", frames_}};
        // The widest gaps seen, not those at the end, and only for a run that brought a tape.
        if (tape_) summary["clock"] = {{"behind_s", mostBehind_}, {"ahead_s", mostAhead_}, {"calls", tape_->calls()}};
        Log::event(std::move(summary));
        engine_.Quit();
        return defaultDt;
    }
    // Reached only while the run goes on. Past the recorded end there is nothing left to apply, so
    // the last input and time step stay in force.
    applyFrame(frame_);
    return dt_;
}

}  // namespace zantiro
