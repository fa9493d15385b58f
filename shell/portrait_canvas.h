#pragma once
// PortraitCanvas: the portrait set of views of "UIScene" on which the grown-up screens open. It is open
// exactly while its own object is shown: opening turns the screen to portrait and shows one portrait view
// over the landscape screen (which stays open beneath); closing optionally switches the landscape
// navigator to a view, closes the portrait view, turns the screen back to landscape and runs the opener's
// close action. Both play the transition view "FadeTransitionPortrait" in Purple, except on Android, where
// the screen turns without a fade. Opening sends "Screen_Opened" for its view; closing sends none of its
// own.
//
// Openings, closings and the portrait switches run one after another on the canvas's own queue. A
// missing "FadeTransitionPortrait" is logged by its lookup and the canvas opens or closes without a fade.
// Static operations with no portrait canvas in the scene log an error and do nothing.

#include <optional>
#include <string>

#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/single_instance.h"
#include "shell/view_args.h"
#include "shell/view_navigator.h"
#include "state/color.h"

namespace Ostrevan {

class PortraitCanvas : public platform::scene::Component,
                       public platform::scene::SingleInstance<PortraitCanvas> {
public:
    PortraitCanvas() : navigator(*this) {}

    /// Opens the canvas with one view; `onClose` runs after the canvas has closed (replacing any earlier
    /// opener's action).
    static void OpenCanvas(std::string viewName, ViewArgsPtr viewArgs = nullptr, Action onClose = {});
    /// Closes the canvas; a view name first opens that landscape view with the navigator's instant switch.
    static void CloseCanvas(std::string viewName = {}, ViewArgsPtr viewArgs = nullptr);
    /// True while the canvas's object is shown.
    static bool IsOpen();

    // The portrait switching family, as the navigator's namesakes, on the portrait views.
    static void OpenView(std::string viewName, ViewArgsPtr viewArgs = nullptr);
    static void OpenViewTrans(std::string viewName, ViewArgsPtr viewArgs = nullptr);
    static void OpenView(std::string viewName, std::string transitionName, ViewArgsPtr viewArgs = nullptr);
    static void OpenPreviousViewTrans(ViewArgsPtr viewArgs = nullptr);
    static void OpenPreviousView(std::string transitionName, ViewArgsPtr viewArgs = nullptr);
    static void OpenViewFade(std::string viewName, ViewArgsPtr viewArgs = nullptr);
    static void OpenViewFade2(std::string viewName, ViewArgsPtr viewArgs = nullptr);
    static void OpenViewFade2(std::string viewName, Color32 fadeColor, ViewArgsPtr viewArgs = nullptr);
    static void OpenPreviousViewFade(ViewArgsPtr viewArgs = nullptr);

    platform::scene::GameObject* ActiveView() const { return navigator.ActiveView(); }
    std::vector<platform::scene::GameObject*> Views() const { return navigator.Views(); }

    static constexpr const char* TransitionName = "FadeTransitionPortrait";

protected:
    void Awake() override;
    void Start() override;

private:
    friend class platform::scene::SingleInstance<PortraitCanvas>;
    static constexpr const char* MissingInstanceLine = "PortraitCanvas.{}() no portrait canvas in the scene";
    struct RunState;
    static RunState& Current();

    platform::core::Task<> RunOpen(std::string viewName, ViewArgsPtr viewArgs, Action onClose);
    platform::core::Task<> RunClose(std::string viewName, ViewArgsPtr viewArgs);

    ViewNavigator navigator;
};

}  // namespace Ostrevan
