#pragma once
// LadderView ("LadderView"): the selected cub's place on the star ladder: its rewards, its star total and
// the presents to come, on one strip (`Ladder`) rebuilt at every opening. A tap on a reward opens the
// reward modal, on a present the present modal; back runs the opener's `OnBackClick`. Taps are taken one
// at a time: each sets busy until its modal closes (after back, until the next opening).
//
// Signed in, an opening waits for the cub's rewards' first snapshot; one that failed or was cancelled is
// logged and the strip is built from the list as it is. An opening overtaken during that wait (by back or
// a newer opening) stops there. An opening without `LadderViewArgs` logs, and back then does nothing.

#include <cstdint>

#include "avatar/ladder_strip.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "shell/view_args.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {

class LadderView : public platform::scene::Component,
                   public platform::scene::SingleInstance<LadderView>,
                   public IViewOpen,
                   public IViewClose {
public:
    void OnViewOpen(ViewArgsPtr args) override;
    void OnViewClose() override {}

    void HandleBackClick();
    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;

private:
    platform::core::Task<> Open(std::uint64_t opening);
    /// Takes a tap: false while busy; otherwise sets busy and plays the tap sound.
    bool BeginTap();
    void HandleRewardSelected(const Reward& reward);
    void HandlePresentSelected(const RewardMeta& meta);

    platform::scene::Handle<Ladder> ladder;
    bool isBusy = false;
    std::shared_ptr<const LadderViewArgs> viewArgs;
    /// Counts openings and backs: an opening goes on after its wait only while it is the latest.
    std::uint64_t opening = 0;
};

}  // namespace Ostrevan
