#pragma once
// CubHubView ("CubHubView"): the selected cub's home screen: the cub large and waving every 10 s, its
// name, the star button (to the ladder) and the buttons to the cub editor and the card, badge and tree
// collections, each of which leads back here without arguments. Back runs the first opener's
// `CubHubViewArgs.OnBackClick`; a hub never given arguments logs and stays.
//
// Signed in, an opening waits for the selected cub's first reward snapshot (a failed or cancelled one is
// logged and the hub goes on) before the avatar waves, the location scene falls silent and, on an
// opening with arguments, "CubHubVO" plays 700 ms later. An opening superseded during that wait (another
// opening, or the hub closed) goes no further.

#include <cstdint>
#include <memory>

#include "avatar/cub_skeleton.h"
#include "avatar/star_button.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/text.h"
#include "shell/local_audio.h"
#include "shell/view_args.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {

class CubHubView : public platform::scene::Component, public IViewOpen, public IViewClose {
public:
    static constexpr float AnimateEverySeconds = 10;
    static constexpr int VoiceOverDelayMs = 700;
    static constexpr float WaveDelaySeconds = 0.25f;

    void OnViewOpen(ViewArgsPtr args) override;
    void OnViewClose() override;
    void AnimateCub();

    void HandleBackClick();
    void HandleCubEditorClick();
    void HandleCardCollectionClick();
    void HandleBadgeCollectionClick();
    void HandleTreeCollectionClick();
    void HandleStarClick();

    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;

private:
    platform::core::Task<> OpenAsync(bool argsGiven, std::uint64_t opening);
    /// Accepts a click when not busy: sets busy and plays the tap sound.
    bool Accept();
    static void ReopenFade();
    static void ReopenTree();

    platform::scene::Handle<StarButton> starButton;
    platform::scene::Handle<CubSkeleton> cubLarge;
    platform::scene::Handle<platform::ui::Text> nameText;
    platform::scene::Handle<LocalAudio> localAudio;

    bool isBusy = false;
    std::shared_ptr<const CubHubViewArgs> viewArgs;
    /// Counts openings and closings: a paused opening goes on only while it is still the latest.
    std::uint64_t openings = 0;
};

}  // namespace Ostrevan
