#pragma once
// One device's cloud: its link to the server and its clients (auth, documents, functions) plus the
// analytics, push-messaging and dynamic-link stand-ins, with the client settings tests choose: the
// answer of the start-up availability check and the backend project identifier.
//
// The clients keep their files in the "cloud" folder of the app's data folder (documents.db with the
// cache and the pending writes, session.json with the signed-in session), owner-only.
//
// Ownership: whoever makes an App owns it. Tests make as many as they need on one server (two devices)
// and restart one by destroying it and making another on the same data folder. The game reaches the
// run's default app and server through CloudHost, a service slot of the run context
// (RunContext::Current().Get<CloudHost>()), which either owns them (Start) or points at ones the
// caller owns (Use).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cloud/analytics_client.h"
#include "platform/cloud/auth_client.h"
#include "platform/cloud/connection.h"
#include "platform/cloud/document_client.h"
#include "platform/cloud/dynamic_links_client.h"
#include "platform/cloud/functions_client.h"
#include "platform/cloud/messaging_client.h"
#include "platform/cloud/server.h"
#include "platform/core/task.h"

namespace platform::cloud {

/// The outcome of the start-up check of the client libraries.
enum class Availability {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
/// "Available", "UnavailableDisabled", ...
std::string_view AvailabilityName(Availability availability);

struct ClientSettings {
    /// The app's private data folder.
    std::filesystem::path DataFolder;
    /// The backend project the app is built for ("ostre-van--development", "ostre-van--staging",
    /// "ostre-van").
    std::string ProjectId = "ostre-van--development";
    /// What the start-up availability check answers.
    Availability Status = Availability::Available;
    ConnectionSettings Link;
    /// Deterministic generated document ids (distinct seeds per device); random when none.
    std::optional<std::uint64_t> IdSeed;
};

class App {
public:
    App(Server& server, ClientSettings settings);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// The start-up check (posted): the configured status.
    core::Task<Availability> CheckAndFixDependencies();
    const std::string& ProjectId() const { return settings.ProjectId; }
    const ClientSettings& Settings() const { return settings; }
    /// The folder of the clients' files.
    std::filesystem::path CloudFolder() const { return settings.DataFolder / "cloud"; }

    Connection& Link() { return link; }
    AuthClient& Auth() { return auth; }
    DocumentClient& Documents() { return documents; }
    FunctionsClient& Functions() { return functions; }
    AnalyticsClient& Analytics() { return analytics; }
    MessagingClient& Messaging() { return messaging; }
    DynamicLinksClient& Links() { return links; }

private:
    ClientSettings settings;
    core::MainLoop& loop;
    core::Lifetime lifetime;
    Connection link;
    AuthClient auth;
    DocumentClient documents;
    FunctionsClient functions;
    AnalyticsClient analytics;
    MessagingClient messaging;
    DynamicLinksClient links;
};

/// The run context's cloud: the default server and the default app the game's services use.
class CloudHost {
public:
    /// Makes the server and the default app; `install` registers a game's server side first.
    void Start(ServerSettings server, ClientSettings client, std::function<void(Server&)> install = {});
    /// Points at a server and an app the caller owns (none clears).
    void Use(Server* server, App* app);
    bool IsStarted() const { return currentApp != nullptr; }
    /// Throw std::logic_error when the cloud is not started.
    Server& DefaultServer();
    App& DefaultApp();
    /// Destroys the owned default app and makes it again on the same data folder (an app restart).
    void RestartApp();
    /// Destroys what it owns.
    void Stop();

    static CloudHost& Current();

private:
    std::unique_ptr<Server> ownedServer;
    std::unique_ptr<App> ownedApp;
    std::optional<ClientSettings> clientSettings;
    Server* currentServer = nullptr;
    App* currentApp = nullptr;
};

}  // namespace platform::cloud
