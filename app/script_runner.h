#pragma once
// ScriptRunner: plays a script of commands against the running app, on the run's main loop, for
// end-to-end checks. One command a line; `#` starts a comment; blank lines are ignored. The whole script
// is parsed before anything runs, so a malformed line fails without playing half the script.
//
// `snapshot FILE.png` draws the shown scene (platform/render) and writes it as PNG at FILE, relative to the
// working folder.
//
// `wait-log MS TEXT` advances the main loop until some engine log line contains TEXT, failing once MS ms
// have passed without one.
//
// `expect-text PATH TEXT` holds when the active object at PATH shows exactly TEXT (the rest of the line).
//
// `load-scene NAME` switches to a registered scene at the end of the frame (the scenes that start with a
// developer screen, "CubEditorScene", "CubTestScene", "CubHubScene", "LevelCompleteScene", and
// "IntroScene", "AuthModalScene" and "AccountViewOrigScene" for the older account screens); a name no
// scene is registered under fails.
//
// Run returns 0 when every expectation held and 1 at the first failure (an unknown command, a malformed
// argument, a path naming no object or an inactive one, an expectation that did not hold), which it
// describes as "FILE:LINE: COMMAND LINE: reason" in Failure(). `quit` stops the script there.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace platform::ui {
class IMouseFeed;
}

namespace Ostrevan::App {

class ScriptRunner {
public:
    /// `expect-file` paths are relative to `dataFolder`; `dump-views` prints to `out`. Clicks and drags
    /// go through `mouse` when given (the desktop window), else straight into the input layer.
    ScriptRunner(std::filesystem::path dataFolder, std::ostream& out,
                 platform::ui::IMouseFeed* mouse = nullptr);

    /// Plays the script; `name` is the file name failures start with.
    int Run(std::istream& script, std::string_view name);
    int RunFile(const std::filesystem::path& file);

    /// The failure of the last run, or empty when it passed.
    const std::string& Failure() const { return failure; }

private:
    std::filesystem::path dataFolder;
    std::ostream& out;
    platform::ui::IMouseFeed* mouse;
    std::string failure;
};

}  // namespace Ostrevan::App
