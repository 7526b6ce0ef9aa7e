#include "platform/rhythm/RhythmAnalyzer.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/Log.h"
#include "platform/rhythm/RhythmAnalysis.h"

namespace zantiro {

RhythmAnalyzer::~RhythmAnalyzer() { Worker::releaseAll(workers_); }

void RhythmAnalyzer::startAnalysis(ClipPtr clip, float initialLengthSeconds) {
    abandon();
    reapFinished();
    auto job = std::make_shared<Job>();
    current_ = job;
    const double chunk = initialLengthSeconds > 0 ? initialLengthSeconds : 5.0;
    workers_.emplace_back([job, clip = std::move(clip), chunk](WorkControl& work) {
        RhythmAnalysis::Control control;
        control.cancel = &work.cancelFlag();
        control.chunkSeconds = chunk;
        control.progress = [&job, &work](float f) {
            work.beat();
            // Rising only: a report never moves the bar back. Below 1 until the result is in, so
            // a reader never sees a full bar for an analysis that is not done.
            f = std::min(f, 0.999f);
            if (f > job->progress.load(std::memory_order_relaxed)) job->progress.store(f, std::memory_order_relaxed);
        };
        std::shared_ptr<const RhythmData> data;
        try {
            if (!clip) {
                data = std::make_shared<const RhythmData>(RhythmAnalysis::run(AudioClip{}));
            } else if (auto analysed = RhythmAnalysis::run(*clip, control)) {
                data = std::make_shared<const RhythmData>(std::move(*analysed));
            }
        } catch (const std::exception& e) {
            // Out of memory on a huge clip: report it and deliver empty tracks rather than
            // leaving the caller waiting for ever.
            Log::error(std::string("rhythm analysis failed: ") + e.what());
            data = std::make_shared<const RhythmData>(RhythmAnalysis::run(AudioClip{}));
        }
        if (data && !work.cancelled()) {
            job->result = std::move(data);
            job->done.store(true, std::memory_order_release);
        }
    });
}

void RhythmAnalyzer::abandon() {
    if (current_ && !workers_.empty()) workers_.back().cancel();
    current_.reset();
}

void RhythmAnalyzer::reapFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->finished()) it = workers_.erase(it);
        else ++it;
    }
}

bool RhythmAnalyzer::done() const { return current_ && current_->done.load(std::memory_order_acquire); }

float RhythmAnalyzer::progress() const {
    if (!current_) return 0.0f;
    return current_->done.load(std::memory_order_acquire) ? 1.0f : current_->progress.load(std::memory_order_relaxed);
}

std::shared_ptr<const RhythmData> RhythmAnalyzer::result() const {
    return done() ? current_->result : nullptr;
}

}  // namespace zantiro
