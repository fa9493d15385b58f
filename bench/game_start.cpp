/*
 * Brings up the game in dependency order: the data folder, the cloud with the game's backend
 * installed on it, then assets and scene registrations, so that the scene can be loaded by name
 * before the game itself is set going.
 */
#include "bench/game_start.h"

#include "backend/global.h"
#include "backend/server/backend_server.h"
#include "platform/cloud/app.h"
#include "platform/device/device.h"
#include "platform/scene/scene_manager.h"
#include "scenes/scenes.h"

namespace Ostrevan::Bench {

void StartFirstRun(const std::filesystem::path& folder) {
    using namespace platform;
    device::Device::Current().Files.SetDataFolder(folder / "data");
    cloud::ServerSettings server;
    server.Folder = folder / "cloud";
    cloud::ClientSettings client;
    client.DataFolder = folder / "data";
    // Taken from the server's settings so that both sides name the same project.
    client.ProjectId = server.ProjectId;
    cloud::CloudHost::Current().Start(server, client, [](cloud::Server& s) {
        Ostrevan::Server::Install(s, Ostrevan::Server::BackendSettings{});
    });
    Ostrevan::Scenes::LoadBuiltinAssets();
    Ostrevan::Scenes::RegisterScenes();
    scene::SceneManager::LoadScene("UIScene");
    Ostrevan::Global::LetsGo();
}

}  // namespace Ostrevan::Bench
