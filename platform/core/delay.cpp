/*
 * Turns main loop timers and posted callbacks into tasks. In a timed wait the timer and the
 * token's callback share one Op, and whichever comes first settles the task and takes the other
 * out.
 */
#include "platform/core/delay.h"

#include "platform/core/run_context.h"

namespace platform::core {

Task<> Delay(std::int64_t ms, CancellationToken token) {
    return Delay(Milliseconds(ms), std::move(token));
}

Task<> Delay(Duration duration, CancellationToken token) {
    // Tested before the duration, so a cancelled token wins even over a delay of zero.
    if (token.IsCancellationRequested()) return Task<>::FromCanceled();
    if (duration <= Duration(0)) return CompletedTask();

    struct Op {
        TaskCompletionSource<> done;
        CancellationRegistration registration;
        MainLoop::TimerId timer = 0;
    };
    MainLoop& loop = RunContext::Current().Loop();
    auto op = std::make_shared<Op>();
    op->timer = loop.After(duration, [op] {
        op->registration.Dispose();
        op->done.TrySetResult();
    });
    // The timer's callback holds op; the token gets only a weak pointer, so a long-lived token
    // does not keep a finished wait alive.
    std::weak_ptr<Op> weak = op;
    op->registration = token.Register([weak, &loop] {
        if (auto o = weak.lock()) {
            loop.CancelTimer(o->timer);
            o->done.TrySetCanceled();
        }
    });
    return op->done.GetTask();
}

Task<> Yield() {
    TaskCompletionSource<> done;
    RunContext::Current().Loop().Post([done]() mutable { done.TrySetResult(); });
    return done.GetTask();
}

}  // namespace platform::core
