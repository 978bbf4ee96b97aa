/*
 * Spreads numbered pieces of work over forked processes and gathers their JSON by number. The
 * parent maps a shared counter, then forks workers that each get their own pipe. A worker draws
 * numbers and writes one line per result, while the parent polls the pipes, cuts the bytes back
 * into lines and stores each parsed value. Once every pipe has closed it reaps the workers and
 * turns a bad exit into the error text. With one job, or when nothing can be forked, the same work
 * runs in this process.
 */
#include "app/WorkerPool.h"

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace app {

namespace {

// A pipe may accept only part of the text, so each pass resumes at `done`: if 600 of 1000 bytes go
// out, the next write starts at byte 600.
bool WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A worker process: takes the next number from the shared counter until none are left and
// writes each result to its pipe as one line "number json".
[[noreturn]] void RunWorker(int count, const std::function<nlohmann::json(int)>& work,
                            const std::function<bool()>& stop, std::atomic<int>& next, int out) {
    // The atomic increment gives each number to one worker. With count 3 and two workers, the
    // numbers 3 and 4 are drawn too, and they end the loops.
    for (int i = next++; i < count && !stop(); i = next++) {
        nlohmann::json result = work(i);
        // A stop that arrives during a piece discards its result, so that entry stays empty.
        if (stop()) break;
        // dump() without indent escapes newlines inside strings, so the newline added here is the
        // only one in the record. _exit skips the exit handlers inherited from the parent.
        if (!WriteAll(out, std::to_string(i) + " " + result.dump() + "\n")) ::_exit(3);
    }
    ::_exit(0);
}

std::string DescribeStatus(int status) {
    if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status)) return "exited with code " + std::to_string(WEXITSTATUS(status));
    return "ended";
}

WorkerResults RunHere(int count, const std::function<nlohmann::json(int)>& work, const std::function<bool()>& stop) {
    WorkerResults out;
    out.results.resize(size_t(count));
    for (int i = 0; i < count && !stop(); ++i) out.results[size_t(i)] = work(i);
    return out;
}

}  // namespace

WorkerResults RunInWorkers(int count, int jobs, const std::function<nlohmann::json(int)>& work,
                           const std::function<bool()>& stop) {
    if (count <= 0) return {};
    jobs = std::min(jobs, count);
    if (jobs <= 1) return RunHere(count, work, stop);
    // An atomic that fell back on a lock could keep it in per-process memory, where it would not
    // exclude the other workers.
    static_assert(std::atomic<int>::is_always_lock_free);
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        engine::Log::Warning("no shared memory for worker processes (", std::strerror(errno), "); running in one");
        return RunHere(count, work, stop);
    }
    auto* next = new (shared) std::atomic<int>(0);
    std::fflush(nullptr);  // nothing buffered is written twice
    struct Worker {
        pid_t pid;
        int fd;
        std::string pending;
    };
    std::vector<Worker> workers;
    std::string startError;
    for (int j = 0; j < jobs; ++j) {
        int fds[2];
        if (::pipe(fds) != 0) {
            startError = std::strerror(errno);
            break;
        }
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            // Drops the read ends inherited from earlier forks. The parent closes each write end
            // before the next fork, so a worker holds the only one for its pipe and its exit gives
            // the parent end of file.
            for (auto& w : workers) ::close(w.fd);
            RunWorker(count, work, stop, *next, fds[1]);
        }
        ::close(fds[1]);
        if (pid < 0) {
            startError = std::strerror(errno);
            ::close(fds[0]);
            break;
        }
        workers.push_back({pid, fds[0], {}});
    }
    if (workers.empty()) {
        engine::Log::Warning("could not start a worker process (", startError, "); running in this one");
        ::munmap(shared, sizeof(std::atomic<int>));
        return RunHere(count, work, stop);
    }
    if (!startError.empty())
        engine::Log::Warning("started ", workers.size(), " of ", jobs, " worker processes (", startError, ")");

    WorkerResults out;
    out.results.resize(size_t(count));
    // For "12 [1,2]" the space is at 2, from_chars must consume both digits, and the rest is
    // parsed into results[12]. Malformed lines are skipped without throwing.
    auto take = [&](const std::string& line) {
        size_t space = line.find(' ');
        int index = -1;
        if (space == std::string::npos) return;
        auto [p, ec] = std::from_chars(line.data(), line.data() + space, index);
        if (ec != std::errc() || p != line.data() + space || index < 0 || index >= count) return;
        auto j = nlohmann::json::parse(line.substr(space + 1), nullptr, false);
        if (!j.is_discarded()) out.results[size_t(index)] = std::move(j);
    };
    std::vector<pollfd> polls;
    for (auto& w : workers) polls.push_back({w.fd, POLLIN, 0});
    size_t open = workers.size();
    char buf[65536];
    while (open > 0) {
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno != EINTR) break;
            // Stopped: the workers stop too (each cleans up after itself) before this returns.
            if (stop())
                for (auto& w : workers) ::kill(w.pid, SIGTERM);
            continue;
        }
        for (size_t k = 0; k < polls.size(); ++k) {
            if (polls[k].fd < 0 || !(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = ::read(polls[k].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(polls[k].fd);
                // poll ignores negative descriptors, so the entry can stay and index k still
                // matches workers[k].
                polls[k].fd = -1;
                --open;
                continue;
            }
            std::string& pending = workers[k].pending;
            pending.append(buf, size_t(n));
            // A read may end mid-line, so the remainder waits in `pending` for more bytes. If the
            // worker dies first, its unfinished line is never parsed.
            for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
                take(pending.substr(0, nl));
                pending.erase(0, nl + 1);
            }
        }
    }
    for (auto& p : polls)
        if (p.fd >= 0) ::close(p.fd);
    for (auto& w : workers) {
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // When several workers fail, the last one in start order supplies the message.
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) out.error = "a worker process " + DescribeStatus(status);
    }
    ::munmap(shared, sizeof(std::atomic<int>));
    return out;
}

}  // namespace app
