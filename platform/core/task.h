#pragma once
// Task<T>: C#'s task on one thread.
//
// - A coroutine returning Task<T> starts when called and runs synchronously to its first wait on
//   something unfinished. Awaiting a completed task continues at once.
// - Completing a task (a coroutine returning or throwing, TrySet..., a cancelled token) resumes every
//   awaiter inside that call, in the order they began waiting.
// - Failures travel as exceptions; cancellation is its own outcome (OperationCanceledException).
// - A coroutine that is a member function of a HasLifetime class belongs to that object: once its
//   lifetime ends, the coroutine ends quietly at its next resumption (its frame is destroyed without
//   running further) and its own awaiters see cancellation.
// - The run context destroys every still-pending coroutine frame without resuming it.
//
// Coroutines are member or static functions, never lambdas, and take no reference parameter that could
// dangle (g++ 12 miscompiles some of those forms).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/lifetime.h"

namespace platform::core {

template <class T = void>
class Task;

enum class TaskStatus : std::uint8_t { Running, Succeeded, Faulted, Canceled };

namespace detail {

class PromiseBase;

/// Id of the current run context (0 when there is none); a continuation registered under one context
/// never runs under another.
std::uint64_t CurrentContextId();
/// Sends a failure nobody handles to the current context's exception report.
void ReportUnhandled(const std::exception_ptr& error);
void RegisterFrame(PromiseBase* promise);
void UnregisterFrame(PromiseBase* promise);

/// What runs when a task completes: a suspended coroutine or a plain callback.
struct Continuation {
    PromiseBase* promise = nullptr;
    std::function<void()> callback;
    std::uint64_t contextId = 0;
};

class TaskStateBase {
public:
    TaskStatus Status() const { return status; }
    bool IsDone() const { return status != TaskStatus::Running; }
    const std::exception_ptr& Error() const { return error; }

    void AddContinuation(PromiseBase* promise) {
        continuations.push_back(Continuation{promise, {}, CurrentContextId()});
    }
    /// Runs `fn` when the task completes (at once when it already has).
    void OnCompleted(std::function<void()> fn);
    /// Settles the task and runs its continuations in order; false when it had settled already.
    bool TryFinish(TaskStatus outcome, std::exception_ptr failure);
    /// Settles the task like TryFinish, except that a lone coroutine awaiter that may run is handed back
    /// instead of resumed, for the completing coroutine to transfer to; otherwise a no-op handle.
    std::coroutine_handle<> FinishAndTakeAwaiter(TaskStatus outcome, std::exception_ptr failure);
    /// Throws the failure, or OperationCanceledException when cancelled.
    void ThrowIfNotSucceeded() const;

protected:
    TaskStatus status = TaskStatus::Running;
    std::exception_ptr error;
    std::vector<Continuation> continuations;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    bool TrySetResult(T v) {
        if (IsDone()) return false;
        value.emplace(std::move(v));
        return TryFinish(TaskStatus::Succeeded, nullptr);
    }
    const T& Result() const {
        ThrowIfNotSucceeded();
        return *value;
    }
    std::optional<T> value;
};

template <>
class TaskState<void> : public TaskStateBase {
public:
    bool TrySetResult() { return TryFinish(TaskStatus::Succeeded, nullptr); }
    void Result() const { ThrowIfNotSucceeded(); }
};

class PromiseBase {
public:
    PromiseBase() { RegisterFrame(this); }
    ~PromiseBase() { UnregisterFrame(this); }
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;

    /// Resumes the suspended coroutine, or ends it quietly when its owner is gone.
    void Resume();
    /// Destroys the suspended frame without resuming it (run-context shutdown).
    void DestroyFrame() { handle.destroy(); }

    LifetimeRef owner;
    std::coroutine_handle<> handle;
    std::shared_ptr<TaskStateBase> baseState;
    std::exception_ptr pendingError;
    // Intrusive list of the run context's live frames.
    PromiseBase* prev = nullptr;
    PromiseBase* next = nullptr;
    void* registry = nullptr;
};

template <class Self>
LifetimeRef OwnerOf(Self& self) {
    if constexpr (std::is_base_of_v<HasLifetime, std::remove_cvref_t<Self>>)
        return static_cast<const HasLifetime&>(self).GetLifetime();
    else
        return {};
}

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    // The frame goes away before the awaiters resume, so a chain of completions never resumes into a
    // frame that is still being torn down. A lone awaiter is resumed by symmetric transfer (the returned
    // handle), so a long chain of single awaiters completes on a stack that does not grow.
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        P& p = h.promise();
        auto state = p.State();
        auto failure = std::move(p.pendingError);
        if (!failure) p.MoveResultTo(*state);
        h.destroy();
        if (!failure) return state->FinishAndTakeAwaiter(TaskStatus::Succeeded, nullptr);
        const TaskStatus outcome = IsCancellation(failure) ? TaskStatus::Canceled : TaskStatus::Faulted;
        return state->FinishAndTakeAwaiter(outcome, std::move(failure));
    }
    void await_resume() const noexcept {}
};

/// What the promises of Task<T> and Task<void> share: the shared outcome, an eager start, completion
/// through FinalAwaiter, and ownership by the object of a member coroutine.
template <class T, class Self>
class TaskPromiseBase : public PromiseBase {
public:
    TaskPromiseBase() { baseState = std::make_shared<TaskState<T>>(); }
    // For a member function the first argument is the object: the coroutine then belongs to it.
    template <class First, class... Rest>
    explicit TaskPromiseBase(First& first, Rest&...) : TaskPromiseBase() {
        owner = OwnerOf(first);
    }

