/*
 * Imports a song on a background thread and holds the outcome for callers to poll. start() clears
 * the previous outcome and launches run(), which decodes the file, adds digest, tags and
 * fingerprint, then publishes a clip or an error text. Each start or cancel raises generation_,
 * and a worker holding an older number can no longer change the visible state. mutex_ guards that
 * state and the finished flags but not workers_, so start(), waitIdle() and destruction must not
 * overlap.
 */
#include "platform/audio/AudioImporter.h"

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/SongFileReaders.h"
#include "platform/files/Sha256.h"

namespace zantiro {

namespace {

TagReader* gTags = nullptr;
Fingerprinter* gFingerprints = nullptr;

}  // namespace

// The pointers are kept without ownership and read by workers without a lock, so set them before
// the first start() and keep both objects alive while imports run. Either may be null, which skips
// that step.
void AudioImporter::setReaders(TagReader* tags, Fingerprinter* fingerprints) {
    gTags = tags;
    gFingerprints = fingerprints;
}

AudioImporter::~AudioImporter() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;  // the progress callback sees this and cancels the decode
    }
    // The lock is released before joining, because workers need it to report progress and to
    // finish; holding it here would deadlock.
    for (Worker& w : workers_) w.thread.join();
}

void AudioImporter::start(const std::filesystem::path& file) {
    joinFinished();
    unsigned generation;
    {
        std::lock_guard lock(mutex_);
        generation = ++generation_;
        done_ = false;
        error_ = false;
        errorText_.clear();
        progress_ = 0;
        clip_.reset();
    }
    // The abandoned decode notices at its next progress report and ends on its own; its thread
    // is joined later, so start() never waits for it.
    auto finished = std::make_shared<bool>(false);
    // The thread gets its own copy of the path. The flag is shared, so it stays put when workers_
    // moves its entries.
    workers_.push_back({std::thread([this, file, generation, finished] { run(file, generation, finished); }), finished});
}

void AudioImporter::cancel() {
    std::lock_guard lock(mutex_);
    ++generation_;
    done_ = false;
    error_ = false;
    errorText_.clear();
    progress_ = 0;
    clip_.reset();
}

void AudioImporter::run(const std::filesystem::path& file, unsigned generation, const std::shared_ptr<bool>& finished) {
    DecodeOptions options;
    options.maxSeconds = kMaxSongSeconds;
    options.progress = [this, generation](float share) {
        std::lock_guard lock(mutex_);
        // Returning false makes the decoder give up, and its "cancelled" error is then dropped by
        // the generation check in run().
        if (generation != generation_) return false;
        progress_ = share;
        return true;
    };
    // Runs without the lock, since the progress callback takes it.
    DecodeResult result = AudioDecoder::decodeFile(file, options);
    if (result.ok()) {
        // The decoder's clip has no other owner yet: fill in what the file says about itself.
        auto clip = std::const_pointer_cast<AudioClip>(result.clip);
        clip->sourceDigest = Sha256::ofFile(file);
        SongTags tags = gTags ? gTags->read(file) : SongTags{};
        // An untagged "song.mp3" gets the title "song".
        clip->title = tags.title.empty() ? file.stem().string() : tags.title;
        clip->artist = tags.artist;
        if (gFingerprints) clip->fingerprint = gFingerprints->fingerprint(*clip);
    }
    std::lock_guard lock(mutex_);
    *finished = true;
    // Checked again because a cancel can arrive after the last progress report. The finished flag
    // is already set, so an abandoned worker can still be joined.
    if (generation != generation_) return;
    if (result.ok()) {
        clip_ = std::move(result.clip);
        progress_ = 1;
        done_ = true;
    } else {
        errorText_ = std::move(result.error);
        error_ = true;
    }
}

void AudioImporter::joinFinished() {
    for (size_t i = 0; i < workers_.size();) {
        bool finished;
        {
            std::lock_guard lock(mutex_);
            finished = *workers_[i].finished;
        }
        if (finished) {
            // The flag is set at the very end of run(), so this join is short. Erasing moves the
            // next worker into slot i, so i stays.
            workers_[i].thread.join();
            workers_.erase(workers_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

// Lets running imports complete and publish, unlike the destructor, which cancels them first.
// Clearing the list keeps a thread from being joined twice.
void AudioImporter::waitIdle() {
    for (Worker& w : workers_) w.thread.join();
    workers_.clear();
}

bool AudioImporter::done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

bool AudioImporter::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::string AudioImporter::errorText() const {
    std::lock_guard lock(mutex_);
    return errorText_;
}

float AudioImporter::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

// Null until an import succeeds. The caller shares ownership, so its clip survives a later start()
// or cancel().
ClipPtr AudioImporter::clip() const {
    std::lock_guard lock(mutex_);
    return clip_;
}

}  // namespace zantiro
