#pragma once
// Helpers over Task<T> for code that awaits:
// - co_await OutcomeOf(task) gives the task's Outcome (succeeded with its value, failed with its error,
//   or cancelled) and never throws, in place of a try block around the await;
// - WaitAsync(task, token) completes as `task` does, or as cancelled when `token` is cancelled first;
// - ContinueWith(task, fn) runs `fn` with the finished task;
// - Attempt(start) gives the task `start()` returns, or a failed one when `start` throws before it
//   returns a task, so such work is awaited for its outcome like any other.
//
// Continuations run inline: inside the call that completes the task, as an awaiter resumes (so a
// continuation sees the same order and state an awaiter would), or at once when the task has completed
// already. None of them posts to the loop; code that must not run inside the completing call posts
// itself.

#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/core/cancellation.h"
#include "platform/core/error.h"
#include "platform/core/lifetime.h"
#include "platform/core/task.h"

namespace platform::core {

/// How a task ended: succeeded (with its value), failed with its error, or cancelled.
template <class T = void>
class Outcome {
public:
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    /// An outcome without its value, so the steps of one sequence can share one Outcome<>.
    template <class U>
    requires(std::is_void_v<T> && !std::is_void_v<U>) Outcome(const Outcome<U>& other)
        : status(other.Status()), error(other.Error()), value() {}

    static Outcome Success(Stored value = {}) {
        return Outcome(TaskStatus::Succeeded, nullptr, std::move(value));
    }
    /// A failure, or a cancellation when `error` is an OperationCanceledException.
    static Outcome Failure(std::exception_ptr error) {
        const TaskStatus status = IsCancellation(error) ? TaskStatus::Canceled : TaskStatus::Faulted;
        return Outcome(status, std::move(error), {});
    }

    TaskStatus Status() const { return status; }
    bool Succeeded() const { return status == TaskStatus::Succeeded; }
    bool Failed() const { return status == TaskStatus::Faulted; }
    bool Canceled() const { return status == TaskStatus::Canceled; }

    /// The value of a succeeded task; std::logic_error otherwise.
    const Stored& Value() const requires(!std::is_void_v<T>) {
        RequireSucceeded();
        return value;
    }
    Stored& Value() requires(!std::is_void_v<T>) {
        RequireSucceeded();
        return value;
    }
    /// Takes the value out of a succeeded task; std::logic_error otherwise.
    Stored TakeValue() requires(!std::is_void_v<T>) {
        RequireSucceeded();
        return std::move(value);
    }

    /// The failure, or the OperationCanceledException of a cancellation; null on success.
    const std::exception_ptr& Error() const { return error; }
    /// The error's message (the text a screen shows); empty on success.
    std::string Message() const { return error ? MessageOf(error) : std::string(); }
    /// The error's full text (kind, message, inner errors); empty on success.
    std::string FullText() const { return error ? core::FullText(error) : std::string(); }
    /// Throws the failure or the cancellation again; nothing on success.
    void Rethrow() const {
        if (status == TaskStatus::Succeeded) return;
        if (error) std::rethrow_exception(error);
        throw OperationCanceledException();
    }

private:
    Outcome(TaskStatus status, std::exception_ptr error, Stored value)
        : status(status), error(std::move(error)), value(std::move(value)) {}
    void RequireSucceeded() const {
        if (status != TaskStatus::Succeeded)
            throw std::logic_error("Outcome value read from a task that did not succeed");
    }

