/*
 * Builds one device's set of cloud clients and keeps the run's default server and app. App makes
 * the link first, auth over it, then documents and functions over both. CloudHost holds owned
 * objects apart from the current pointers that DefaultServer and DefaultApp read, so both throw
 * until Start or Use has set them.
 */
#include "platform/cloud/app.h"

#include <stdexcept>

#include "platform/core/run_context.h"

namespace platform::cloud {

std::string_view AvailabilityName(Availability a) {
    switch (a) {
        case Availability::Available:
            return "Available";
        case Availability::UnavailableDisabled:
            return "UnavailableDisabled";
        case Availability::UnavailableInvalid:
            return "UnavailableInvalid";
        case Availability::UnavailableMissing:
            return "UnavailableMissing";
        case Availability::UnavailablePermission:
            return "UnavailablePermission";
        case Availability::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case Availability::UnavailableUpdating:
            return "UnavailableUpdating";
        case Availability::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new one lacks a name.
    return "UnavailableOther";
}

App::App(Server& server, ClientSettings s)
    : settings(std::move(s)),
      loop(core::RunContext::Current().Loop()),
      link(server, settings.Link),
      auth(link, settings.DataFolder / "cloud"),
      documents(link, auth, DocumentClientSettings{settings.DataFolder / "cloud", settings.IdSeed}),
      functions(link, auth) {}

App::~App() {
    // Ends the lifetime while the members still exist, so callbacks guarded by it see it ended
    // before the clients go.
    lifetime.End();
}

core::Task<Availability> App::CheckAndFixDependencies() {
    auto tcs = std::make_shared<core::TaskCompletionSource<Availability>>();
    // The status is copied at the call, and the task stays incomplete until the loop runs the
    // post.
    loop.Post([tcs, status = settings.Status] { tcs->TrySetResult(status); }, lifetime.Ref());
    return tcs->GetTask();
}

void CloudHost::Start(ServerSettings server, ClientSettings client, std::function<void(Server&)> install) {
    Stop();
    ownedServer = std::make_unique<Server>(std::move(server));
    if (install) install(*ownedServer);
    // Copied before the move below, because RestartApp builds the next app from it.
    clientSettings = client;
    ownedApp = std::make_unique<App>(*ownedServer, std::move(client));
    currentServer = ownedServer.get();
    currentApp = ownedApp.get();
}

void CloudHost::Use(Server* server, App* app) {
    // Stop destroys the owned pair first, so the arguments must not point at that pair.
    Stop();
    currentServer = server;
    currentApp = app;
}

Server& CloudHost::DefaultServer() {
    if (!currentServer) throw std::logic_error("the cloud is not started");
    return *currentServer;
}

App& CloudHost::DefaultApp() {
    if (!currentApp) throw std::logic_error("the cloud is not started");
    return *currentApp;
}

void CloudHost::RestartApp() {
    if (!ownedApp || !clientSettings)
        throw std::logic_error("the cloud's default app is not owned by the host");
    // The old app goes before the new one opens the same folder.
    ownedApp.reset();
    ownedApp = std::make_unique<App>(*ownedServer, *clientSettings);
    currentApp = ownedApp.get();
}

void CloudHost::Stop() {
    currentApp = nullptr;
    currentServer = nullptr;
    // The app refers to the server, so it is destroyed first.
    ownedApp.reset();
    ownedServer.reset();
    clientSettings.reset();
}

CloudHost& CloudHost::Current() {
    return core::RunContext::Current().Get<CloudHost>();
}

}  // namespace platform::cloud
