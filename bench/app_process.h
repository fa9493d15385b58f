#pragma once
// The built app as a child process, for the benchmarks that time it from the outside: its path, and one
// run timed from the spawn to the first output line containing a text.

#include <string>
#include <vector>

namespace Ostrevan::Bench {

/// The ostrevan executable the environment variable OSTREVAN_APP names, else the one the build made.
std::string AppPath();

struct AppRun {
    /// Seconds from the spawn to the watched line (when seen).
    double seconds = 0;
    bool sawLine = false;
    std::string output;
    double peakMegabytes = 0;
    /// The exit status, or -1 when the app did not exit normally.
    int exitStatus = -1;
};

/// Runs `app` with `args` (stderr discarded) until it exits, watching its output for `line`; throws
/// std::runtime_error when it cannot be started.
AppRun RunApp(const std::string& app, const std::vector<std::string>& args, const std::string& line);

}  // namespace Ostrevan::Bench
