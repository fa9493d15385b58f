/*
 * Hands tokens and messages to the main loop, so subscribers and GetToken's task are served from
 * there and not inside the injecting call.
 */
#include "platform/cloud/messaging_client.h"

#include "platform/cloud/crypto.h"
#include "platform/core/run_context.h"

namespace platform::cloud {

MessagingClient::MessagingClient()
    : loop(core::RunContext::Current().Loop()),
      token(RandomToken(24)),
      tokenReceived(loop, lifetime.Ref(), [this] { return std::optional<std::tuple<std::string>>(token); }) {}

core::Task<std::string> MessagingClient::GetToken() {
    auto tcs = std::make_shared<core::TaskCompletionSource<std::string>>();
    // The token is copied at the call, so one injected before the post runs does not change this
    // result.
    loop.Post([tcs, t = token] { tcs->TrySetResult(t); }, lifetime.Ref());
    return tcs->GetTask();
}

void MessagingClient::InjectToken(std::string newToken) {
    token = std::move(newToken);
    tokenReceived.PostRaise(token);
}

void MessagingClient::InjectMessage(PushMessage message) {
    loop.Post([this, message = std::move(message)] { messageReceived.Raise(message); }, lifetime.Ref());
}

}  // namespace platform::cloud