    Task<T> get_return_object() noexcept {
        handle = std::coroutine_handle<Self>::from_promise(static_cast<Self&>(*this));
        return Task<T>(State());
    }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { pendingError = std::current_exception(); }
    std::shared_ptr<TaskState<T>> State() const { return std::static_pointer_cast<TaskState<T>>(baseState); }
};

template <class T>
class TaskPromise : public TaskPromiseBase<T, TaskPromise<T>> {
public:
    using TaskPromiseBase<T, TaskPromise<T>>::TaskPromiseBase;
    template <class V>
    void return_value(V&& v) {
        result.emplace(std::forward<V>(v));
    }
    void MoveResultTo(TaskState<T>& state) { state.value = std::move(result); }

private:
    std::optional<T> result;
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void, TaskPromise<void>> {
public:
    using TaskPromiseBase<void, TaskPromise<void>>::TaskPromiseBase;
    void return_void() const noexcept {}
    void MoveResultTo(TaskState<void>&) const noexcept {}
};

template <class T>
struct TaskAwaiter {
    std::shared_ptr<TaskState<T>> state;
    bool await_ready() const noexcept { return state->IsDone(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        static_assert(std::is_base_of_v<PromiseBase, P>, "only Task coroutines await tasks");
        state->AddContinuation(&h.promise());
    }
    T await_resume() const {
        if constexpr (std::is_void_v<T>)
            state->Result();
        else
            return state->Result();
    }
};

}  // namespace detail

/// A task: a handle on a shared outcome that any number of awaiters can wait for.
template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using ValueType = T;

    /// An empty task (no operation behind it), like a null Task in C#.
    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state(std::move(state)) {}

    bool IsValid() const { return state != nullptr; }
    TaskStatus Status() const { return Checked().Status(); }
    bool IsCompleted() const { return Checked().IsDone(); }
    bool IsCompletedSuccessfully() const { return Checked().Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Checked().Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Checked().Status() == TaskStatus::Canceled; }
    /// The failure (or the cancellation) of a settled task; null otherwise.
    std::exception_ptr Exception() const { return Checked().Error(); }
    /// The result of a settled task; throws its failure, or std::logic_error while it runs.
    decltype(auto) Result() const {
        if (!IsCompleted()) throw std::logic_error("Task.Result read before the task completed");
        return state->Result();
    }
    /// Runs `fn` (not a coroutine) when the task completes; at once when it has.
    void OnCompleted(std::function<void()> fn) const { Checked().OnCompleted(std::move(fn)); }

    detail::TaskAwaiter<T> operator co_await() const {
        Checked();
        return detail::TaskAwaiter<T>{state};
    }

    static Task FromException(std::exception_ptr error) {
        auto s = std::make_shared<detail::TaskState<T>>();
        const TaskStatus outcome = IsCancellation(error) ? TaskStatus::Canceled : TaskStatus::Faulted;
        s->TryFinish(outcome, std::move(error));
        return Task(std::move(s));
    }
    static Task FromCanceled() {
        return FromException(std::make_exception_ptr(OperationCanceledException()));
    }

    const std::shared_ptr<detail::TaskState<T>>& StatePtr() const { return state; }

private:
    detail::TaskState<T>& Checked() const {
        if (!state) throw std::logic_error("use of an empty Task");
        return *state;
    }
    std::shared_ptr<detail::TaskState<T>> state;
};

/// A completed task with a value.
template <class T>
Task<std::decay_t<T>> FromResult(T&& value) {
    auto s = std::make_shared<detail::TaskState<std::decay_t<T>>>();
    s->TrySetResult(std::forward<T>(value));
    return Task<std::decay_t<T>>(std::move(s));
}
/// A completed Task<>.
Task<> CompletedTask();

/// Set-once producer side of a task.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state(std::make_shared<detail::TaskState<T>>()) {}

    Task<T> GetTask() const { return Task<T>(state); }
    template <class... V>
    bool TrySetResult(V&&... v) {
        return state->TrySetResult(std::forward<V>(v)...);
    }
    bool TrySetException(std::exception_ptr error) {
        if (IsCancellation(error)) return state->TryFinish(TaskStatus::Canceled, std::move(error));
        return state->TryFinish(TaskStatus::Faulted, std::move(error));
    }
    bool TrySetCanceled() {
        return state->TryFinish(TaskStatus::Canceled, std::make_exception_ptr(OperationCanceledException()));
    }
    template <class... V>
    void SetResult(V&&... v) {
        if (!TrySetResult(std::forward<V>(v)...))
            throw std::logic_error("TaskCompletionSource.SetResult on a completed task");
    }
    bool IsCompleted() const { return state->IsDone(); }

private:
    std::shared_ptr<detail::TaskState<T>> state;
};

/// Fire-and-forget: a failure goes to the exception report, a cancellation is quiet.
template <class T>
void Forget(const Task<T>& task) {
    if (!task.IsValid()) return;
    std::weak_ptr<detail::TaskState<T>> weak = task.StatePtr();
    task.OnCompleted([weak] {
        if (auto s = weak.lock(); s && s->Status() == TaskStatus::Faulted)
            detail::ReportUnhandled(s->Error());
    });
}

/// Completes when all tasks have; faulted with the first failure in list order when any failed,
/// cancelled when none failed and any was cancelled.
Task<> WhenAll(std::vector<Task<>> tasks);

}  // namespace platform::core
