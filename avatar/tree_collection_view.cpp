/*
 * Runs the screen as a timed sequence over parts that are looked up once. Awake fills the handles
 * and the host's animation names; OnViewOpen resets the parts and launches Narrate, which awaits
 * voice-over parts and fixed delays while starting tweens it does not wait for. Those waits share
 * a token from tokenSource, so cancelling it ends the sequence wherever it stands. The narration's
 * end and a back tap both go through RestoreMusic and then viewArgs->OnBackClick. A handle that
 * yields null makes its own step drop out and leaves the rest to run.
 */
#include "avatar/tree_collection_view.h"

#include <fmt/format.h>

#include "platform/anim/skeleton_renderer.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "shell/audio_manager.h"
#include "shell/find_child.h"
#include "shell/wire_button.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {

using platform::core::CancellationToken;
using platform::core::Delay;
using platform::core::Task;
using platform::tween::Ease;
using platform::tween::Tween;

void TreeCollectionView::Awake() {
    const platform::scene::Transform& root = GetTransform();
    videoPlayer = FindChildComponent<platform::media::VideoPlayer>(root, "VideoPlayer");
    WireButton(root, "BackButton", this, &TreeCollectionView::HandleBackClick);
    treeCount = FindChild(root, "TreeCount");
    treeCountText = FindChildComponent<platform::ui::Text>(root, "TreeCount/TextBox/Text");
    treeCountCanvas = FindChildComponent<platform::ui::CanvasGroup>(root, "TreeCount");
    logosCanvas = FindChildComponent<platform::ui::CanvasGroup>(root, "Logos");
    hostContainer = FindChild(root, "HostContainer");
    host = FindChildComponent<platform::anim::SkeletonRenderer>(root, "HostContainer/Host");
    // The names are read once here, and InitMouthLoop searches this list rather than the skeleton.
    // Without a skeleton the list stays empty and no mouth loop is found.
    if (platform::anim::SkeletonRenderer* skeleton = host.Get())
        for (const platform::anim::Animation& animation : skeleton->Data().Animations())
            hostAnimations.push_back(animation.Name());
    else
        Log::Error("TreeCollectionView.Awake() no host skeleton");
    localAudio = GetComponentInChildren<LocalAudio>(true);
}

void TreeCollectionView::OnViewOpen(ViewArgsPtr args) {
    if (args) {
        // Arguments of another type are logged and leave viewArgs as it was, so the back action of
        // an earlier opening still applies.
        if (auto given = std::dynamic_pointer_cast<const TreeCollectionViewArgs>(args))
            viewArgs = std::move(given);
        else
            Log::Error("TreeCollectionView.OnViewOpen() arguments are not TreeCollectionViewArgs");
    }
    // The reset has to come before the narration: Narrate's tweens start from the hidden values
    // set here, and the count needs its text before it fades in.
    InitTreeVideo();
    InitTreeCount();
    platform::core::Forget(PlayTreeVideo());
    if (AudioManager* audio = AudioManager::Instance()) audio->StopSound("MusicUI");
    if (LocalAudio* bank = localAudio.Get()) bank->PlaySound("VideoMusic");
}

void TreeCollectionView::InitTreeVideo() {
    if (platform::media::VideoPlayer* video = videoPlayer.Get()) video->SetFrame(0);
    if (platform::scene::GameObject* count = treeCount.Get()) count->GetTransform().SetLocalScale({0, 0, 0});
    if (platform::ui::CanvasGroup* canvas = treeCountCanvas.Get()) canvas->SetAlpha(0);
    if (platform::ui::CanvasGroup* canvas = logosCanvas.Get()) canvas->SetAlpha(0);
    if (platform::scene::GameObject* container = hostContainer.Get())
        container->GetTransform().SetLocalPosition({0, HostHiddenY, 0});
}

void TreeCollectionView::InitTreeCount() {
    const std::shared_ptr<Cub> cub = CubStore::SelectedCub();
    if (!cub) Log::Error("TreeCollectionView.InitTreeCount() no cub selected");
    // Without a selected cub the count falls back to 0, so the screen still opens and reads "0
    // trees".
    const std::int32_t trees = cub ? cub->Rewards.TreeCount() : 0;
    if (platform::ui::Text* text = treeCountText.Get())
        text->SetText(fmt::format("{}{}", trees, trees == 1 ? " tree" : " trees"));
}

// Not a coroutine itself, so the cancel and the new source take effect during the call, before
// Narrate is created.
Task<> TreeCollectionView::PlayTreeVideo() {
    // One narration at a time: a newer opening takes over from an older one still running.
    tokenSource.Cancel();
    // A cancelled source stays cancelled, so the new narration needs a source of its own.
    tokenSource = platform::core::CancellationTokenSource();
    return Narrate(tokenSource.Token());
}

