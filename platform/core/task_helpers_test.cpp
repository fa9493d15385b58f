/*
 * Checks the helpers around tasks: reading how a task ended without a try block, starting work
 * that may throw, waiting under a token, and continuing after a task. The tests settle tasks by
 * hand through a completion source or let timers run out on the fixture's loop, then compare the
 * recorded lines. Because the lines are compared straight after the settling or cancelling call,
 * they also prove that awaiters run inside that call and not on a later loop turn.
 */
#include "platform/core/task_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/delay.h"
#include "platform/core/run_context.h"

namespace platform::core {
namespace {

class TaskHelpers : public ::testing::Test {
protected:
    // Time passes only when a test calls RunFor on this context's loop, so a 5 ms delay ends
    // exactly where the test says.
    RunContext context;
    std::vector<std::string> trace;

    // Awaits the outcome and records what it saw, with no try block.
    static Task<> Record(Task<int> task, std::vector<std::string>* trace) {
        // Written before the first suspension, so this line is in the trace as soon as Record
        // returns to its caller.
        trace->push_back("waits");
        const Outcome<int> outcome = co_await OutcomeOf(task);
        if (outcome.Succeeded())
            trace->push_back("succeeded " + std::to_string(outcome.Value()));
        else if (outcome.Canceled())
            trace->push_back("cancelled: " + outcome.Message());
        else
            trace->push_back("failed: " + outcome.FullText());
    }
    // Suspends first, so the error is thrown on resumption and not during the call. The second
    // argument becomes the inner error that FullText prints after "--->".
    static Task<int> FailsLater() {
        co_await Delay(5);
        throw ApplicationError("no network", std::make_exception_ptr(ApplicationError("socket closed")));
    }
    // The token reaches only the delay. Tests pass {} here so that their own source can cancel the
    // WaitAsync around this task but not the task itself.
    static Task<int> ValueAfter(std::int64_t ms, int value, CancellationToken token) {
        co_await Delay(ms, token);
        co_return value;
    }
};

using Lines = std::vector<std::string>;

TEST_F(TaskHelpers, OutcomeAwaitGivesEachEndingWithoutThrowing) {
    struct Case {
        const char* name;
        std::function<void(TaskCompletionSource<int>&)> settle;
        // The line expected after "waits" once settle has run.
        std::string seen;
    };
    const std::vector<Case> cases = {
        {"value", [](auto& s) { s.TrySetResult(3); }, "succeeded 3"},
        {"failure", [](auto& s) { s.TrySetException(std::make_exception_ptr(ApplicationError("bad"))); },
         "failed: ApplicationException: bad"},
        {"cancellation", [](auto& s) { s.TrySetCanceled(); }, "cancelled: The operation was canceled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pending when awaited: the outcome arrives inside the settling call.
        trace.clear();
        TaskCompletionSource<int> pending;
        Task<> waiting = Record(pending.GetTask(), &trace);
        EXPECT_EQ(trace, (Lines{"waits"}));
        // No loop run follows, so the second line can only come from Record resuming inside this
        // call.
        c.settle(pending);
        EXPECT_EQ(trace, (Lines{"waits", c.seen}));
        // Record succeeds even for the failure and cancellation cases, because OutcomeOf hands the
        // ending over as a value and nothing is thrown into the coroutine.
        EXPECT_TRUE(waiting.IsCompletedSuccessfully());
        // Settled before it is awaited: the outcome arrives at once.
        trace.clear();
        Task<> atOnce = Record(pending.GetTask(), &trace);
        EXPECT_EQ(trace, (Lines{"waits", c.seen}));
        EXPECT_TRUE(atOnce.IsCompletedSuccessfully());
    }
}

TEST_F(TaskHelpers, OutcomeOfAFailingCoroutineKeepsTheErrorAndItsInnerErrors) {
    Task<> waiting = Record(FailsLater(), &trace);
    // Reaches the 5 ms timer in FailsLater exactly; the throw and Record's resumption both happen
    // within this run.
    context.Loop().RunFor(Milliseconds(5));
    EXPECT_EQ(trace,
              (Lines{"waits",
                     "failed: ApplicationException: no network ---> ApplicationException: socket closed"}));
    EXPECT_TRUE(waiting.IsCompletedSuccessfully());
}

TEST_F(TaskHelpers, OutcomeValueOfAnUnsuccessfulTaskIsRefusedAndRethrowGivesTheErrorBack) {
    // The kind of ending follows from the exception's type: an ApplicationError counts as failed,
    // an OperationCanceledException, further down, as cancelled.
    const auto failed = Outcome<int>::Failure(std::make_exception_ptr(ApplicationError("bad")));
    EXPECT_TRUE(failed.Failed());
    EXPECT_EQ(failed.Message(), "bad");
    // Value() reports misuse with its own std::logic_error, while Rethrow() throws the stored
    // error with its type kept.
    EXPECT_THROW((void)failed.Value(), std::logic_error);
    EXPECT_THROW(failed.Rethrow(), ApplicationError);
    const auto cancelled = Outcome<void>::Failure(std::make_exception_ptr(OperationCanceledException()));
    EXPECT_TRUE(cancelled.Canceled());
    EXPECT_THROW(cancelled.Rethrow(), OperationCanceledException);
    EXPECT_NO_THROW(Outcome<void>::Success().Rethrow());
}

TEST_F(TaskHelpers, AttemptTurnsAThrowBeforeTheTaskIntoAFailedTask) {
    Task<int> started = Attempt([] { return FromResult(1); });
    EXPECT_EQ(started.Result(), 1);
    // This lambda has no co_await, so it is a plain function and its throw would leave the call
    // directly. Attempt catches it and returns a faulted task, which lets callers handle both
    // kinds of failure in one place.
    Task<int> refused = Attempt([]() -> Task<int> { throw ApplicationError("not started"); });
    ASSERT_TRUE(refused.IsFaulted());
    EXPECT_EQ(MessageOf(refused.Exception()), "not started");
    EXPECT_TRUE(Attempt([]() -> Task<> { throw OperationCanceledException(); }).IsCanceled());

    // The steps of one sequence share an Outcome<> that keeps the ending and drops the value.
    Outcome<> step = Outcome<int>::Success(4);
    EXPECT_TRUE(step.Succeeded());
    step = Outcome<int>::Failure(refused.Exception());
    EXPECT_EQ(step.Message(), "not started");
}

// Cancelling ends the wait, not the work. The wait is cancelled at 10 ms, the inner task still
// delivers 7 at 10 + 40 = 50 ms, and that late result must not change the cancelled wait.
TEST_F(TaskHelpers, WaitAsyncIsCancelledInsideCancelWhileTheTaskGoesOn) {
    CancellationTokenSource cts;
    Task<int> inner = ValueAfter(50, 7, {});
    Task<int> waited = WaitAsync(inner, cts.Token());
    Task<> watcher = Record(waited, &trace);
    context.Loop().RunFor(Milliseconds(10));
    EXPECT_FALSE(waited.IsCompleted());
    cts.Cancel();
    EXPECT_EQ(trace, (Lines{"waits", "cancelled: The operation was canceled."}));
    EXPECT_TRUE(waited.IsCanceled());
    EXPECT_FALSE(inner.IsCompleted());
    context.Loop().RunFor(Milliseconds(40));
    EXPECT_EQ(inner.Result(), 7);
    EXPECT_TRUE(waited.IsCanceled());
}

TEST_F(TaskHelpers, WaitAsyncIsCancelledEvenWhenNothingCanCompleteTheTaskAnyMore) {
    CancellationTokenSource cts;
    Task<int> waited;
    {
        TaskCompletionSource<int> abandoned;
        waited = WaitAsync(abandoned.GetTask(), cts.Token());
    }
    // The completion source is gone by now, so the token is the only thing left that can end this
    // wait.
    cts.Cancel();
    EXPECT_TRUE(waited.IsCanceled());
}

TEST_F(TaskHelpers, WaitAsyncCompletesAsTheTaskWhenItEndsFirst) {
    CancellationTokenSource cts;
    Task<> gotValue = Record(WaitAsync(ValueAfter(5, 4, {}), cts.Token()), &trace);
    Task<> gotFailure = Record(WaitAsync(FailsLater(), cts.Token()), &trace);
    // Both tasks end at 5 ms, and their lines appear in the order in which the delays were
    // started.
    context.Loop().RunFor(Milliseconds(5));
    cts.Cancel();  // too late: changes nothing
    EXPECT_EQ(trace, (Lines{"waits", "waits", "succeeded 4",
                            "failed: ApplicationException: no network ---> "
                            "ApplicationException: socket closed"}));
}

TEST_F(TaskHelpers, WaitAsyncOnACancelledTokenOrACompletedTask) {
    CancellationTokenSource cancelled;
    cancelled.Cancel();
    TaskCompletionSource<int> pending;
    EXPECT_TRUE(WaitAsync(pending.GetTask(), cancelled.Token()).IsCanceled());
    // A completed task comes back as it is, even on a cancelled token.
    EXPECT_EQ(WaitAsync(FromResult(2), cancelled.Token()).Result(), 2);
    // A token that can never be cancelled leaves the task as it is.
    Task<int> same = WaitAsync(pending.GetTask(), CancellationToken::None());
    // The wait cancelled above left the source unsettled, so it can still take a result, and the
    // second wait follows it.
    pending.TrySetResult(5);
    EXPECT_EQ(same.Result(), 5);
}

TEST_F(TaskHelpers, ContinueWithRunsInsideTheCompletingCallWithTheFinishedTask) {
    TaskCompletionSource<int> source;
    Task<std::string> continued = ContinueWith(source.GetTask(), [this](const Task<int>& finished) {
        trace.push_back("continuation");
        return "saw " + std::to_string(finished.Result());
    });
    trace.push_back("before");
    source.TrySetResult(9);
    trace.push_back("after");
    // "continuation" between the other two lines shows that the callback runs within TrySetResult,
    // before it returns.
    EXPECT_EQ(trace, (Lines{"before", "continuation", "after"}));
    EXPECT_EQ(continued.Result(), "saw 9");

    // On a completed task it runs at once; a throw fails the continued task; a cancelled task is passed
    // in like any other.
    Task<> failing = ContinueWith(Task<int>::FromCanceled(), [this](const Task<int>& finished) {
        trace.push_back(finished.IsCanceled() ? "got cancelled task" : "got other");
        throw ApplicationError("continuation failed");
    });
    EXPECT_EQ(trace.back(), "got cancelled task");
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_EQ(MessageOf(failing.Exception()), "continuation failed");
}

// The owner ends before the source is settled, so the callback, which might use the owner, is
// skipped. The continued task is cancelled rather than left pending, so whoever awaits it still
// gets an ending.
TEST_F(TaskHelpers, ContinueWithOfAnEndedOwnerDoesNotRunAndIsCancelled) {
    Lifetime owner;
    TaskCompletionSource<> source;
    Task<> continued = ContinueWith(
        source.GetTask(), [this](const Task<>&) { trace.push_back("ran"); }, owner.Ref());
    owner.End();
    source.TrySetResult();
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(continued.IsCanceled());
}

}  // namespace
}  // namespace platform::core
