/*
 * Starts the app with its standard output on a pipe and reads that pipe to its end, noting the
 * time when the watched text first appears. The child is reaped only afterwards, which yields its
 * exit status and peak memory along with the output.
 */
#include "bench/app_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#ifndef OSTREVAN_APP
#define OSTREVAN_APP ""
#endif

extern char** environ;

namespace Ostrevan::Bench {

std::string AppPath() {
    // A variable that is set but empty counts as unset.
    if (const char* fromEnvironment = std::getenv("OSTREVAN_APP"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return OSTREVAN_APP;
}

AppRun RunApp(const std::string& app, const std::vector<std::string>& args, const std::string& line) {
    using Clock = std::chrono::steady_clock;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<std::string> all = {app};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer into the strings of `all`, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    AppRun result;
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, app.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed right after this; while it stayed open, the read loop would
    // never see the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error("could not start " + app);
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        // Reading goes on after the line is seen, so the child cannot block on a full pipe.
        if (n <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
        // Searches everything received so far, since the text may be split between two reads.
        if (!result.sawLine && result.output.find(line) != std::string::npos) {
            result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            result.sawLine = true;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    result.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    // A child ended by a signal keeps the default of -1.
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

}  // namespace Ostrevan::Bench
