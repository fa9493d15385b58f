/*
 * Settles tasks and passes control to whatever waits on them. A stored continuation carries the id
 * of the context it was added under and is dropped unless that same context is current and not
 * shutting down. A finishing coroutine goes through FinishAndTakeAwaiter, which falls back to
 * TryFinish when direct transfer does not apply. WhenAll is built on the same completion
 * callbacks.
 */
#include "platform/core/task.h"

#include "platform/core/run_context.h"

namespace platform::core {
namespace detail {

namespace {
// Context ids start at 1, so a continuation stored with id 0, outside any context, never runs.
bool MayRun(std::uint64_t contextId) {
    const RunContext* ctx = RunContext::TryCurrent();
    return ctx != nullptr && ctx->Id() == contextId && !ctx->IsShuttingDown();
}
}  // namespace

std::uint64_t CurrentContextId() {
    const RunContext* ctx = RunContext::TryCurrent();
    return ctx ? ctx->Id() : 0;
}

void ReportUnhandled(const std::exception_ptr& error) {
    if (RunContext* ctx = RunContext::TryCurrent()) ctx->Exceptions().Report(error);
}

void TaskStateBase::OnCompleted(std::function<void()> fn) {
    if (IsDone()) {
        // Run directly, so an exception from fn reaches the caller; one from a stored callback is
        // reported instead.
        fn();
        return;
    }
    continuations.push_back(Continuation{nullptr, std::move(fn), CurrentContextId()});
}

bool TaskStateBase::TryFinish(TaskStatus outcome, std::exception_ptr failure) {
    if (IsDone()) return false;
    status = outcome;
    error = std::move(failure);
    // The status is already set and the list moved out, so a callback added during the loop runs
    // at once and cannot disturb the iteration.
    auto pending = std::move(continuations);
    continuations.clear();
    for (auto& c : pending) {
        if (!MayRun(c.contextId)) continue;
        if (c.promise) {
            c.promise->Resume();
        } else {
            try {
                c.callback();
            } catch (...) {
                ReportUnhandled(std::current_exception());
            }
        }
    }
    return true;
}

std::coroutine_handle<> TaskStateBase::FinishAndTakeAwaiter(TaskStatus outcome, std::exception_ptr failure) {
    // With two or more continuations, TryFinish has to run them to keep their order.
    if (!IsDone() && continuations.size() == 1 && continuations.front().promise) {
        PromiseBase* awaiter = continuations.front().promise;
        // An awaiter whose owner is gone is not resumed but ended (PromiseBase::Resume), so it takes the
        // ordinary path.
        if (MayRun(continuations.front().contextId) && awaiter->owner.Alive()) {
            status = outcome;
            error = std::move(failure);
            continuations.clear();
            return awaiter->handle;
        }
    }
    TryFinish(outcome, std::move(failure));
    return std::noop_coroutine();
}

void TaskStateBase::ThrowIfNotSucceeded() const {
    if (status == TaskStatus::Succeeded) return;
    // Checked before the status, so a cancellation that carries its own exception rethrows that
    // one.
    if (error) std::rethrow_exception(error);
    if (status == TaskStatus::Canceled) throw OperationCanceledException();
    throw std::logic_error("Task result read before the task completed");
}

void PromiseBase::Resume() {
    if (!owner.Alive()) {
        // The owner is gone: end quietly without running the rest of the body.
        auto state = baseState;
        // This destroys the promise as well, so the state is copied beforehand and no member is
        // touched afterwards.
        handle.destroy();
        state->TryFinish(TaskStatus::Canceled, std::make_exception_ptr(OperationCanceledException()));
        return;
    }
    handle.resume();
}

}  // namespace detail

Task<> CompletedTask() {
    auto s = std::make_shared<detail::TaskState<void>>();
    s->TrySetResult();
    return Task<>(std::move(s));
}

Task<> WhenAll(std::vector<Task<>> tasks) {
    struct Join {
        TaskCompletionSource<> done;
        std::vector<Task<>> tasks;
        std::size_t remaining = 0;
        void Settle() {
            for (auto& t : tasks)
                if (t.IsFaulted()) {
                    done.TrySetException(t.Exception());
                    return;
                }
            for (auto& t : tasks)
                if (t.IsCanceled()) {
                    done.TrySetCanceled();
                    return;
                }
            done.TrySetResult();
        }
    };
    auto join = std::make_shared<Join>();
    join->tasks = std::move(tasks);
    // Set in full before attaching, because a finished task runs its callback at once: three
    // finished tasks count 3, 2, 1, 0 and settle once, on the last.
    join->remaining = join->tasks.size();
    Task<> result = join->done.GetTask();
    // With no tasks no callback would ever run, so the result is completed here.
    if (join->remaining == 0) {
        join->done.TrySetResult();
        return result;
    }
    for (auto& t : join->tasks) {
        t.OnCompleted([join] {
            if (--join->remaining == 0) join->Settle();
        });
    }
    return result;
}

}  // namespace platform::core
