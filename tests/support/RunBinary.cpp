/*
 * Starts a program as a child process, waits for it to end and returns its exit code with what it
 * printed. RunGame only puts the game binary's path in front of the arguments; RunProgram does the
 * work. Output goes to a file in a temporary folder and is read back after the wait, so a
 * talkative child can't stall on a full pipe.
 */
#include "support/RunBinary.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "support/TempDir.h"

extern char** environ;

namespace testsupport {

RunResult RunGame(const std::vector<std::string>& args) {
    std::vector<std::string> all{RIDGELINE_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(all);
}

RunResult RunProgram(const std::vector<std::string>& command, const std::vector<std::string>& env) {
    RunResult r;
    TempDir tmp;
    std::string outFile = tmp.File("output.txt");
    std::vector<std::string> all = command;
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open of descriptor 1: stderr becomes a copy of the file, so both streams
    // share one write position.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> envStrings = env;
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    auto overridden = [&](std::string_view entry) {
        for (auto& e : envStrings) {
            size_t eq = e.find('=');
            // Compares names up to and including '=', so "PATH=x" replaces "PATH=/bin" but leaves
            // "PATHS=y" alone.
            if (entry.substr(0, eq + 1) == std::string_view(e).substr(0, eq + 1)) return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) envp.push_back(*e);
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&fa);
        r.output = "cannot start " + all[0];
        return r;
    }
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 11 gives 139, as in a shell.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(outFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.output = ss.str();
    return r;
}

}  // namespace testsupport
