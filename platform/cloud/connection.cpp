/*
 * Carries requests, answers and pushed watch updates between one client and a server in the same
 * process, like a network link with a set delay. Sends that expect an answer go through Exchange,
 * which waits on the main loop, lets the server or an injected failure produce the response, and
 * returns it the same way. Going offline, coming back and losing the server each raise epoch, and
 * a message whose epoch no longer matches on arrival is dropped without telling its sender.
 * Senders therefore have to watch the online observers to learn that an answer will not come.
 */
#include "platform/cloud/connection.h"

#include <algorithm>

#include "platform/cloud/server.h"
#include "platform/core/run_context.h"

namespace platform::cloud {
namespace {

void SetFailure(wire::AuthResponse& r, int code, std::string message) {
    r.Error = static_cast<AuthErrorCode>(code);
    r.Message = std::move(message);
}
template <class R>
void SetFailure(R& r, int code, std::string message) {
    r.Error = static_cast<CloudErrorCode>(code);
    r.Message = std::move(message);
}

template <class Req, class Resp>
void Echo(const Req&, Resp&) {}
// An injected failure bypasses the server, so the fields that tie an answer to its request, here
// batch and attempt, have to be copied over. Requests without such fields take the empty template
// above.
void Echo(const wire::CommitRequest& q, wire::CommitResponse& r) {
    r.BatchId = q.BatchId;
    r.Attempt = q.Attempt;
}
void Echo(const wire::ListenRequest& q, wire::WatchUpdate& r) {
    r.TargetId = q.TargetId;
    r.Generation = q.Generation;
}

}  // namespace

Connection::Connection(Server& server, ConnectionSettings s)
    : server(&server), settings(s), loop(core::RunContext::Current().Loop()) {
    if (settings.LatencyMs < 0) settings.LatencyMs = 0;
    id = server.Attach(*this);
}

Connection::~Connection() {
    // Ended first, so that a subscription that outlives the connection finds its guard dead and
    // leaves the observers alone.
    lifetime.End();
    if (server) server->Detach(id);
}

void Connection::SetOnline(bool online) {
    if (settings.Online == online) return;
    settings.Online = online;
    // Raised in both directions, so a message sent before a quick switch off and on is still
    // dropped when it comes due.
    ++epoch;
    if (!online) {
        held.clear();
        if (server) server->Disconnect(id);
    }
    if (!server) return;
    // Iterates over a copy, since an observer may add or end subscriptions while it is being
    // called.
    auto copy = observers;
    for (auto& [key, observer] : copy) observer(online);
}

void Connection::DetachServer() {
    server = nullptr;
    ++epoch;
    held.clear();
    auto copy = observers;
    for (auto& [key, observer] : copy) observer(false);
}

void Connection::HoldAcknowledgements(bool hold) {
    holding = hold;
    if (!hold) ReleaseAcknowledgements();
}

void Connection::ReleaseAcknowledgements(std::size_t count) {
    while (count-- > 0 && !held.empty()) {
        auto fn = std::move(held.front());
        held.pop_front();
        // Held answers are not counted in inFlight; the count goes up here because the callback
        // lowers it on arrival.
        ++inFlight;
        Deliver(Direction::ToClient, std::move(fn));
    }
}

void Connection::RejectNextWrites(int count, CloudErrorCode code, std::string message) {
    FailNextRequests(RequestKind::Commit, count, static_cast<int>(code), std::move(message));
}

void Connection::FailNextRequests(RequestKind kind, int count, int code, std::string message) {
    // Replaces whatever is left of an earlier injection for this kind; a count of zero or less
    // injects nothing.
    injections[kind] = Injection{count, code, std::move(message)};
}

bool Connection::TakeInjection(RequestKind kind, int& code, std::string& message) {
    auto it = injections.find(kind);
    if (it == injections.end() || it->second.remaining <= 0) return false;
    --it->second.remaining;
    code = it->second.code;
    message = it->second.message;
    return true;
}

core::Subscription Connection::AddOnlineObserver(OnlineObserver observer) {
    const auto key = nextObserver++;
    observers.emplace(key, std::move(observer));
    return core::Subscription([this, guard = lifetime.Ref(), key] {
        if (guard.Alive()) observers.erase(key);
    });
}

void Connection::Deliver(Direction dir, std::function<void()> fn) {
    auto& due = nextDue[static_cast<int>(dir)];
    // Keeps each direction in order, as no message comes due before an earlier one. With 20 ms
    // latency at time 100 and an earlier message due at 150, this one is due at 150, not 120.
    due = std::max(loop.Now() + core::Milliseconds(settings.LatencyMs), due);
    loop.After(due - loop.Now(), std::move(fn), lifetime.Ref());
}

template <class Req, class Resp, class Serve>
bool Connection::Exchange(RequestKind kind, Req request, std::function<void(Resp)> done,
                          core::LifetimeRef owner, Serve serve) {
    if (!IsOnline()) return false;
    const auto sentEpoch = epoch;
    ++inFlight;
    Deliver(Direction::ToServer, [this, kind, sentEpoch, request = std::move(request), done = std::move(done),
                                  owner = std::move(owner), serve]() mutable {
        --inFlight;
        if (sentEpoch != epoch || !server) return;
        Resp response;
        int code = 0;
        std::string message;
        // Taken on arrival, so a request lost on the way does not use up an injected failure.
        if (TakeInjection(kind, code, message)) {
            SetFailure(response, code, std::move(message));
            Echo(request, response);
        } else {
            response = serve(*server, request);
        }
        auto back = [this, sentEpoch, response = std::move(response), done = std::move(done),
                     owner = std::move(owner)]() mutable {
            --inFlight;
            // The owner matters only for the answer; the server still handles a request whose
            // sender has gone.
            if (sentEpoch != epoch || !owner.Alive()) return;
            done(std::move(response));
        };
        // The commit is already decided here, by the server or by an injected failure. Only its
        // answer waits, until it is released or the link goes down.
        if (kind == RequestKind::Commit && holding) {
            held.push_back([back = std::move(back)]() mutable { back(); });
            return;
        }
        ++inFlight;
        Deliver(Direction::ToClient, std::move(back));
    });
    return true;
}

bool Connection::Send(wire::AuthRequest request, std::function<void(wire::AuthResponse)> done,
                      core::LifetimeRef owner) {
    const auto cid = id;
    return Exchange<wire::AuthRequest, wire::AuthResponse>(
        RequestKind::Auth, std::move(request), std::move(done), std::move(owner),
        [cid](Server& s, const wire::AuthRequest& r) { return s.HandleAuth(cid, r); });
}

bool Connection::Send(wire::CommitRequest request, std::function<void(wire::CommitResponse)> done,
                      core::LifetimeRef owner) {
    const auto cid = id;
    return Exchange<wire::CommitRequest, wire::CommitResponse>(
        RequestKind::Commit, std::move(request), std::move(done), std::move(owner),
        [cid](Server& s, const wire::CommitRequest& r) { return s.HandleCommit(cid, r); });
}

bool Connection::Send(wire::GetRequest request, std::function<void(wire::ReadResponse)> done,
                      core::LifetimeRef owner) {
    const auto cid = id;
    // Gets and queries share the Read kind, so one injected count covers both.
    return Exchange<wire::GetRequest, wire::ReadResponse>(
        RequestKind::Read, std::move(request), std::move(done), std::move(owner),
        [cid](Server& s, const wire::GetRequest& r) { return s.HandleGet(cid, r); });
}

bool Connection::Send(wire::QueryRequest request, std::function<void(wire::ReadResponse)> done,
                      core::LifetimeRef owner) {
    const auto cid = id;
    return Exchange<wire::QueryRequest, wire::ReadResponse>(
        RequestKind::Read, std::move(request), std::move(done), std::move(owner),
        [cid](Server& s, const wire::QueryRequest& r) { return s.HandleQuery(cid, r); });
}

bool Connection::Send(wire::ListenRequest request, std::function<void(wire::WatchUpdate)> done,
                      core::LifetimeRef owner) {
    const auto cid = id;
    return Exchange<wire::ListenRequest, wire::WatchUpdate>(
        RequestKind::Listen, std::move(request), std::move(done), std::move(owner),
        [cid](Server& s, const wire::ListenRequest& r) { return s.HandleListen(cid, r); });
}

bool Connection::Send(wire::UnlistenRequest request) {
    if (!IsOnline()) return false;
    const auto sentEpoch = epoch;
    ++inFlight;
    // There is no answer to wait for, but the message uses the same queue as the requests and
    // keeps its place behind an earlier listen.
    Deliver(Direction::ToServer, [this, sentEpoch, request] {
        --inFlight;
        if (sentEpoch == epoch && server) server->HandleUnlisten(id, request);
    });
    return true;
}

bool Connection::Send(wire::CallRequest request, std::function<void(wire::CallResponse)> done,
                      core::LifetimeRef owner) {
    const auto cid = id;
    return Exchange<wire::CallRequest, wire::CallResponse>(
        RequestKind::Call, std::move(request), std::move(done), std::move(owner),
        [cid](Server& s, const wire::CallRequest& r) { return s.HandleCall(cid, r); });
}

void Connection::Push(wire::WatchUpdate update) {
    if (!IsOnline()) return;
    const auto sentEpoch = epoch;
    ++inFlight;
    Deliver(Direction::ToClient, [this, sentEpoch, update = std::move(update)]() mutable {
        --inFlight;
        // The receiver is looked up on arrival, so an update that finds none set is dropped.
        if (sentEpoch == epoch && watchReceiver) watchReceiver(std::move(update));
    });
}

}  // namespace platform::cloud
