#include "platform/audio/AudioImporter.h"

#include <unistd.h>

#include <mutex>
#include <thread>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/SongFileReaders.h"
#include "platform/files/FileOps.h"
#include "platform/files/Sha256.h"

namespace zantiro {

namespace {

TagReader* gTags = nullptr;
Fingerprinter* gFingerprints = nullptr;

}  // namespace

// One import's results, shared with its worker, which may outlive the importer.
struct AudioImporter::Job {
    std::string name;  // the file name, for error texts
    std::mutex mutex;
    bool done = false;
    bool error = false;
    std::string errorText;
    float progress = 0;
    ClipPtr clip;
};

// The pointers are kept without ownership and read by workers without a lock, so set them before
// the first start() and keep both objects alive while imports run. Either may be null, which skips
// that step.
void AudioImporter::setReaders(TagReader* tags, Fingerprinter* fingerprints) {
    gTags = tags;
    gFingerprints = fingerprints;
}

AudioImporter::~AudioImporter() { Worker::releaseAll(workers_); }

void AudioImporter::start(const std::filesystem::path& file) {
    cancel();
    reapFinished();
    auto job = std::make_shared<Job>();
    job->name = file.filename().empty() ? file.string() : file.filename().string();
    current_ = job;
    workers_.emplace_back([job, file, known = known_](WorkControl& control) {
        const std::string& name = job->name;
        auto keepGoing = [&control] {
            control.beat();
            return !control.cancelled();
        };
        // The bytes first: a song known by them needs only its first seconds decoded to start.
        const std::string digest = Sha256::ofFile(file, keepGoing);
        // The tag reader opens the file by name and would block on a pipe swapped in for it.
        std::string ignored;
        const int fd = openRegularFile(file, ignored);
        SongTags tags;
        if (fd >= 0) {
            ::close(fd);
            if (gTags && keepGoing()) tags = gTags->read(file);
        }
        std::vector<uint32_t> keptPrint;
        // With a fingerprinter, a song is known only with its print: the records and the boards
        // find the song by it.
        const bool knownSong = known && !digest.empty() && keepGoing() && known(digest, keptPrint) &&
                               (!gFingerprints || !keptPrint.empty());
        // The decoder's clip has no other owner yet: fill in what the file says about itself.
        auto describe = [&](const ClipPtr& decoded) {
            auto clip = std::const_pointer_cast<AudioClip>(decoded);
            clip->sourceDigest = digest;
            clip->title = tags.title.empty() ? file.stem().string() : tags.title;
            clip->artist = tags.artist;
            return clip;
        };
        bool handedOver = false;  // the clip is out, playing: its rest decodes whatever comes
        DecodeOptions options;
        options.maxSeconds = kMaxSongSeconds;
        options.progress = [&job, &control, &handedOver](float share) {
            control.beat();
            if (handedOver) return true;
            if (control.cancelled()) return false;
            std::lock_guard lock(job->mutex);
            job->progress = share;
            return true;
        };
        if (knownSong) {
            options.leadSeconds = kLeadSeconds;
            options.lead = [&](ClipPtr decoded) {
                describe(decoded)->fingerprint = keptPrint;
                std::lock_guard lock(job->mutex);
                if (job->done || job->error || control.cancelled()) return;  // given up on meanwhile
                job->clip = std::move(decoded);
                job->progress = 1;
                job->done = true;
                handedOver = true;
            };
        }
        DecodeResult result = AudioDecoder::decodeFile(file, options);
        // The clip's stream says how its rest went (the same bytes decoded whole before).
        if (handedOver) return;
        if (result.ok()) {
            auto clip = describe(result.clip);
            // Known bytes that cannot stream (not MP3) decode whole, but their print is kept.
            if (knownSong) clip->fingerprint = keptPrint;
            else if (gFingerprints && keepGoing()) clip->fingerprint = gFingerprints->fingerprint(*clip, keepGoing);
            if (control.cancelled()) result = {nullptr, name + ": cancelled"};
        }
        std::lock_guard lock(job->mutex);
        if (job->done || job->error) return;  // given up on by the watchdog
        if (result.ok()) {
            job->clip = std::move(result.clip);
            job->progress = 1;
            job->done = true;
        } else {
            job->errorText = std::move(result.error);
            job->error = true;
        }
    });
}

void AudioImporter::cancel() {
    if (!workers_.empty() && current_) workers_.back().cancel();
    current_.reset();
}

// A decode that stopped reporting progress is stuck in a library call (or a blocked read): the
// file is refused and the worker left to end, or not, on its own.
void AudioImporter::watch() const {
    if (!current_ || workers_.empty() || workers_.back().finished()) return;
    const Worker& w = workers_.back();
    const bool stalled = w.secondsSinceBeat() > limits_.stallSeconds;
    const bool late = w.secondsRunning() > limits_.deadlineSeconds;
    if (!stalled && !late) return;
    {
        std::lock_guard lock(current_->mutex);
        if (current_->done || current_->error) return;
        current_->error = true;
        current_->errorText =
            current_->name + ": " + (stalled ? "the decoder made no progress" : "decoding took too long") + " (a damaged file)";
    }
    // Known stuck: left behind now rather than waited for at quit.
    workers_.back().release(std::chrono::steady_clock::now());
}

void AudioImporter::reapFinished() {
    for (size_t i = 0; i < workers_.size();) {
        if (workers_[i].finished()) workers_.erase(workers_.begin() + static_cast<long>(i));
        else ++i;
    }
}

bool AudioImporter::waitIdle(double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    while (std::chrono::steady_clock::now() < until) {
        bool busy = false;
        for (const Worker& w : workers_) busy = busy || !w.finished();
        if (!busy) {
            workers_.clear();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

bool AudioImporter::done() const {
    watch();
    if (!current_) return false;
    std::lock_guard lock(current_->mutex);
    return current_->done;
}

bool AudioImporter::error() const {
    watch();
    if (!current_) return false;
    std::lock_guard lock(current_->mutex);
    return current_->error;
}

std::string AudioImporter::errorText() const {
    if (!current_) return {};
    std::lock_guard lock(current_->mutex);
    return current_->errorText;
}

float AudioImporter::progress() const {
    watch();
    if (!current_) return 0;
    std::lock_guard lock(current_->mutex);
    return current_->progress;
}

ClipPtr AudioImporter::clip() const {
    if (!current_) return nullptr;
    std::lock_guard lock(current_->mutex);
    return current_->clip;
}

}  // namespace zantiro
