// The desktop game. Headless mode runs the runtime on the virtual clock and prints the engine log.

#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "app/options.h"
#include "platform/core/run_context.h"
#include "platform/device/device.h"
#include "state/device_files/device_file_tool.h"

namespace {

int Run(const Ostrevan::App::Options& options) {
    using namespace platform;
    core::RunOptions run;
    run.Loop.Clock = options.Headless ? core::ClockKind::Virtual : core::ClockKind::Real;
    run.Loop.StartUtc = std::chrono::time_point_cast<core::Duration>(std::chrono::system_clock::now());
    core::RunContext context(run);
    context.Log().SetEcho([](const core::LogEntry& e) {
        std::cout << (e.Level == core::LogLevel::Info ? "" : std::string(core::LevelName(e.Level)) + ": ")
                  << e.Text << '\n';
    });
    context.Exceptions().SetEcho([](const std::string& text) { std::cout << "Exception: " << text << '\n'; });

    auto& device = device::Device::Current();
    device.Files.SetDataFolder(options.DataDir.empty() ? device::Storage::DefaultDataFolder()
                                                       : options.DataDir);

    if (!options.Headless) {
        std::cerr << "ostrevan: the windowed app is not available yet; use --headless\n";
        return 2;
    }
    context.Log().Info("Ostrevan starting, data folder " + device.Files.DataFolder().string());
    context.Loop().RunFor(std::chrono::milliseconds(options.RunMs));
    context.Log().Info("Ostrevan stopping after " + std::to_string(options.RunMs) + " ms");
    std::cout.flush();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "devicefile") {
        const std::vector<std::string> toolArgs(args.begin() + 1, args.end());
        return Ostrevan::RunDeviceFileTool(toolArgs, std::cin, std::cout, std::cerr);
    }
    Ostrevan::App::Options options;
    try {
        options = Ostrevan::App::ParseOptions(args);
    } catch (const std::invalid_argument& e) {
        std::cerr << "ostrevan: " << e.what() << "\n\n" << Ostrevan::App::HelpText();
        return 2;
    }
    if (options.Help) {
        std::cout << Ostrevan::App::HelpText();
        return 0;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::cerr << "ostrevan: " << e.what() << '\n';
        return 1;
    }
}
