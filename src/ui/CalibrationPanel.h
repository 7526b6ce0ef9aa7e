// The sound-timing calibration: a steady click at 100 BPM and a TAP control. Each tap is taken
// at the position of the click loop the player hears then (output latency taken back, the
// stored offset not), so its distance to the nearest click is how much later than the mixer's
// clock the sound reaches the ear. After kTapsNeeded taps the median is stored as
// "AudioOffsetMs", unless the taps are spread too widely to trust (the panel says so and the
// player starts over). The panel's object being shown starts the click; hiding it stops it.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class AudioSource;
class Button;
class Label;
class PreferenceStore;

class CalibrationPanel : public Component {
public:
    static constexpr double kBpm = 100;
    static constexpr double kBeatSeconds = 60.0 / kBpm;
    static constexpr int kTapsNeeded = 16;
    // Interquartile range of the taps' offsets beyond which the result is refused.
    static constexpr double kMaxSpreadMs = 80;
    static constexpr int kMaxOffsetMs = 300;

    struct Result {
        bool accepted = false;
        int offsetMs = 0;     // median, rounded; kept only when accepted
        double spreadMs = 0;  // interquartile range
        std::string reason;   // why it was refused
    };
    // Offsets (s) of taps from their nearest click, from the heard positions of the taps within
    // the click loop; the median and spread of them.
    static double tapOffsetSeconds(double heardLoopSeconds);
    static Result evaluate(const std::vector<double>& offsetsSeconds);
    // "AudioOffsetMs" as stored, kept within +-kMaxOffsetMs (0 when absent).
    static int storedOffsetMs(PreferenceStore& prefs);

    Ref<AudioSource> metronome;  // plays the click loop; its own channel, never muted
    Ref<Button> tapButton, restartButton;
    Ref<Label> countText, resultText;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // A tap now: at the heard position of the click loop.
    void Tap();
    void StartOver();
    const std::vector<double>& offsets() const { return offsets_; }

private:
    double heardLoopSeconds() const;
    void showCount();

    std::vector<double> offsets_;
    bool startPending_ = false;
};

}  // namespace zantiro
