/*
 * Runs the pause, the operation and the success display as one chain in which each step starts
 * only if the one before succeeded. A single outcome carries the result through, so one place at
 * the end handles a failure or cancel from any step.
 */
#include "account/modal_operation.h"

#include <fmt/format.h>

#include <utility>

#include "account/account_form.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "state/log.h"

namespace Ostrevan::Account {

platform::core::Task<bool> ModalOperation::Run(ModalOperation steps,
                                               std::function<platform::core::Task<>()> start,
                                               platform::scene::Handle<Status> status) {
    // The line is looked up again after every wait, since it may be gone by then; without one the
    // operation still runs.
    if (Status* line = status.Get()) line->SetMessage(steps.Progress);
    PlayConfirmation();
    const auto paused = platform::core::Delay(steps.PauseMs);
    platform::core::Outcome<> outcome = co_await platform::core::OutcomeOf(paused);
    if (outcome.Succeeded()) {
        const auto operation = platform::core::Attempt(start);
        outcome = co_await platform::core::OutcomeOf(operation);
    }
    if (outcome.Succeeded()) {
        if (Status* line = status.Get()) line->SetMessage(steps.Success);
        const auto shown = platform::core::Delay(SuccessMs);
        outcome = co_await platform::core::OutcomeOf(shown);
    }
    // A cancel leaves before the failure branch, so it is neither logged nor shown as an error.
    if (outcome.Canceled()) outcome.Rethrow();
    if (outcome.Failed()) {
        Log::Error(fmt::format("{}(): {}", steps.LogName, outcome.FullText()));
        if (Status* line = status.Get()) line->SetError(steps.FailureText.value_or(outcome.Message()));
        co_return false;
    }
    co_return true;
}

}  // namespace Ostrevan::Account
