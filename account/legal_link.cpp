/*
 * Chooses the gate from the orientation and hands it a callback that carries the whole request.
 * Nothing waits for the answer here: when the gate calls back, a detached coroutine closes it,
 * opens the page and reports, in that order.
 */
#include "account/legal_link.h"

#include <utility>

#include "platform/core/task.h"
#include "platform/core/task_helpers.h"
#include "platform/device/device.h"
#include "shell/guard_modal.h"

namespace Ostrevan::Account {

namespace {

struct GateRun {
    // Takes its arguments by value, so the coroutine keeps its own copies after the callback that
    // started it has returned.
    static platform::core::Task<> CloseThenOpen(bool passed, GuardModal::CloseFunction close, std::string url,
                                                std::function<void()> done,
                                                platform::core::LifetimeRef owner) {
        if (close) {
            const platform::core::Task<> closed = close();
            // A failed closing is not rethrown, so the page and `done` still get their turn.
            co_await platform::core::OutcomeOf(closed);
        }
        if (passed) platform::device::Device::Current().Info.OpenURL(url);
        // Only `done` depends on the owner; the page opens even when the owner has ended.
        if (owner.Alive() && done) done();
    }
};

}  // namespace

void OpenBehindGate(std::string url, GateOrientation orientation, std::function<void()> done,
                    platform::core::LifetimeRef owner) {
    const bool portrait = orientation == GateOrientation::Portrait;
    if (!(portrait ? GuardModal::Portrait() : GuardModal::Landscape())) {
        // The gate logs that it is missing; without it nothing opens and the screen stays usable.
        portrait ? GuardModal::OpenModalPortrait({}) : GuardModal::OpenModal({});
        if (done) done();
        return;
    }
    GuardModal::Callback callback = [url = std::move(url), done = std::move(done), owner](
                                        bool passed, GuardModal::CloseFunction close) {
        platform::core::Forget(GateRun::CloseThenOpen(passed, std::move(close), url, done, owner));
    };
    if (portrait)
        GuardModal::OpenModalPortrait(std::move(callback));
    else
        GuardModal::OpenModal(std::move(callback));
}

}  // namespace Ostrevan::Account
