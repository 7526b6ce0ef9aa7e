// Replays a submitted run with the game itself: the game binary, headless, as a child process
// with the run's replay file, bounded in memory, CPU and wall time, on a fixed number of worker
// slots. What the replay scored is what the run is worth.
#pragma once

#include <atomic>
#include <filesystem>
#include <semaphore>
#include <string>

#include <nlohmann/json.hpp>

namespace zantiro::board {

struct ReplayLimits {
    int workers = 4;                 // replays at once
    int maxWaiting = 256;            // replays queued for a slot before the service says busy
    double timeoutSeconds = 60;      // wall time of one replay
    long long memoryBytes = 2LL << 30;  // address space of one replay
};

struct ReplayOutcome {
    enum class Kind { Done, Busy, Failed } kind = Kind::Failed;
    long long score = 0;
    int stars = 0;
    double distance = 0;
    bool completed = false;
    std::string error;  // Failed: why (time-out, crash, no summary)
};

class Replayer {
public:
    Replayer(std::filesystem::path game, std::filesystem::path workDir, ReplayLimits limits);

    // Blocks for a slot and the replay. `replay` is the file the game's --replay reads.
    ReplayOutcome replay(const nlohmann::json& replay);
    // The version string the game binary reports (--version); "" when it cannot be run.
    std::string gameVersion() const;
    int running() const { return running_.load(); }

private:
    ReplayOutcome run(const std::filesystem::path& file, const std::filesystem::path& dataDir);

    std::filesystem::path game_, workDir_;
    ReplayLimits limits_;
    std::counting_semaphore<1024> slots_;
    std::atomic<int> waiting_{0}, running_{0};
    std::atomic<long long> counter_{0};
};

}  // namespace zantiro::board
