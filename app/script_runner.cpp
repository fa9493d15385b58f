/*
 * Turns a text script into a list of steps and plays them in order against the running app. Parse
 * looks each command up in the Commands table, and the command's Shape decides how the rest of its
 * line is read into a Step. Run then calls the command's function for one step after another,
 * handing each the same Play, which carries the input driver, the output stream, the renderer and
 * the quit flag. Bad lines and failed steps both travel as ScriptFailure, and the file, line
 * number and command text are put in front of the reason where it is caught.
 */
#include "app/script_runner.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "platform/anim/skeleton_renderer.h"
#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "platform/input/input_system.h"
#include "platform/input/keyboard.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/portrait_canvas.h"
#include "shell/view_manager.h"

namespace Ostrevan::App {
namespace {

using platform::scene::GameObject;
using platform::scene::Vector2;

// A single wait longer than this is a typo rather than a plan (about eleven days of game time).
constexpr std::int64_t MaxWaitMs = 1'000'000'000;

/// A step that failed or a line that does not parse; the text is the reason.
struct ScriptFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// What a command takes after its name.
enum class Shape { Nothing, Ms, MsText, Path, PathDelta, PathPoint, PathText, Word, Text };

// Declared ahead because Command's function pointer names both types, while Step points back to a
// Command.
struct Step;
struct Play;

// One row of the Commands table. ParseArguments fills only the Step fields its shape calls for, so
// act may read just those: a PathText command gets path and text, while ms and delta keep their
// defaults.
struct Command {
    std::string_view name;
    Shape shape;
    void (*act)(Play&, const Step&);
};

struct Step {
    int line = 0;
    std::string source;
    // Points into the static Commands table, so it stays valid for the whole run; it is set in
    // every step that Parse returns.
    const Command* command = nullptr;
    std::string path;
    std::string text;
    std::int64_t ms = 0;
    // An offset from the object for `drag`, but an absolute world position for `place`.
    Vector2 delta;
};

// What the steps of one Run share. A new one is made for each run, and it refers to the runner's
// folder and stream rather than owning them.
struct Play {
    const std::filesystem::path& dataFolder;
    std::ostream& out;
    platform::ui::UiDriver driver;
    // Made at the first snapshot, so scripts that take none never open a font.
    std::unique_ptr<platform::render::Renderer> renderer;
    bool quit = false;
};

void Frame() {
    platform::core::RunContext::Current().Loop().RunFrame();
}

/// The object a pointer or keyboard command acts on: it must exist and be active.
GameObject& ActiveObject(const std::string& path) {
    // The lookup finds inactive objects too, so a hidden object is reported as inactive and not as
    // missing.
    GameObject* object = GameObject::Find(path, true);
    if (!object) throw ScriptFailure("no object at " + path);
    if (!object->ActiveInHierarchy()) throw ScriptFailure(path + " is inactive");
    return *object;
}

Vector2 ScreenPosition(const std::string& path) {
    try {
        return platform::ui::UiDriver::ScreenPosition(ActiveObject(path));
    } catch (const platform::core::Exception& e) {
        // Run turns only ScriptFailure into a reported failure, so the platform's exception is
        // converted here to keep its message and gain a line number.
        throw ScriptFailure(e.what());
    }
}

// ---- keys ----

struct Key {
    std::string_view name;
    // Held keys feed an axis for one frame; the others go through the keyboard source.
    std::string_view axis;
    float value;
    // Null marks a key that drives an axis; PressKey chooses between its two ways of feeding input
    // by this.
    void (platform::input::Keyboard::*feed)();
};

constexpr std::array Keys{
    Key{"Backspace", {}, 0, &platform::input::Keyboard::Backspace},
    Key{"Enter", {}, 0, &platform::input::Keyboard::Submit},
    Key{"Left", "Horizontal", -1, nullptr},
    Key{"Right", "Horizontal", 1, nullptr},
    Key{"Up", "Vertical", 1, nullptr},
    Key{"Down", "Vertical", -1, nullptr},
};

const Key* FindKey(std::string_view name) {
    const auto* key = std::find_if(Keys.begin(), Keys.end(), [&](const Key& k) { return k.name == name; });
    return key == Keys.end() ? nullptr : key;
}

// ---- what is shown ----

std::string NameOf(const GameObject* view) {
    // `expect-view none` therefore holds when no view is shown.
    return view ? view->Name() : "none";
}

const GameObject* LandscapeView() {
    const ViewManager* navigator = ViewManager::Instance();
    return navigator ? navigator->ActiveView() : nullptr;
}

/// The portrait canvas's view while it is open, else null.
const GameObject* PortraitView() {
    const PortraitCanvas* canvas = PortraitCanvas::Instance();
    return canvas && PortraitCanvas::IsOpen() ? canvas->ActiveView() : nullptr;
}

// ---- the commands ----

void Wait(Play&, const Step& step) {
    platform::core::RunContext::Current().Loop().RunFor(std::chrono::milliseconds(step.ms));
}

void WaitLog(Play&, const Step& step) {
    auto& context = platform::core::RunContext::Current();
    const auto& log = context.Log();
    // The search covers lines logged before this step as well, so a text that is already in the
    // log satisfies the wait.
    if (!context.Loop().RunUntil([&] { return log.Contains(step.text); }, std::chrono::milliseconds(step.ms)))
        throw ScriptFailure("no log line contains it after " + std::to_string(step.ms) + " ms");
}

void Click(Play& play, const Step& step) {
    play.driver.ClickAt(ScreenPosition(step.path));
}

void Drag(Play& play, const Step& step) {
    const Vector2 from = ScreenPosition(step.path);
    // The end point is the start plus the offset: from (100, 200), `120 -40` ends at (220, 160).
    // The start is read once, so the object moving during the drag does not shift the end.
    play.driver.DragAt(from, Vector2{from.x + step.delta.x, from.y + step.delta.y});
}

void Place(Play&, const Step& step) {
    auto& transform = ActiveObject(step.path).GetTransform();
    const platform::scene::Vector3 at = transform.Position();
    // The script gives only X and Y, so the depth is carried over: an object at (1, 2, 7) placed
    // at `5 6` ends at (5, 6, 7).
    transform.SetPosition({step.delta.x, step.delta.y, at.z});
}

void Type(Play& play, const Step& step) {
    // The click has to come first: Type is given no target, so the click is what directs the text
    // to this object.
    play.driver.ClickAt(ScreenPosition(step.path));
    play.driver.Type(step.text);
}

void PressKey(Play&, const Step& step) {
    // Dereferenced unchecked because ParseArguments has already rejected names that FindKey does
    // not know.
    const Key& key = *FindKey(step.text);
    if (key.feed) {
        (platform::input::Keyboard::Current().*key.feed)();
        Frame();
        return;
    }
    auto& input = platform::input::InputSystem::Current();
    input.SetAxisRaw(key.axis, key.value);
    Frame();
    // The axis keeps its value until it is set again, so it is released after one frame; otherwise
    // `key Left` would still steer during later steps.
    input.SetAxisRaw(key.axis, 0);
}

void ExpectView(Play&, const Step& step) {
    const GameObject* portrait = PortraitView();
    // An open portrait view hides the landscape one from this check; the landscape view counts
    // only when there is no portrait view.
    const std::string shown = NameOf(portrait ? portrait : LandscapeView());
    if (shown != step.text) throw ScriptFailure("shown is " + shown);
}

void ExpectText(Play&, const Step& step) {
    const auto* label = ActiveObject(step.path).GetComponent<platform::ui::Text>();
    if (!label) throw ScriptFailure("no text at " + step.path);
    // The match is exact, but the script line was trimmed, so a label that ends in blanks cannot
    // be matched.
    if (label->GetText() != step.text) throw ScriptFailure("shows \"" + label->GetText() + "\"");
}

void ExpectAnimation(Play&, const Step& step) {
    auto* skeleton = ActiveObject(step.path).GetComponent<platform::anim::SkeletonRenderer>();
    if (!skeleton) throw ScriptFailure("no skeleton at " + step.path);
    const platform::anim::AnimationState& state = skeleton->GetAnimationState();
    std::string playing;
    for (std::size_t track = 0; track < state.TrackCount(); ++track) {
        const auto entry = state.GetCurrent(static_cast<int>(track));
        // Tracks can have gaps: with animations on tracks 0 and 2, track 1 has nothing to compare
        // or to list.
        if (!entry || entry->IsEmptyAnimation()) continue;
        if (entry->AnimationName() == step.text) return;
        playing += (playing.empty() ? "" : ", ") + entry->AnimationName();
    }
    throw ScriptFailure("plays " + (playing.empty() ? std::string("nothing") : playing));
}

void ExpectLog(Play&, const Step& step) {
    if (!platform::core::RunContext::Current().Log().Contains(step.text))
        throw ScriptFailure("no log line contains it");
}

void ExpectFile(Play& play, const Step& step) {
    std::error_code error;
    // With the error code, a lookup that fails counts as a missing file instead of throwing a type
    // that Run does not catch.
    if (!std::filesystem::exists(play.dataFolder / step.text, error))
        throw ScriptFailure("no file at " + (play.dataFolder / step.text).string());
}

void DumpViews(Play& play, const Step&) {
    play.out << "landscape: " << NameOf(LandscapeView()) << '\n';
    // "closed" means the portrait canvas is not open, while "none" means it is open without a
    // view.
    play.out << "portrait: " << (PortraitCanvas::IsOpen() ? NameOf(PortraitView()) : "closed") << '\n';
    play.out.flush();
}

void Snapshot(Play& play, const Step& step) {
    if (!play.renderer) play.renderer = std::make_unique<platform::render::Renderer>();
    play.renderer->Draw();
    if (!play.renderer->WritePng(step.text)) throw ScriptFailure("cannot write " + step.text);
}

void LoadScene(Play&, const Step& step) {
    if (!platform::scene::SceneManager::HasScene(step.text)) throw ScriptFailure("no scene " + step.text);
    // The switch waits for the end of the frame, so a script needs a step that runs frames, such
    // as `wait`, before it uses the new scene's objects.
    platform::scene::SceneManager::LoadScene(step.text);
}

void Quit(Play& play, const Step&) {
    play.quit = true;
}

// Names match exactly, so `Wait` is an unknown command. A new row needs a shape that fills every
// field its function reads.
constexpr std::array Commands{
    Command{"wait", Shape::Ms, &Wait},
    Command{"wait-log", Shape::MsText, &WaitLog},
    Command{"click", Shape::Path, &Click},
    Command{"drag", Shape::PathDelta, &Drag},
    Command{"place", Shape::PathPoint, &Place},
    Command{"type", Shape::PathText, &Type},
    Command{"key", Shape::Word, &PressKey},
    Command{"expect-view", Shape::Word, &ExpectView},
    Command{"expect-text", Shape::PathText, &ExpectText},
    Command{"expect-animation", Shape::PathText, &ExpectAnimation},
    Command{"expect-log", Shape::Text, &ExpectLog},
    Command{"expect-file", Shape::Text, &ExpectFile},
    Command{"snapshot", Shape::Text, &Snapshot},
    Command{"dump-views", Shape::Nothing, &DumpViews},
    Command{"load-scene", Shape::Word, &LoadScene},
    Command{"quit", Shape::Nothing, &Quit},
};

// ---- parsing ----

constexpr std::string_view Blanks = " \t\r";

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(Blanks);
    // Without this, an all-blank line would pass npos to substr, which throws.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(Blanks) - first + 1);
}

/// Splits off the first word of `rest` (which is left trimmed).
std::string_view NextWord(std::string_view& rest) {
    // `rest` must come in trimmed, since a leading blank would give an empty word. For "500  Dlc
    // ready" the word is "500" and "Dlc ready" remains, with its inner spacing kept.
    const auto end = rest.find_first_of(Blanks);
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : Trim(rest.substr(end));
    return word;
}

std::int64_t ParseMs(std::string_view word) {
    std::int64_t ms = -1;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), ms);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // `10ms`. An empty word sets the error, and `-5` parses but falls below zero.
    if (error != std::errc{} || end != word.data() + word.size() || ms < 0 || ms > MaxWaitMs)
        throw ScriptFailure("needs a number of milliseconds from 0 to " + std::to_string(MaxWaitMs));
    return ms;
}

