/*
 * Turns the command-line arguments into an Options value or throws std::invalid_argument with a
 * message for the user. ParseOptions walks the arguments once from left to right, with ParseSize
 * checking the one compound value. Rules about pairs of options are checked after the loop, so the
 * order in which they were given does not matter. When an option is repeated, the last value wins.
 */
#include "app/options.h"

#include <chrono>
#include <stdexcept>

namespace Ostrevan::App {
namespace {

// The game's clocks count nanoseconds in 64 bits; half their range leaves room for the time the run
// starts at, so the stop time never overflows.
constexpr long long MaxRunMs =
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds::max()).count() / 2;

// Far past any screen; it keeps a window's surface within what SDL can allocate.
constexpr int MaxSide = 16384;

/// "WxH" with both sides whole numbers from 1 to MaxSide, nothing else around them.
ScreenSize ParseSize(const std::string& text) {
    const auto bad = [&] {
        return std::invalid_argument("--size needs WIDTHxHEIGHT in pixels, each 1 to " +
                                     std::to_string(MaxSide) + " (like 1280x720), not '" + text + "'");
    };
    // The split is at the first lower-case x. "1280x720x3" therefore gives "1280" and "720x3", and
    // the second part is refused for its x.
    const auto x = text.find('x');
    if (x == std::string::npos) throw bad();
    const auto side = [&](const std::string& digits) {
        // Digits alone rule out signs and spaces, and the limit of five keeps the number at 99999
        // or less, so std::stoi below can neither fail nor overflow.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            throw bad();
        const int value = std::stoi(digits);
        if (value < 1 || value > MaxSide) throw bad();
        return value;
    };
    return {side(text.substr(0, x)), side(text.substr(x + 1))};
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    // Takes the argument after the option and moves the loop's own index onto it, so the loop does
    // not read it as an option. The value is not inspected: "--data-dir --headless" names a folder
    // called "--headless".
    auto value = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument beside --help still throws.
            o.Help = true;
        } else if (a == "--headless") {
            o.Headless = true;
        } else if (a == "--size") {
            o.Size = ParseSize(value(i));
        } else if (a == "--exit-after-first-frame") {
            o.ExitAfterFirstFrame = true;
        } else if (a == "--run-ms") {
            const std::string& v = value(i);
            // Counts the characters std::stoll consumed, which exposes trailing text: "12x" parses
            // as 12 but uses 2 of 3 characters. Text with no number, or one too large for long
            // long, throws and leaves ms at -1, which is refused below.
            std::size_t used = 0;
            long long ms = -1;
            try {
                ms = std::stoll(v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != v.size() || ms < 0)
                throw std::invalid_argument("--run-ms needs a non-negative number");
            // The limit works out at 9223372036854 / 2 = 4611686018427 ms.
            if (ms > MaxRunMs)
                throw std::invalid_argument("--run-ms is past the clock's range (at most " +
                                            std::to_string(MaxRunMs) + " ms)");
            o.RunMs = ms;
        } else if (a == "--data-dir") {
            o.DataDir = value(i);
        } else if (a == "--cloud-dir") {
            o.CloudDir = value(i);
        } else if (a == "--content-store") {
            o.ContentStore = value(i);
        } else if (a == "--script") {
            o.Script = value(i);
        } else {
            throw std::invalid_argument("unknown option " + a);
        }
    }
    // RunMs is 0 both when the option is absent and when it is given as 0, so "--run-ms 0" is
    // accepted beside a script.
    if (!o.Script.empty() && o.RunMs != 0)
        throw std::invalid_argument("--script and --run-ms do not go together: the script says how long");
    if (o.ExitAfterFirstFrame && o.Headless)
        throw std::invalid_argument(
            "--exit-after-first-frame needs the window: it does not go with --headless");
    if (o.ExitAfterFirstFrame && !o.Script.empty())
        throw std::invalid_argument("--exit-after-first-frame and --script do not go together");
    return o;
}

std::string HelpText() {
    return "Usage: ostrevan [options]\n"
           "       ostrevan devicefile dump PATH | devicefile write JSON PATH\n"
           "  (no options)          play in a window, on the real clock\n"
           "  --size WxH            the window's size in pixels (default 1280x720; resizable)\n"
           "  --headless            run without a window, on the virtual clock\n"
           "  --run-ms N            stop after N ms of game time (a window otherwise runs until closed)\n"
           "  --script FILE         play the script (see README) instead of --run-ms\n"
           "  --exit-after-first-frame  close the window once its first frame is shown\n"
           "  --data-dir DIR        the app's private data folder\n"
           "                        (default: $XDG_DATA_HOME/ostrevan or ~/.local/share/ostrevan)\n"
           "  --cloud-dir DIR       the embedded backend's folder\n"
           "  --content-store DIR   the content store to download locations from\n"
           "  --help                show this text\n";
}

}  // namespace Ostrevan::App