    TaskStatus status;
    std::exception_ptr error;
    Stored value;
};

namespace detail {

template <class T>
Outcome<T> OutcomeOfState(const TaskState<T>& state) {
    if (state.Status() == TaskStatus::Succeeded) {
        if constexpr (std::is_void_v<T>)
            return Outcome<T>::Success();
        else
            return Outcome<T>::Success(*state.value);
    }
    if (state.Status() == TaskStatus::Canceled && !state.Error())
        return Outcome<T>::Failure(std::make_exception_ptr(OperationCanceledException()));
    return Outcome<T>::Failure(state.Error());
}

template <class T>
struct OutcomeAwaiter {
    TaskAwaiter<T> inner;
    bool await_ready() const noexcept { return inner.await_ready(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        inner.await_suspend(h);
    }
    Outcome<T> await_resume() const { return OutcomeOfState(*inner.state); }
};

/// Settles `target` as `source` ended.
template <class T>
void CopyOutcome(const TaskState<T>& source, TaskCompletionSource<T>& target) {
    if (source.Status() == TaskStatus::Succeeded) {
        if constexpr (std::is_void_v<T>)
            target.TrySetResult();
        else
            target.TrySetResult(*source.value);
    } else if (source.Error()) {
        target.TrySetException(source.Error());
    } else {
        target.TrySetCanceled();
    }
}

}  // namespace detail

/// `co_await OutcomeOf(task)` waits for `task` like `co_await task` and gives its Outcome instead of
/// throwing. (An awaiting coroutine whose owner is gone still ends quietly.)
template <class T>
detail::OutcomeAwaiter<T> OutcomeOf(const Task<T>& task) {
    return detail::OutcomeAwaiter<T>{task.operator co_await()};
}

/// The task `start()` (not a coroutine) returns, or a task failed (or cancelled) with what `start`
/// threw before returning one.
template <class F>
auto Attempt(F&& start) -> std::invoke_result_t<F&> {
    using TaskType = std::invoke_result_t<F&>;
    try {
        return start();
    } catch (...) {
        return TaskType::FromException(std::current_exception());
    }
}

/// Completes as `task` does, or as cancelled once `token` is cancelled, whichever comes first; `task`
/// itself goes on. A completed task comes back as it is; an already cancelled token gives a cancelled
/// task.
template <class T>
Task<T> WaitAsync(const Task<T>& task, const CancellationToken& token) {
    if (task.IsCompleted() || !token.CanBeCanceled()) return task;
    if (token.IsCancellationRequested()) return Task<T>::FromCanceled();
    struct Op {
        TaskCompletionSource<T> done;
        CancellationRegistration registration;
    };
    // Both sides own the operation: the token must still cancel the wait when nothing is left that
    // could complete `task`. No cycle: the registration refers to the token's state weakly.
    auto op = std::make_shared<Op>();
    op->registration = token.Register([op] { op->done.TrySetCanceled(); });
    std::weak_ptr<detail::TaskState<T>> inner = task.StatePtr();
    task.OnCompleted([op, inner] {
        op->registration.Dispose();
        if (auto s = inner.lock()) detail::CopyOutcome(*s, op->done);
    });
    return op->done.GetTask();
}

/// Runs `fn(finished)` (not a coroutine) when `task` completes, inline (see the top of this file). The
/// returned task completes with what `fn` returns, or fails with what it throws; when `owner` is gone
/// by then, `fn` does not run and the returned task is cancelled.
template <class T, class F>
auto ContinueWith(const Task<T>& task, F fn, LifetimeRef owner = {})
    -> Task<std::invoke_result_t<F&, const Task<T>&>> {
    using R = std::invoke_result_t<F&, const Task<T>&>;
    TaskCompletionSource<R> done;
    std::weak_ptr<detail::TaskState<T>> weak = task.StatePtr();
    task.OnCompleted([done, weak, fn = std::move(fn), owner = std::move(owner)]() mutable {
        const auto state = weak.lock();
        if (!state) return;
        if (!owner.Alive()) {
            done.TrySetCanceled();
            return;
        }
        const Task<T> finished(state);
        try {
            if constexpr (std::is_void_v<R>) {
                fn(finished);
                done.TrySetResult();
            } else {
                done.TrySetResult(fn(finished));
            }
        } catch (...) {
            done.TrySetException(std::current_exception());
        }
    });
    return done.GetTask();
}

}  // namespace platform::core
