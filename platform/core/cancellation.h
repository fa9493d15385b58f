#pragma once
// Cancellation source, token and registration with .NET's rules on one thread: Cancel() runs the
// registrations synchronously, the last registered first, before it returns; registering on a cancelled
// token runs the callback at once. A registration unregisters itself when destroyed.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::core {

namespace detail {
struct CancelState {
    struct Callback {
        std::uint64_t id;
        std::function<void()> fn;
    };
    bool canceled = false;
    std::uint64_t nextId = 1;
    std::vector<Callback> callbacks;
    std::vector<std::shared_ptr<void>> links;  // registrations on parent tokens of a linked source

    void Cancel();
    void Unregister(std::uint64_t id);
};
}  // namespace detail

class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept { *this = std::move(other); }
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Dispose(); }

    /// Takes the callback out; it will not run.
    void Dispose();

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<detail::CancelState> state, std::uint64_t id)
        : state(std::move(state)), id(id) {}
    std::weak_ptr<detail::CancelState> state;
    std::uint64_t id = 0;
};

class CancellationToken {
public:
    /// The token that is never cancelled.
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return state && state->canceled; }
    bool CanBeCanceled() const { return state != nullptr; }
    /// Throws OperationCanceledException when cancellation was requested.
    void ThrowIfCancellationRequested() const;
    /// Runs `fn` when the token is cancelled (at once when it already is).
    [[nodiscard]] CancellationRegistration Register(std::function<void()> fn) const;

    friend bool operator==(const CancellationToken& a, const CancellationToken& b) {
        return a.state == b.state;
    }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> state) : state(std::move(state)) {}
    std::shared_ptr<detail::CancelState> state;
};

class CancellationTokenSource {
public:
    CancellationTokenSource() : state(std::make_shared<detail::CancelState>()) {}
    /// A source that is cancelled when any of the given tokens is.
    static CancellationTokenSource CreateLinked(const CancellationToken& a, const CancellationToken& b = {});

    CancellationToken Token() const { return CancellationToken(state); }
    bool IsCancellationRequested() const { return state->canceled; }
    /// Runs the registrations before it returns. The state stays alive for the whole call, so a
    /// resumed coroutine may replace this source (the usual restart of a cancelled line) meanwhile.
    void Cancel() {
        const auto keep = state;
        keep->Cancel();
    }

private:
    std::shared_ptr<detail::CancelState> state;
};

}  // namespace platform::core