float ParseNumber(std::string_view word, const char* unit) {
    // strtof needs a terminating null, which a view into the middle of a line does not have.
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    // strtof accepts "nan" and "inf" as numbers, hence the finite check; comparing the end rejects
    // `4x`.
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(value))
        throw ScriptFailure(std::string("needs X and Y in ") + unit);
    return value;
}

std::string RequireWord(std::string_view& rest, std::string_view what) {
    const std::string_view word = NextWord(rest);
    if (word.empty()) throw ScriptFailure("needs " + std::string(what));
    // Copied because the view points into Parse's line buffer, which the next line overwrites.
    return std::string(word);
}

void ParseArguments(Step& step, std::string_view rest) {
    switch (step.command->shape) {
        case Shape::Nothing:
            break;
        case Shape::Ms:
            step.ms = ParseMs(NextWord(rest));
            break;
        case Shape::MsText:
            step.ms = ParseMs(NextWord(rest));
            step.text = std::string(rest);
            if (step.text.empty()) throw ScriptFailure("needs text");
            rest = {};
            break;
        case Shape::Path:
            step.path = RequireWord(rest, "an object path");
            break;
        case Shape::PathDelta:
        case Shape::PathPoint: {
            step.path = RequireWord(rest, "an object path");
            const char* unit = step.command->shape == Shape::PathDelta ? "pixels" : "world units";
            // X is read in a statement of its own because each call takes a word off `rest`, so
            // the order decides which number is which.
            const float x = ParseNumber(NextWord(rest), unit);
            step.delta = Vector2{x, ParseNumber(NextWord(rest), unit)};
            break;
        }
        case Shape::PathText:
            step.path = RequireWord(rest, "an object path");
            step.text = std::string(rest);
            if (step.text.empty()) throw ScriptFailure("needs text to type");
            rest = {};
            break;
        case Shape::Word:
            step.text = RequireWord(rest, "a name");
            break;
        case Shape::Text:
            step.text = std::string(rest);
            if (step.text.empty()) throw ScriptFailure("needs text");
            rest = {};
            break;
    }
    // Shapes that take free text have emptied `rest` by now, so what remains is surplus: `wait 10
    // 20` leaves "20".
    if (!rest.empty()) throw ScriptFailure("unexpected '" + std::string(rest) + "'");
    if (step.command->act == &PressKey && !FindKey(step.text)) throw ScriptFailure("unknown key");
    // Joining an absolute path to the data folder would discard the folder, and expect-file would
    // look outside it.
    if (step.command->act == &ExpectFile && std::filesystem::path(step.text).is_absolute())
        throw ScriptFailure("the path must be relative to the data folder");
}

