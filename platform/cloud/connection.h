#pragma once
// One device's link to the in-process server, on the main loop's clock.
//
// Requests travel to the server and answers back with the link's latency in virtual milliseconds, each
// direction first in first out (a later message never overtakes an earlier one, even when the latency
// changes). The server handles a request when it arrives, in the timer phase. Tests control the link:
// online or offline (going offline drops everything travelling and held), held write acknowledgements
// (the server has applied the write; the device hears of it when released), and injected failures of
// the next requests of a kind (a write rejection is an injected permanent failure of a commit).
//
// The clients watch the online state through observers that are called synchronously; what they make
// visible to the game they post to the main loop themselves.

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "platform/cloud/protocol.h"
#include "platform/core/lifetime.h"
#include "platform/core/subscription.h"
#include "platform/core/main_loop.h"

namespace platform::cloud {

class Server;

struct ConnectionSettings {
    /// One-way latency in virtual milliseconds.
    std::int64_t LatencyMs = 10;
    bool Online = true;
};

enum class RequestKind { Auth, Commit, Read, Listen, Call };

class Connection {
public:
    Connection(Server& server, ConnectionSettings settings = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // ---- what tests control ----
    void SetLatency(std::int64_t ms) { settings.LatencyMs = ms < 0 ? 0 : ms; }
    std::int64_t Latency() const { return settings.LatencyMs; }
    void SetOnline(bool online);
    bool IsOnline() const { return settings.Online && server != nullptr; }
    /// While held, write acknowledgements wait at the device; the server has applied the writes.
    void HoldAcknowledgements(bool hold);
    std::size_t HeldAcknowledgements() const { return held.size(); }
    /// Lets the oldest `count` held acknowledgements travel on, in order.
    void ReleaseAcknowledgements(std::size_t count = std::numeric_limits<std::size_t>::max());
    /// The next `count` commits are refused on arrival with `code` (a permanent failure by default).
    void RejectNextWrites(int count, CloudErrorCode code = CloudErrorCode::PermissionDenied,
                          std::string message = "Missing or insufficient permissions.");
    /// The next `count` requests of a kind fail on arrival with `code` (an AuthErrorCode for Auth, a
    /// CloudErrorCode for the others).
    void FailNextRequests(RequestKind kind, int count, int code, std::string message = "Injected failure.");
    /// Requests, answers and pushes still travelling (held acknowledgements not counted).
    std::size_t InFlight() const { return inFlight; }

    // ---- the clients' side ----
    using OnlineObserver = std::function<void(bool online)>;
    /// The observer stays until the returned handle is destroyed or reset.
    core::Subscription AddOnlineObserver(OnlineObserver observer);
    /// Each Send returns false (and sends nothing) when the link is offline; otherwise `done` runs when the
    /// answer arrives, unless the link went offline meanwhile or `owner` has ended.
    bool Send(wire::AuthRequest request, std::function<void(wire::AuthResponse)> done,
              core::LifetimeRef owner);
    bool Send(wire::CommitRequest request, std::function<void(wire::CommitResponse)> done,
              core::LifetimeRef owner);
    bool Send(wire::GetRequest request, std::function<void(wire::ReadResponse)> done,
              core::LifetimeRef owner);
    bool Send(wire::QueryRequest request, std::function<void(wire::ReadResponse)> done,
              core::LifetimeRef owner);
    bool Send(wire::ListenRequest request, std::function<void(wire::WatchUpdate)> done,
              core::LifetimeRef owner);
    bool Send(wire::UnlistenRequest request);
    bool Send(wire::CallRequest request, std::function<void(wire::CallResponse)> done,
              core::LifetimeRef owner);
    /// Where the server's pushes of watched changes go.
    void SetWatchReceiver(std::function<void(wire::WatchUpdate)> receiver) {
        watchReceiver = std::move(receiver);
    }

    // ---- the server's side ----
    std::uint64_t Id() const { return id; }
    /// A change of a watched target, delivered after the latency while online.
    void Push(wire::WatchUpdate update);
    /// The server is going away.
    void DetachServer();

private:
    enum class Direction { ToServer, ToClient };
    struct Injection {
        int remaining = 0;
        int code = 0;
        std::string message;
    };

    template <class Req, class Resp, class Serve>
    bool Exchange(RequestKind kind, Req request, std::function<void(Resp)> done, core::LifetimeRef owner,
                  Serve serve);
    void Deliver(Direction dir, std::function<void()> fn);
    bool TakeInjection(RequestKind kind, int& code, std::string& message);

    Server* server;
    ConnectionSettings settings;
    core::MainLoop& loop;
    std::uint64_t id = 0;
    std::uint64_t epoch = 0;
    bool holding = false;
    std::size_t inFlight = 0;
    core::Duration nextDue[2]{};
    std::deque<std::function<void()>> held;
    std::map<RequestKind, Injection> injections;
    std::map<std::uint64_t, OnlineObserver> observers;
    std::uint64_t nextObserver = 1;
    std::function<void(wire::WatchUpdate)> watchReceiver;
    core::Lifetime lifetime;
};

}  // namespace platform::cloud
