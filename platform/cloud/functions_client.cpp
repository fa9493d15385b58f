/*
 * Runs a callable-function request from token to completed task. Call checks the link, acquires a
 * token, records the request in inFlight and sends it; the response, a refused send or a lost
 * connection then settles the task. Results and failures are posted to the main loop, so a
 * caller's task does not complete inside Call.
 */
#include "platform/cloud/functions_client.h"

#include <memory>

#include "platform/core/run_context.h"

namespace platform::cloud {
namespace {

constexpr const char* Offline = "The functions service cannot be reached.";

}  // namespace

FunctionsClient::FunctionsClient(Connection& c, Credentials& cr)
    : connection(c), credentials(cr), loop(core::RunContext::Current().Loop()) {
    onlineObserver = connection.AddOnlineObserver([this](bool online) {
        if (online) return;
        // The map is emptied before the callbacks run, so the loop works on a local copy that
        // changes to inFlight cannot disturb.
        auto dropped = std::move(inFlight);
        inFlight.clear();
        for (auto& [id, drop] : dropped) drop();
    });
}

FunctionsClient::~FunctionsClient() {
    // Ends the lifetime first, so that the callbacks holding a reference to it count as dead
    // before the members go.
    lifetime.End();
    onlineObserver.Reset();
}

core::Task<Value> FunctionsClient::Call(std::string name, Value data) {
    auto tcs = std::make_shared<core::TaskCompletionSource<Value>>();
    auto fail = [this, tcs](CloudErrorCode code, std::string message) {
        auto error = std::make_exception_ptr(FunctionsError(code, std::move(message)));
        // TrySetException, like TrySetResult below, tolerates a task that is already settled, for
        // example when a call is dropped and also answered.
        loop.Post([tcs, error] { tcs->TrySetException(error); }, lifetime.Ref());
    };
    if (!connection.IsOnline()) {
        fail(CloudErrorCode::Unavailable, Offline);
        return tcs->GetTask();
    }
    auto request = std::make_shared<wire::CallRequest>();
    request->Name = std::move(name);
    request->Data = std::move(data);
    core::LifetimeRef alive = lifetime.Ref();
    credentials.AcquireToken(false, [this, alive, tcs, request, fail](std::string token,
                                                                      std::exception_ptr error) {
        // The token may arrive after the client is destroyed; this test must come before any use
        // of this.
        if (!alive.Alive()) return;
        if (error) {
            bool network = false;
            try {
                std::rethrow_exception(error);
            } catch (const AuthError& e) {
                network = e.Code() == AuthErrorCode::NetworkRequestFailed;
            } catch (...) {
            }
            fail(network ? CloudErrorCode::Unavailable : CloudErrorCode::Unauthenticated,
                 network ? Offline : "The caller's session could not be renewed.");
            return;
        }
        request->IdToken = std::move(token);
        const auto id = nextCall++;
        // Recorded before Send, so the entry exists if the answer or a disconnect comes at once.
        inFlight.emplace(id, [fail] { fail(CloudErrorCode::Unavailable, Offline); });
        const bool sent = connection.Send(
            std::move(*request),
            [this, id, tcs, fail](wire::CallResponse r) {
                inFlight.erase(id);
                if (r.Error != CloudErrorCode::Ok) return fail(r.Error, r.Message);
                loop.Post([tcs, result = std::move(r.Result)] { tcs->TrySetResult(result); }, lifetime.Ref());
            },
            lifetime.Ref());
        if (!sent) {
            inFlight.erase(id);
            fail(CloudErrorCode::Unavailable, Offline);
        }
    });
    return tcs->GetTask();
}

}  // namespace platform::cloud
