#pragma once
// Subscription: the handle of a registered callback (a loop hook, an event handler, a cloud observer)
// that ends the registration when it is destroyed or reset. Move-only; an empty handle ends nothing.
// The registering side gives the ending a guard, so a handle that outlives what it subscribed to ends
// nothing either.

#include <functional>
#include <utility>

namespace platform::core {

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    /// `end` runs once, when the handle is reset or destroyed.
    explicit Subscription(std::function<void()> end) : end(std::move(end)) {}
    Subscription(Subscription&& other) noexcept : end(std::exchange(other.end, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            end = std::exchange(other.end, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    /// Ends the registration now; idempotent.
    void Reset() {
        if (auto fn = std::exchange(end, nullptr)) fn();
    }
    /// Whether the handle still holds a registration to end.
    bool IsActive() const { return static_cast<bool>(end); }

private:
    std::function<void()> end;
};

}  // namespace platform::core
