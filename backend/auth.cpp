#include "backend/auth.h"

#include "platform/core/run_context.h"

namespace Ostrevan {

struct Auth::State {
    AuthStatus status = AuthStatus::Pending;
    AuthProvider provider = AuthProvider::None;
    std::string userId;
};

Auth::State& Auth::Current() {
    return platform::core::RunContext::Current().Get<State>();
}

AuthStatus Auth::Status() {
    return Current().status;
}
AuthProvider Auth::Provider() {
    return Current().provider;
}
const std::string& Auth::UserId() {
    return Current().userId;
}

void Auth::SetAccountState(AuthStatus status, AuthProvider provider, std::string userId) {
    State& state = Current();
    state.status = status;
    state.provider = provider;
    state.userId = std::move(userId);
}

}  // namespace Ostrevan