// The pace comes from the awaited Say and Delay calls alone. If part 1 ends at time T, the host is
// up at T + 200 ms, and the count has faded out at T + 500 ms, just as part 2 begins.
Task<> TreeCollectionView::Narrate(CancellationToken token) {
    if (platform::media::VideoPlayer* video = videoPlayer.Get()) video->Play();
    FadeCanvas(treeCountCanvas, 1, 0.3f);
    if (platform::scene::GameObject* count = treeCount.Get())
        Tween::Scale(*count, 1, 2).SetEase(Ease::OutElastic);
    co_await Say("1", token);

    FadeCanvas(treeCountCanvas, 0, 0.5f);
    MoveHost(0);
    co_await Delay(500, token);

    FadeCanvas(logosCanvas, 1, 0.3f);
    InitMouthLoop();
    co_await Say("2", token);

    // The 0.3 s fade and the 0.2 s mouth mix both fit in the 500 ms wait, so they are over before
    // the host slides away.
    FadeCanvas(logosCanvas, 0, 0.3f);
    StopMouth();
    co_await Delay(500, token);

    MoveHost(HostHiddenY);
    co_await Delay(1000, token);

    // The host is off screen for this part.
    co_await Say("3", token);
    co_await Delay(500, token);

    MoveHost(0);
    co_await Delay(500, token);

    InitMouthLoop();
    co_await Say("4", token);

    StopMouth();
    co_await Delay(500, token);

    MoveHost(HostHiddenY);
    co_await Delay(500, token);

    co_await Say("5", token);

    // A cancelled wait ends the coroutine before this point, so after a back tap the action is not
    // run from here as well.
    RestoreMusic();
    if (viewArgs && viewArgs->OnBackClick)
        viewArgs->OnBackClick();
    else
        Log::Error("TreeCollectionView.PlayTreeVideo() no back action was given");
}

// Takes the text by value so that the coroutine owns it while suspended. Without a bank it
// finishes at once, and the narration goes on with only its fixed delays.
Task<> TreeCollectionView::Say(std::string part, CancellationToken token) {
    LocalAudio* bank = localAudio.Get();
    if (!bank) {
        Log::Error(fmt::format("TreeCollectionView.PlayTreeVideo() no sound bank for part {}", part));
        co_return;
    }
    co_await bank->PlaySoundAsync(std::move(part), token);
}

void TreeCollectionView::FadeCanvas(const platform::scene::Handle<platform::ui::CanvasGroup>& canvas,
                                    float to, float seconds) {
    if (platform::ui::CanvasGroup* group = canvas.Get()) Tween::AlphaCanvas(*group, to, seconds);
}

// Works in the container's local space, where 0 is the shown place. Halfway through the 0.2 s rise
// from HostHiddenY it is near -1000.
void TreeCollectionView::MoveHost(float y) {
    if (platform::scene::GameObject* container = hostContainer.Get())
        Tween::MoveLocalY(*container, y, HostMoveSeconds);
}

void TreeCollectionView::InitMouthLoop() {
    mouthLoopAnimation.clear();
    // There is no break on a match, so the last matching name wins, and a substring is enough: of
    // "buildSpeakLoopSad" and "buildMouthLoopHappy", in that order, the second is chosen.
    for (const std::string& name : hostAnimations)
        if (name.find("buildMouthLoop") != std::string::npos ||
            name.find("buildSpeakLoop") != std::string::npos)
            mouthLoopAnimation = name;
    platform::anim::SkeletonRenderer* skeleton = host.Get();
    if (mouthLoopAnimation.empty() || !skeleton) {
        Log::Warning("TreeCollectionView.InitMouthLoop() the host has no mouth loop");
        return;
    }
    // Loops until StopMouth replaces it, so it covers a voice-over part of any length.
    skeleton->GetAnimationState().SetAnimation(1, mouthLoopAnimation, true);
}

void TreeCollectionView::StopMouth() {
    if (platform::anim::SkeletonRenderer* skeleton = host.Get())
        skeleton->GetAnimationState().SetEmptyAnimation(1, MouthMixSeconds);
}

void TreeCollectionView::RestoreMusic() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("MusicUI");
    if (LocalAudio* bank = localAudio.Get()) bank->StopSound("VideoMusic");
}

void TreeCollectionView::HandleBackClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    RestoreMusic();
    if (viewArgs && viewArgs->OnBackClick)
        viewArgs->OnBackClick();
    else
        Log::Error("TreeCollectionView.HandleBackClick() no back action was given");
    // Without this the narration would run on to its end and call the back action again.
    tokenSource.Cancel();
}

}  // namespace Ostrevan
