// A list of time-stamped features kept in ascending time order, with the window query the
// track builder relies on.
#pragma once

#include <algorithm>
#include <vector>

namespace zantiro {

template <class Feature>
class TimedTrack {
public:
    TimedTrack() = default;
    explicit TimedTrack(std::vector<Feature> features) : features_(std::move(features)) {
        std::stable_sort(features_.begin(), features_.end(), earlier);
    }

    // Keeps the order whatever order features arrive in; equal times keep arrival order.
    void add(const Feature& f) {
        auto at = std::upper_bound(features_.begin(), features_.end(), f, earlier);
        features_.insert(at, f);
    }

    // Appends every feature with start <= time < end, ascending.
    void getFeatures(std::vector<Feature>& out, float startSeconds, float endSeconds) const {
        if (!(startSeconds < endSeconds)) return;
        auto lo = std::lower_bound(features_.begin(), features_.end(), startSeconds,
                                   [](const Feature& f, float t) { return f.timeSeconds < t; });
        auto hi = std::lower_bound(lo, features_.end(), endSeconds,
                                   [](const Feature& f, float t) { return f.timeSeconds < t; });
        out.insert(out.end(), lo, hi);
    }

    const std::vector<Feature>& features() const { return features_; }
    size_t size() const { return features_.size(); }
    bool empty() const { return features_.empty(); }

private:
    static bool earlier(const Feature& a, const Feature& b) { return a.timeSeconds < b.timeSeconds; }

    std::vector<Feature> features_;
};

}  // namespace zantiro
