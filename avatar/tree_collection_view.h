#pragma once
// TreeCollectionView ("TreeCollectionView"): the trees-protected screen. Each opening rewinds the video,
// hides the tree count, the logos and the host, shows the selected cub's tree count (" tree" for one,
// else " trees"), swaps "MusicUI" for its own "VideoMusic" and starts the narration: the video plays,
// the count pops up, and the host slides in and out around the voice-over parts "1" to "5" of the view's
// bank, talking with the mouth loop on track 1; at its end the view puts "MusicUI" back and runs the
// opener's back action. Back (no busy guard: each tap runs it) puts the music back, runs the back action
// and then stops the narration where it is. An opening without arguments keeps the earlier back action.

#include <string>
#include <vector>

#include "platform/core/cancellation.h"
#include "platform/core/task.h"
#include "platform/media/video_player.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "shell/local_audio.h"
#include "shell/view_args.h"
#include "shell/view_interfaces.h"

namespace platform::anim {
class SkeletonRenderer;
}

namespace Ostrevan {

class TreeCollectionView : public platform::scene::Component, public IViewOpen {
public:
    /// Where the host container waits off screen, below the view.
    static constexpr float HostHiddenY = -2000;
    static constexpr float HostMoveSeconds = 0.2f;
    static constexpr float MouthMixSeconds = 0.2f;

    void OnViewOpen(ViewArgsPtr args) override;
    void InitTreeVideo();
    void InitTreeCount();
    /// The narration, under a new cancellation source.
    platform::core::Task<> PlayTreeVideo();
    /// Chooses the host's talking loop and plays it on track 1.
    void InitMouthLoop();
    void HandleBackClick();

    const std::string& MouthLoopAnimation() const { return mouthLoopAnimation; }

protected:
    void Awake() override;

private:
    platform::core::Task<> Narrate(platform::core::CancellationToken token);
    platform::core::Task<> Say(std::string part, platform::core::CancellationToken token);
    void FadeCanvas(const platform::scene::Handle<platform::ui::CanvasGroup>& canvas, float to,
                    float seconds);
    void MoveHost(float y);
    /// Empties the host's track 1 with the mouth mix.
    void StopMouth();
    void RestoreMusic();

    platform::scene::Handle<platform::media::VideoPlayer> videoPlayer;
    platform::scene::Handle<platform::scene::GameObject> treeCount;
    platform::scene::Handle<platform::ui::Text> treeCountText;
    platform::scene::Handle<platform::ui::CanvasGroup> treeCountCanvas;
    platform::scene::Handle<platform::ui::CanvasGroup> logosCanvas;
    platform::scene::Handle<platform::scene::GameObject> hostContainer;
    platform::scene::Handle<platform::anim::SkeletonRenderer> host;
    std::vector<std::string> hostAnimations;
    std::string mouthLoopAnimation;
    platform::scene::Handle<LocalAudio> localAudio;

    platform::core::CancellationTokenSource tokenSource;
    std::shared_ptr<const TreeCollectionViewArgs> viewArgs;
};

}  // namespace Ostrevan
