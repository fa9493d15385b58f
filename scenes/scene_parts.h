#pragma once
// The pieces every scene is built from, for the scene builders: the root canvases, the navigator with its
// views and transition views, the portrait canvas, the scene configuration and the sound service. A
// builder only creates objects and sets fields; nothing here runs a hook.

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/vector.h"
#include "platform/ui/text.h"
#include "shell/audio_manager.h"
#include "shell/ov_input_field.h"
#include "shell/scene_config.h"
#include "shell/view_manager.h"
#include "state/color.h"
#include "state/enums.h"

namespace Ostrevan::Scenes {

/// Drawing orders of a scene's root canvases: the landscape views, then the portrait canvas above them.
/// Transition views draw above the views of their canvas.
struct SortingOrders {
    static constexpr int Views = 0;
    static constexpr int Portrait = 10;
    /// The modals of the portrait canvas: above its views, which come in front of them when they open.
    static constexpr int PortraitModals = 15;
    static constexpr int Transitions = 100;
};

/// A root canvas over the whole screen.
platform::scene::GameObject& MakeRootCanvas(const std::string& name, int sortingOrder);
/// "Main Camera", tagged "MainCamera": the scene's main camera, cleared to opaque black until a screen
/// sets its background colour.
platform::scene::Camera& MakeMainCamera();
/// "SceneConfig" with the scene's location.
SceneConfig& MakeSceneConfig(Location location);
/// "ViewManager" under `canvas`: a full-screen rectangle with its canvas group.
ViewManager& MakeNavigator(platform::scene::GameObject& canvas, std::string initialView, bool hasSplashView);
/// A full-screen view tagged "UIView" under `parent` (a navigator or the portrait canvas).
platform::scene::GameObject& MakeView(const std::string& name, platform::scene::GameObject& parent);
/// A fade transition view: a full-screen image and a canvas group, drawn above the other views.
platform::scene::GameObject& MakeFadeTransition(const std::string& name, platform::scene::GameObject& parent);
/// A curtain transition view: two half-screen curtains in `color`, drawn above the other views.
platform::scene::GameObject& MakeCurtainTransition(const std::string& name,
                                                   platform::scene::GameObject& parent, Color32 color);
/// "{location}Transition" for every location that has scenes, each a curtain in the location's colour.
void MakeLocationTransitions(platform::scene::GameObject& parent);
/// "PortraitCanvas" (a root canvas above the landscape views) with its "FadeTransitionPortrait".
platform::scene::GameObject& MakePortraitCanvas();
/// An empty rectangle of `size` at the anchored `position` under `parent`.
platform::scene::GameObject& MakeRect(const std::string& name, platform::scene::GameObject& parent,
                                      platform::scene::Vector2 size, platform::scene::Vector2 position);
/// An image of `size` at the anchored `position` under `parent`, showing `sprite` when one is named.
platform::scene::GameObject& MakeBox(const std::string& name, platform::scene::GameObject& parent,
                                     platform::scene::Vector2 size, platform::scene::Vector2 position,
                                     std::string_view sprite = {});
/// A label of `size` under `parent`; labels are drawn, not tapped (the button under one takes the touch).
platform::ui::Text& MakeLabel(const std::string& name, platform::scene::GameObject& parent,
                              platform::scene::Vector2 size, std::string text);
/// A box (as `MakeBox`) with a button and, unless it is empty, a child label "Label" of its size.
platform::scene::GameObject& MakeButton(const std::string& name, platform::scene::GameObject& parent,
                                        platform::scene::Vector2 size, platform::scene::Vector2 position,
                                        std::string_view sprite, const std::string& label = {});
/// "NameInput": a field edited with the name keyboard, of `size` at `position`, its text and placeholder
/// ("Name") at `fontSize`, at most 12 characters; `invalidImage` is its sprite while invalid.
OV_InputField& MakeNameInput(platform::scene::GameObject& parent, platform::scene::Vector2 size,
                             platform::scene::Vector2 position, float fontSize,
                             std::string_view invalidImage);
/// "Content" under `parent`: anchored and pivoted at its top centre, laying its cells of `cellSize` out
/// in `columns` centred columns 24 apart, and growing downward with them; the caller's scroll view
/// moves it.
platform::ui::RectTransform& MakeGridContent(platform::scene::GameObject& parent,
                                             platform::scene::Vector2 size, platform::scene::Vector2 cellSize,
                                             int columns);
/// A modal of the shell's kind (its own set-up hides it): a full-screen backdrop with its canvas group,
/// and its card "Container" of `cardSize` in `cardSprite`, which keeps its clicks from the backdrop;
/// `card` is set to the card.
platform::scene::GameObject& MakeModal(const std::string& name, platform::scene::GameObject& parent,
                                       platform::scene::Vector2 cardSize, std::string_view cardSprite,
                                       platform::scene::GameObject*& card);
/// The look of a form field: its size and its sprites when valid and invalid.
struct FieldStyle {
    platform::scene::Vector2 Size;
    std::string_view ValidSprite;
    std::string_view InvalidSprite;
};
/// A form field at the anchored `position`: the toolkit input with its texts "Text Area/Text" and
/// "Text Area/Placeholder" (showing `hint`), styled by OV_InputField; a password field shows its entry
/// masked.
OV_InputField& MakeInputField(const std::string& name, platform::scene::GameObject& parent,
                              platform::scene::Vector2 position, const FieldStyle& style,
                              const std::string& hint, int characterLimit = 0, bool isPassword = false);
/// "Status": a form's message strip of `size` at `position` with its text "Text80-Heavy".
platform::scene::GameObject& MakeStatusStrip(platform::scene::GameObject& parent,
                                             platform::scene::Vector2 size,
                                             platform::scene::Vector2 position);
/// "VideoProgress" near the bottom of `parent`: a track with its canvas group and its bar "Bar", filled
/// from the left by `VideoProgress`.
platform::scene::GameObject& MakeVideoProgress(platform::scene::GameObject& parent);
/// "AudioManager": a service whose lists the caller fills.
AudioManager& MakeAudioManager();

}  // namespace Ostrevan::Scenes
