// Preloaded into the game by the durability check (LD_PRELOAD): counts the calls that make
// written data durable (fsync, fdatasync) and kills the process with SIGKILL as the call number
// $RIDGELINE_KILL_AT_SYNC begins. $RIDGELINE_SYNC_LOG, when set, gets one line per call.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<long> calls{0};

long KillAt() {
    static const long at = [] {
        const char* v = std::getenv("RIDGELINE_KILL_AT_SYNC");
        return v ? std::atol(v) : 0L;
    }();
    return at;
}

int LogFd() {
    static const int fd = [] {
        const char* v = std::getenv("RIDGELINE_SYNC_LOG");
        return v && *v ? open(v, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    return fd;
}

void AtSync(const char* what) {
    const long n = ++calls;
    if (const int fd = LogFd(); fd >= 0) {
        char line[64];
        const int len = std::snprintf(line, sizeof line, "%ld %s\n", n, what);
        if (len > 0 && write(fd, line, size_t(len)) < 0) {
        }
    }
    if (n == KillAt()) kill(getpid(), SIGKILL);
}

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto real = Next<int (*)(int)>("fsync");
    AtSync("fsync");
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = Next<int (*)(int)>("fdatasync");
    AtSync("fdatasync");
    return real(fd);
}
