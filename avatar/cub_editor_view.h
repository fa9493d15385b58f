#pragma once
// CubEditorView: shows the selected cub ("CubLargeUI" idling, its name in "NameInput") with three buttons
// that open the creator for editing at the Skin, Head or Outfit panel, and changes the name in place
// through the name keyboard. The back button opens "CubHubView". Taps are ignored while busy; a panel or
// back tap leaves the flag set (the screen is being left), a name save clears it however it ends.
//
// It needs `CubEditorViewArgs` at every open; opened without them it logs the error and goes back to the
// previous view, or, as a scene's start view, stays without its first voice-over. Without a selected cub
// it logs the error, shows no name and saves nothing.

#include <memory>
#include <string>

#include "platform/core/cancellation.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/button.h"
#include "shell/local_audio.h"
#include "shell/ov_input_field.h"
#include "shell/view_args.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {

class Cub;
class CubSkeleton;

class CubEditorView : public platform::scene::Component, public IViewOpen, public IViewClose {
public:
    static constexpr int VoiceOverDelayMs = 500;
    static constexpr std::string_view IdleAnimation = "buildIdle";

    // ---- set with the scene ----
    platform::scene::Handle<platform::ui::Button> BackButton;
    /// The screen's sound bank, holding "CubEditor0" and "CubEditor1".
    platform::scene::Handle<LocalAudio> localAudio;

    void OnViewOpen(ViewArgsPtr args) override;
    void OnViewClose() override;

    bool IsBusy() const { return isBusy; }

    void HandleBackClick();
    void HandleButtonClick(CubCreatorPanel initialPanel);
    void HandleKeyboardOpen();
    void HandleKeyboardSubmit(const std::string& name);
    void PlayVO(std::string name);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void HandleSkinClick() { HandleButtonClick(CubCreatorPanel::Skin); }
    void HandleHeadClick() { HandleButtonClick(CubCreatorPanel::Head); }
    void HandleOutfitClick() { HandleButtonClick(CubCreatorPanel::Outfit); }
    platform::core::Task<> SaveNameAsync(std::string name);
    platform::core::Task<> PlayVOAsync(std::string name, platform::core::CancellationToken token);

    platform::scene::Handle<CubSkeleton> cub;
    platform::scene::Handle<OV_InputField> nameInput;
    platform::core::CancellationTokenSource audioTask;
    bool isBusy = false;
};

}  // namespace Ostrevan
