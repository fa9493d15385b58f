/*
 * Shows the selected cub with an editable name and leads on to the creator's panels for changing
 * its look. The child controls are found once in Awake, and each opening then refills the avatar
 * and the name field from the store. The click handlers and the name save share isBusy, which an
 * opening or the end of a save clears. Voice-overs share one cancellation source, so a new one
 * replaces the one before it, and closing or disabling the view cancels it.
 */
#include "avatar/cub_editor_view.h"

#include "avatar/cub_skeleton.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "shell/audio_manager.h"
#include "shell/view_manager.h"
#include "shell/wire_button.h"
#include "state/cub.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {

using platform::core::Task;

void CubEditorView::Awake() {
    if (platform::ui::Button* back = BackButton.Get())
        back->OnClick().AddListener(this, &CubEditorView::HandleBackClick);
    else
        Log::Error("CubEditorView: no BackButton");
    if (platform::scene::Transform* avatar = GetTransform().Find("CubLargeUI"))
        cub = avatar->GetGameObject().GetComponent<CubSkeleton>();
    // Empty when the child is missing and also when it carries no CubSkeleton, so one check covers
    // both.
    if (!cub) Log::Error("CubEditorView: no avatar 'CubLargeUI'");
    if (platform::scene::Transform* field = GetTransform().Find("NameInput"))
        nameInput = field->GetGameObject().GetComponent<OV_InputField>();
    if (OV_InputField* field = nameInput.Get()) {
        field->OnKeyboardOpen().Add(this, &CubEditorView::HandleKeyboardOpen);
        field->OnKeyboardSubmit().Add(this, &CubEditorView::HandleKeyboardSubmit);
    } else {
        Log::Error("CubEditorView: no name field 'NameInput'");
    }
    WireButton(GetTransform(), "SkinButton", this, &CubEditorView::HandleSkinClick);
    WireButton(GetTransform(), "HeadButton", this, &CubEditorView::HandleHeadClick);
    WireButton(GetTransform(), "OutfitButton", this, &CubEditorView::HandleOutfitClick);
}

void CubEditorView::OnViewOpen(ViewArgsPtr args) {
    // Handlers that open another view leave the flag set, so without this reset the buttons would
    // stay dead on return.
    isBusy = false;
    const std::shared_ptr<Cub> selected = CubStore::SelectedCub();
    if (!selected) Log::Error("CubEditorView.OnViewOpen() no selected cub");
    if (selected && cub) {
        cub->SetupCub(*selected);
        if (auto* state = cub->AnimationState()) state->SetAnimation(0, IdleAnimation, true);
    }
    if (OV_InputField* field = nameInput.Get()) field->SetText(selected ? selected->Name : std::string());
    // The cast gives null both for no arguments and for arguments of another type. The avatar and
    // name are already filled by now, so a screen that stays open is complete.
    const auto* editorArgs = dynamic_cast<const CubEditorViewArgs*>(args.get());
    if (!editorArgs) {
        Log::Error("CubEditorView.OnViewOpen() needs CubEditorViewArgs");
        // Back to where it was opened from; a scene that starts with the editor has nowhere else, so
        // there it stays, usable, without its first voice-over.
        ViewManager* navigator = ViewManager::Instance();
        if (navigator && navigator->PreviousView()) ViewManager::OpenPreviousViewFade();
        return;
    }
    if (editorArgs->PlayInitialVO) PlayVO("CubEditor0");
}

void CubEditorView::OnViewClose() {
    audioTask.Cancel();
}

void CubEditorView::OnDisable() {
    audioTask.Cancel();
}

void CubEditorView::HandleKeyboardOpen() {
    PlayVO("CubEditor1");
}

void CubEditorView::HandleKeyboardSubmit(const std::string& name) {
    platform::core::Forget(SaveNameAsync(name));
}

// The name is taken by value because the caller's reference may be gone once the coroutine has
// suspended.
Task<> CubEditorView::SaveNameAsync(std::string name) {
    isBusy = true;
    const std::shared_ptr<Cub> selected = CubStore::SelectedCub();
    // Submitting "Mia" for a cub already called "Mia" writes nothing. The shared pointer held here
    // keeps the cub alive across the wait, even if the selection changes.
    if (selected && name != selected->Name) {
        Task<> update = selected->Update(name);
        const auto saved = co_await platform::core::OutcomeOf(update);
        // A failed save must not leave the screen locked: the child can try again.
        if (saved.Failed()) Log::Error("CubEditorView.HandleKeyboardSubmit(): " + saved.FullText());
        // The field shows what the cub holds now: the new name, or the old one after a failed save.
        if (OV_InputField* field = nameInput.Get()) field->SetText(selected->Name);
    }
    // Reached after a failed update too, since the failure comes back as an outcome to test.
    isBusy = false;
}

void CubEditorView::HandleBackClick() {
    if (isBusy) return;
    // Set before the view change starts, so a second tap during the fade is ignored.
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    ViewManager::OpenViewFade2("CubHubView");
}

void CubEditorView::HandleButtonClick(CubCreatorPanel initialPanel) {
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    // False opens the creator for editing the selected cub, starting on the given panel.
    ViewManager::OpenViewFade2("CubCreatorView", std::make_shared<CubCreatorViewArgs>(false, initialPanel));
}

void CubEditorView::PlayVO(std::string name) {
    // The old source is cancelled before it is replaced, as its token is the only hold on the
    // pending voice-over. If the keyboard opens while "CubEditor0" still waits, only "CubEditor1"
    // goes on to play, after its own full delay.
    audioTask.Cancel();
    audioTask = platform::core::CancellationTokenSource();
    platform::core::Forget(PlayVOAsync(std::move(name), audioTask.Token()));
}

Task<> CubEditorView::PlayVOAsync(std::string name, platform::core::CancellationToken token) {
    const auto waited = co_await platform::core::OutcomeOf(platform::core::Delay(VoiceOverDelayMs, token));
    // A cancelled wait is normal here and ends without a log line.
    if (!waited.Succeeded()) co_return;
    // Looked up after the delay, because the bank may have gone in the meantime.
    LocalAudio* bank = localAudio.Get();
    if (!bank) {
        Log::Error("CubEditorView.PlayVO() no sound bank");
        co_return;
    }
    const auto played = co_await platform::core::OutcomeOf(bank->PlaySoundAsync(name, token));
    if (played.Failed()) Log::Error("CubEditorView.PlayVO(): " + played.FullText());
}

}  // namespace Ostrevan
