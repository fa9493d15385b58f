// The desktop game. It runs the real start-up against the embedded backend (a server in the cloud folder,
// with the game's server side) and the content store, and prints the engine log as it is written. By
// default it plays in a window on the real clock until the window is closed; headless mode runs on the
// virtual clock for a set time. Either plays a script instead when given one.

#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "app/options.h"
#include "app/script_runner.h"
#include "backend/auth.h"
#include "backend/global.h"
#include "backend/server/backend_server.h"
#include "platform/cloud/app.h"
#include "platform/content/asset_catalog.h"
#include "platform/content/content_delivery.h"
#include "platform/core/run_context.h"
#include "platform/device/device.h"
#include "platform/input/screen.h"
#include "platform/media/mixer_output.h"
#include "platform/scene/scene_manager.h"
#include "platform/window/window.h"
#include "scenes/scenes.h"
#include "state/cub_store.h"
#include "state/device_file.h"
#include "state/device_files/device_file_tool.h"
#include "state/sys_config.h"

namespace {

constexpr Ostrevan::App::ScreenSize DefaultWindowSize{1280, 720};

/// What the window mode adds to a run: the window (presenting, and feeding input), made before the game
/// starts so a machine without a display is told at once.
struct WindowServices {
    platform::window::Window window;

    WindowServices(platform::core::RunContext& context, const Ostrevan::App::Options& options)
        : window(context, {"Ostrevan",
                           {options.Size.value_or(DefaultWindowSize).Width,
                            options.Size.value_or(DefaultWindowSize).Height}}) {
        // Before any scene is built, so every source's first play is heard; a device that cannot open
        // leaves the run silent with its timing unchanged.
        platform::media::InstallMixerOutput();
    }
};

int Run(const Ostrevan::App::Options& options) {
    using namespace platform;
    core::RunOptions run;
    // A script's waits are game time, exact in the window too: however long a frame takes to build or
    // present, the script sees the same frames as it does headless.
    run.Loop.Clock =
        options.Headless || !options.Script.empty() ? core::ClockKind::Virtual : core::ClockKind::Real;
    run.Loop.StartUtc = std::chrono::time_point_cast<core::Duration>(std::chrono::system_clock::now());
    core::RunContext context(run);
    // Each line is flushed as it is written, so a reader of the output sees the run as it happens.
    context.Log().SetEcho([](const core::LogEntry& e) {
        std::cout << (e.Level == core::LogLevel::Info ? "" : std::string(core::LevelName(e.Level)) + ": ")
                  << e.Text << std::endl;
    });
    context.Exceptions().SetEcho(
        [](const std::string& text) { std::cout << "Exception: " << text << std::endl; });

    auto& device = device::Device::Current();
    device.Files.SetDataFolder(options.DataDir.empty() ? device::Storage::DefaultDataFolder()
                                                       : options.DataDir);

    std::unique_ptr<WindowServices> windowed;
    if (options.Headless) {
        if (options.Size) input::Screen::SetResolution(options.Size->Width, options.Size->Height);
    } else {
        try {
            windowed = std::make_unique<WindowServices>(context, options);
        } catch (const window::NoDisplay& e) {
            std::cerr << "ostrevan: no display available (use --headless): " << e.what() << '\n';
            return 1;
        }
    }
    const std::filesystem::path dataFolder = device.Files.DataFolder();
    context.Log().Info("Ostrevan starting, data folder " + dataFolder.string());
    // Saves cut short by a kill leave their temporary files; none is in use before the game starts.
    Ostrevan::DeviceFiles::RemoveStaleTemporaries(
        {Ostrevan::CubStore::cubsFilename, Ostrevan::SysConfig::configFilename});

    // The embedded backend: its server keeps its folder apart from the app's data folder.
    cloud::ServerSettings server;
    server.Folder =
        options.CloudDir.empty() ? cloud::ServerSettings::DefaultFolderBeside(dataFolder) : options.CloudDir;
    cloud::ClientSettings client;
    client.DataFolder = dataFolder;
    client.ProjectId = server.ProjectId;
    // The embedded backend is a production project, so no staff domain applies; its one mailing list is
    // the one the game's newsletter choice joins, and the legal pages live on the game's site.
    static constexpr const char* NewsletterListId = "ostrevan-newsletter";
    cloud::CloudHost::Current().Start(server, client, [](cloud::Server& s) {
        Ostrevan::Server::Install(s, Ostrevan::Server::BackendSettings{"", NewsletterListId});
    });
    Ostrevan::Auth::SetSettings({NewsletterListId, "", "https://www.ostrevan.example"});

    // Downloadable locations come from the content store; only the built-in assets are on the device
    // from the start.
    if (!options.ContentStore.empty()) content::ContentDelivery::Current().SetStorePath(options.ContentStore);
    Ostrevan::Scenes::LoadBuiltinAssets();
    // The built-in sounds' files are made into the store with it; an installed audio output (the window's
    // mixer, platform::media::InstallMixerOutput) plays them from there.
    content::AssetCatalog::Current().SetSoundFolder(
        "Builtin", content::BuiltinSoundFolder(content::ContentDelivery::Current().StorePath()));
    Ostrevan::Scenes::RegisterScenes();

    // The run starts in "UIScene", which loads at the end of the first frame.
    scene::SceneManager::LoadScene("UIScene");
    // The first use of Global starts the app (its start time, then the start-up sequence). That use would
    // otherwise be the scene configuration's set-up once "UIScene" loads; using Global here starts the
    // app now, before the first frame, so the start-up runs even when the first scene fails to load or
    // carries no configuration.
    Ostrevan::Global::LetsGo();
    if (!options.Script.empty()) {
        Ostrevan::App::ScriptRunner runner(dataFolder, std::cout, windowed ? &windowed->window : nullptr);
        const int status = runner.RunFile(options.Script);
        std::cout.flush();
        if (status != 0) std::cerr << runner.Failure() << '\n';
        return status;
    }
    if (windowed) {
        const core::Duration stopAt = std::chrono::milliseconds(options.RunMs);
        auto& window = windowed->window;
        window.Run([&] {
            return (options.ExitAfterFirstFrame && window.FramesPresented() > 0) ||
                   (options.RunMs > 0 && context.Loop().Now() >= stopAt);
        });
        context.Log().Info(window.CloseRequested()
                               ? "Ostrevan stopping: the window was closed"
                               : "Ostrevan stopping after " +
                                     std::to_string(context.Loop().Now().count() / 1'000'000) + " ms");
        std::cout.flush();
        return 0;
    }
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
