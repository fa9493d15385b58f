/*
 * Runs cancellation callbacks from a state that sources and tokens share. Register files a
 * callback under an id and returns a registration with that id and a weak pointer, which Dispose
 * uses to take the callback out again. Cancel empties the list, and a linked source is one whose
 * own cancellation is registered on its parents.
 */
#include "platform/core/cancellation.h"

#include <algorithm>
#include <exception>

#include "platform/core/error.h"

namespace platform::core {
namespace detail {

void CancelState::Cancel() {
    if (canceled) return;
    // Set before the callbacks run, so a nested Cancel returns at once and a Register made inside
    // a callback runs its function immediately.
    canceled = true;
    std::exception_ptr first;
    // Last registered first; a callback may unregister one that has not run yet, so look each up anew.
    while (!callbacks.empty()) {
        // Moved out and popped before the call, because fn may change the vector.
        auto fn = std::move(callbacks.back().fn);
        callbacks.pop_back();
        try {
            if (fn) fn();
        } catch (...) {
            // A throwing callback does not stop the others; the first exception is rethrown once
            // the list is empty.
            if (!first) first = std::current_exception();
        }
    }
    links.clear();
    if (first) std::rethrow_exception(first);
}

void CancelState::Unregister(std::uint64_t id) {
    auto it = std::find_if(callbacks.begin(), callbacks.end(), [&](const Callback& c) { return c.id == id; });
    if (it != callbacks.end()) callbacks.erase(it);
}

}  // namespace detail

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        Dispose();
        state = std::move(other.state);
        id = other.id;
        other.id = 0;
    }
    return *this;
}

void CancellationRegistration::Dispose() {
    if (auto s = state.lock(); s && id != 0) s->Unregister(id);
    state.reset();
    id = 0;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> fn) const {
    if (!state) return {};
    if (state->canceled) {
        fn();
        return {};
    }
    const auto id = state->nextId++;
    state->callbacks.push_back({id, std::move(fn)});
    return CancellationRegistration(state, id);
}

CancellationTokenSource CancellationTokenSource::CreateLinked(const CancellationToken& a,
                                                              const CancellationToken& b) {
    CancellationTokenSource linked;
    // Weak, so a parent's callback does not keep the linked state alive. The state owns the
    // registrations through links, and they leave the parents when it goes.
    std::weak_ptr<detail::CancelState> weak = linked.state;
    for (const auto* parent : {&a, &b}) {
        if (!parent->CanBeCanceled()) continue;
        if (parent->IsCancellationRequested()) {
            linked.Cancel();
            break;
        }
        auto registration = std::make_shared<CancellationRegistration>(parent->Register([weak] {
            // `s` holds the state through the call, as CancellationTokenSource::Cancel does.
            if (auto s = weak.lock()) s->Cancel();
        }));
        linked.state->links.push_back(std::move(registration));
    }
    return linked;
}

}  // namespace platform::core
