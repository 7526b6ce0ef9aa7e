/*
 * Measures how far a player's taps fall from a looping metronome click and stores the result as
 * the audio offset. Opening the panel clears the taps and starts the metronome on the next update;
 * each counted tap becomes a signed distance from the nearest click, and once enough are gathered
 * their median and spread decide whether the series is accepted. An accepted offset goes to the
 * preferences and to the mixer; a refused series leaves both as they were.
 */
#include "ui/CalibrationPanel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Platform.h"
#include "localisation/FillIn.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/NumberFormat.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selection.h"

namespace zantiro {

namespace {

// One beat of the metronome: the click at its start, silence to the next one.
ClipPtr beatLoop() {
    // Built on first use and shared afterwards. A click longer than a beat is cut, and without a
    // click the loop is silent but keeps its length.
    static ClipPtr loop = [] {
        ClipPtr click = ClipLibrary::synthesize("click");
        auto beat = std::make_shared<AudioClip>();
        beat->name = "calibration beat";
        beat->channels = 1;
        beat->sampleRate = click ? click->sampleRate : 44100;
        beat->samples.assign(static_cast<size_t>(std::llround(CalibrationPanel::kBeatSeconds * beat->sampleRate)), 0.0f);
        if (click)
            for (size_t i = 0; i < click->samples.size() && i < beat->samples.size(); ++i)
                beat->samples[i] = click->samples[i];
        return ClipPtr(beat);
    }();
    return loop;
}

// Quantile of sorted values, linear between neighbours.
double quantile(const std::vector<double>& sorted, double q) {
    // Needs at least one value, as size() - 1 would wrap on an empty list. For 10, 20, 30, 40 and
    // q 0.25 the position is 0.75, giving 17.5.
    const double pos = q * static_cast<double>(sorted.size() - 1);
    const size_t lo = static_cast<size_t>(std::floor(pos));
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (pos - static_cast<double>(lo));
}

}  // namespace

double CalibrationPanel::tapOffsetSeconds(double heardLoopSeconds) {
    // Nearest click: a tap just before one is early (negative), not a beat late.
    double phase = std::fmod(heardLoopSeconds, kBeatSeconds);
    // fmod keeps the sign of its input, so a negative time is first moved up into the beat. A
    // phase of 0.9 beats then becomes -0.1, while 0.3 stays.
    if (phase < 0) phase += kBeatSeconds;
    return phase >= kBeatSeconds / 2 ? phase - kBeatSeconds : phase;
}

CalibrationPanel::Result CalibrationPanel::evaluate(const std::vector<double>& offsetsSeconds) {
    Result r;
    if (static_cast<int>(offsetsSeconds.size()) < kTapsNeeded) {
        r.reason = "not enough taps";
        return r;
    }
    std::vector<double> ms;
    for (double s : offsetsSeconds) ms.push_back(s * 1000);
    std::sort(ms.begin(), ms.end());
    // The median keeps a few stray taps from shifting the offset much; the spread covers the
    // middle half of the taps, so outliers weigh little there too.
    const double median = quantile(ms, 0.5);
    r.spreadMs = quantile(ms, 0.75) - quantile(ms, 0.25);
    r.offsetMs = static_cast<int>(std::lround(median));
    // A refused result still carries the unclamped median, so accepted must be checked before
    // offsetMs is used.
    if (r.spreadMs > kMaxSpreadMs) {
        r.reason = "spread too wide";
        return r;
    }
    r.offsetMs = std::clamp(r.offsetMs, -kMaxOffsetMs, kMaxOffsetMs);
    r.accepted = true;
    return r;
}

// Clamping on read holds an out-of-range stored value to the limits evaluate() applies.
int CalibrationPanel::storedOffsetMs(PreferenceStore& prefs) {
    return std::clamp(prefs.GetInt("AudioOffsetMs", 0), -kMaxOffsetMs, kMaxOffsetMs);
}

void CalibrationPanel::Awake() {
    if (tapButton) tapButton->onClick.subscribe([this] { Tap(); }, this);
    if (restartButton) restartButton->onClick.subscribe([this] { StartOver(); }, this);
}

// The handlers capture this, so they must be removed before the panel goes.
void CalibrationPanel::OnDestroy() {
    if (tapButton) tapButton->onClick.unsubscribeOwner(this);
    if (restartButton) restartButton->onClick.unsubscribeOwner(this);
}

void CalibrationPanel::OnEnable() {
    StartOver();
    startPending_ = true;  // the metronome's own object wakes with this one: play from the next tick
    if (tapButton) Selection::SetSelected(&tapButton->gameObject());  // Space / Return / pad A tap
}

void CalibrationPanel::Update() {
    if (!startPending_) return;
    startPending_ = false;
    if (AudioSource* m = metronome.get()) {
        // The player asked to hear it: the sound switch does not silence the calibration.
        m->setMute(false);
        m->clip = beatLoop();
        m->loop = true;
        m->Play();
    }
}

void CalibrationPanel::OnDisable() {
    if (AudioSource* m = metronome.get()) m->Stop();
}

void CalibrationPanel::StartOver() {
    offsets_.clear();
    if (resultText) resultText->setText("");
    showCount();
}

double CalibrationPanel::heardLoopSeconds() const {
    AudioSource* m = metronome.get();
    if (!m) return 0;
    // What the player hears now with the output latency taken back, but not the stored offset:
    // that offset is what is being measured.
    const Mixer* mixer = Engine::current().services().mixer;
    return m->heardAt(Time::time()) + (mixer ? mixer->heardOffsetSeconds() : 0);
}

void CalibrationPanel::Tap() {
    AudioSource* m = metronome.get();
    // Without a running metronome there is no click to measure against, so the tap is not counted.
    if (!m || !m->isPlaying()) return;
    offsets_.push_back(tapOffsetSeconds(heardLoopSeconds()));
    showCount();
    if (static_cast<int>(offsets_.size()) < kTapsNeeded) return;

    const Result r = evaluate(offsets_);
    // The result text is left alone, unlike in StartOver(), so it stays readable while the next
    // tap begins a new series.
    offsets_.clear();
    showCount();
    if (!r.accepted) {
        if (resultText)
            resultText->setText(MultiLanguageText::Text("tapsuneven"));  // the spread in ms means nothing to a player
        Log::info("calibration refused: spread " + std::to_string(r.spreadMs) + " ms");
        return;
    }
    Prefs().SetInt("AudioOffsetMs", r.offsetMs);
    // The mixer takes seconds, so 35 ms becomes 0.035; setting it here applies the new offset
    // without reading the store again.
    if (Mixer* mixer = Engine::current().services().mixer) mixer->setHeardOffsetSeconds(r.offsetMs / 1000.0);
    const std::string ms = NumberFormat::current().signedInteger(r.offsetMs);
    if (resultText) resultText->setText(FillIn(MultiLanguageText::Text("offsetstored"), {ms}));
    Log::event({{"event", "calibration"}, {"offset_ms", r.offsetMs}, {"spread_ms", r.spreadMs}});
}

void CalibrationPanel::showCount() {
    if (countText)
        countText->setText(FillIn(MultiLanguageText::Text("tapcount"),
                                  {NumberFormat::current().integer(static_cast<long long>(offsets_.size())), NumberFormat::current().integer(kTapsNeeded)}));
}

}  // namespace zantiro