/// Every step of the script; throws ScriptFailure naming the first bad line.
std::vector<Step> Parse(std::istream& script, const std::string& name) {
    std::vector<Step> steps;
    std::string text;
    // The count includes blank and comment lines, so reported numbers match those of the script
    // file.
    for (int number = 1; std::getline(script, text); ++number) {
        std::string_view rest = Trim(text);
        // `#` marks a comment only at the start of a line; in `expect-log #3` it belongs to the
        // text.
        if (rest.empty() || rest.front() == '#') continue;
        Step step;
        step.line = number;
        step.source = std::string(rest);
        const std::string_view word = NextWord(rest);
        const auto* command =
            std::find_if(Commands.begin(), Commands.end(), [&](const Command& c) { return c.name == word; });
        try {
            if (command == Commands.end()) throw ScriptFailure("unknown command");
            step.command = command;
            ParseArguments(step, rest);
        } catch (const ScriptFailure& e) {
            throw ScriptFailure(name + ":" + std::to_string(number) + ": " + step.source + ": " + e.what());
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

}  // namespace

// The stream and the mouse are kept by reference and pointer, so both must outlive the runner.
ScriptRunner::ScriptRunner(std::filesystem::path dataFolder, std::ostream& out,
                           platform::ui::IMouseFeed* mouse)
    : dataFolder(std::move(dataFolder)), out(out), mouse(mouse) {}

int ScriptRunner::Run(std::istream& script, std::string_view name) {
    // Cleared first, so a run that passes does not leave the previous run's failure behind.
    failure.clear();
    const std::string file(name);
    std::vector<Step> steps;
    try {
        steps = Parse(script, file);
    } catch (const ScriptFailure& e) {
        failure = e.what();
        return 1;
    }
    Play play{dataFolder, out, {}, nullptr, false};
    if (mouse) play.driver.UseMouse(*mouse);
    for (const Step& step : steps) {
        try {
            // A command reports trouble by throwing ScriptFailure; other exceptions pass through
            // to the caller without a line number.
            step.command->act(play, step);
        } catch (const ScriptFailure& e) {
            failure = file + ":" + std::to_string(step.line) + ": " + step.source + ": " + e.what();
            return 1;
        }
        if (play.quit) break;
    }
    return 0;
}

int ScriptRunner::RunFile(const std::filesystem::path& file) {
    std::error_code error;
    std::ifstream in;
    // A folder opens as a stream that reads nothing, which would pass as an empty script.
    if (std::filesystem::is_regular_file(file, error)) in.open(file);
    if (!in.is_open()) {
        failure = file.string() + ": cannot be read";
        return 1;
    }
    return Run(in, file.filename().string());
}

}  // namespace Ostrevan::App
