// Preloaded into the game by the durability check (LD_PRELOAD): counts the calls that make
// written data durable (fsync, fdatasync) and kills the process with SIGKILL as the call number
// $RIDGELINE_KILL_AT_SYNC begins. $RIDGELINE_SYNC_LOG, when set, gets one line per call.
// With $RIDGELINE_KILL_WRITES_UNDER=DIR (an absolute path without links) the writes and renames
// of files inside DIR count too (write, pwrite, pwrite64, rename), so a kill can also land while
// a file is being written or just before it takes its name.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The folder whose files' writes count, with a slash at the end; empty when none do.
const std::string& Under() {
    static const std::string dir = [] {
        const char* v = std::getenv("RIDGELINE_KILL_WRITES_UNDER");
        return v && *v ? std::string(v) + "/" : std::string();
    }();
    return dir;
}

bool PathUnder(const char* path) {
    if (Under().empty() || !path) return false;
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return false;
        full = std::string(cwd) + "/" + full;
    }
    return full.compare(0, Under().size(), Under()) == 0;
}

bool FileUnder(int fd) {
    if (Under().empty()) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char link[64], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = 0;
    return PathUnder(target);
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

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (FileUnder(fd)) AtSync("write");
    return real(fd, buf, n);
}

extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    static const auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (FileUnder(fd)) AtSync("pwrite");
    return real(fd, buf, n, at);
}

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
    static const auto real = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (FileUnder(fd)) AtSync("pwrite64");
    return real(fd, buf, n, at);
}

extern "C" int rename(const char* from, const char* to) {
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    if (PathUnder(to)) AtSync("rename");
    return real(from, to);
}
