/*
 * Opens the success modal when the finish button is clicked and counts each play-again answer in
 * the log.
 */
#include "avatar/level_complete_test_view.h"

#include <fmt/format.h>

#include "avatar/success_modal.h"
#include "platform/scene/handle.h"
#include "shell/wire_button.h"
#include "state/log.h"

namespace Ostrevan {

void LevelCompleteTestView::Awake() {
    WireButton(GetTransform(), "FinishButton", this, &LevelCompleteTestView::HandleFinishClick);
}

void LevelCompleteTestView::HandleFinishClick() {
    // The modal may answer after this view is gone, so the callback holds a handle and checks it
    // instead of capturing this.
    const platform::scene::Handle<LevelCompleteTestView> self(this);
    SuccessModal::OpenModal([self] {
        if (LevelCompleteTestView* view = self.Get()) view->HandlePlayAgain();
    });
}

void LevelCompleteTestView::HandlePlayAgain() {
    ++playAgainCount;
    Log::Info(fmt::format("LevelCompleteTestView: play again {}", playAgainCount));
}

}  // namespace Ostrevan
