// Runs numbered pieces of work in forked worker processes. Each worker takes the next number
// from a counter they share until none are left and reports each piece's JSON over its own
// pipe, so a worker that crashes loses only the pieces it had not reported. Each process has
// its own copy of everything (Box2D's global counters included), so the work needs no locks.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct WorkerResults {
    std::vector<std::optional<nlohmann::json>> results;  // by number; empty where none came back
    std::string error;  // why some did not come back (a worker's exit status), if known
};

// work(i) for every i in [0, count), in up to `jobs` worker processes; with jobs <= 1, or when no
// process can be started, in this one. `stop` is asked between pieces: once it says yes no new
// piece starts, and the workers are sent SIGTERM when this process is interrupted by a signal.
WorkerResults RunInWorkers(int count, int jobs, const std::function<nlohmann::json(int)>& work,
                           const std::function<bool()>& stop);

}  // namespace app
