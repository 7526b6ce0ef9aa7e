// The rhythm analyser component: analyses a clip into rhythm data (an onset track and a beat
// track) on a worker thread, while the main thread polls done() and progress() once a frame.
//
//   analyzer.startAnalysis(clip, 5);    // abandons any analysis in progress
//   while (!analyzer.done()) show(50 + int(analyzer.progress() * 50));
//   auto data = analyzer.result();
//
// All members are called from the main thread; done(), progress() and result() only read
// values the worker publishes atomically. An abandoned analysis stops at its next chunk and
// never touches the new one's state. The destructor stops every worker, waiting at most
// Worker::kReleaseSeconds for them.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Worker.h"
#include "platform/rhythm/RhythmData.h"

namespace zantiro {

class RhythmAnalyzer : public Component {
public:
    RhythmAnalyzer() = default;
    ~RhythmAnalyzer() override;

    // Starts analysing `clip` in the background. `initialLengthSeconds` is the length of audio
    // analysed before the first progress report, and between later reports and checks for
    // abandonment (5 s of audio takes a few milliseconds). A null or empty clip is done at
    // once with empty tracks.
    void startAnalysis(ClipPtr clip, float initialLengthSeconds = 5.0f);
    // Abandons the analysis in progress, if any; done() stays false until the next start.
    void abandon();

    bool done() const;
    // Fraction of the clip analysed, 0..1, rising; 1 once done.
    float progress() const;
    // The rhythm data once done(), else null.
    std::shared_ptr<const RhythmData> result() const;

    void OnDestroy() override { abandon(); }

private:
    struct Job {
        std::atomic<bool> done{false};
        std::atomic<float> progress{0.0f};
        std::shared_ptr<const RhythmData> result;  // written before done is set
    };

    void reapFinished();

    std::shared_ptr<Job> current_;
    std::vector<Worker> workers_;  // the current one (last) and abandoned ones still winding down
};

}  // namespace zantiro
