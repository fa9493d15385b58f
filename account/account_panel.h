#pragma once
// AccountPanel: the account home of the grown-ups area. It shows the verify card while the e-mail is not
// verified (its button sends the verification e-mail once per view's life: the button stays disabled
// whatever the outcome), the trees the cubs have protected, one card per cub (a tap opens the cub editor)
// or a placeholder when there is none, and buttons to add a cub and to open the settings. Every button
// sets the busy flag, which only the next `InitPanel` (or the end of the verify operation) clears, so of
// two quick taps only the first acts.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/task.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "shell/panel.h"
#include "shell/status.h"

namespace Ostrevan {
class Cub;
}

namespace Ostrevan::Account {

class AccountPanel : public Panel {
public:
    /// Set with the scene: the prefab of one cub card, whose object carries a `CubCard`.
    platform::scene::Prefab CubCardPrefab;

    std::function<void()> OnBack, OnSettings, OnCubAdd;
    std::function<void(std::shared_ptr<Cub>)> OnCubEdit;

    /// Rebuilds the panel from the account and the cubs, scrolled to the top when asked; clears busy.
    void InitPanel(bool resetScroller);
    void SetStatus(Status* value) { status = value; }
    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;

private:
    void HandleBackClick();
    void HandleSettingsClick();
    void HandleAddCubClick();
    void HandleEditCubClick(std::shared_ptr<Cub> cub);
    void HandleVerifyClick();
    platform::core::Task<> SendVerifyEmail();
    /// The guard of a button: false while busy, else sets busy and plays the tap sound.
    bool BeginClick();
    void AddCard(const std::shared_ptr<Cub>& cub, int number);

    platform::scene::Handle<platform::ui::ScrollRect> scroller;
    platform::scene::Handle<platform::scene::GameObject> verifyCard, treesCard, cubList, cubs,
        cubsPlaceholder;
    platform::scene::Handle<platform::ui::Button> verifyButton;
    platform::scene::Handle<platform::ui::Text> treesProtectedText;
    platform::scene::Handle<Status> status;
    bool isBusy = true;
};

}  // namespace Ostrevan::Account
