/*
 * Composes the drawn cub for three uses: alone, in a location card's window, and as a portrait on
 * a button. The two larger parts build their mask first and hang the avatar under it, so that it
 * is clipped to that shape. The avatar gets its size and skeleton before the class that dresses
 * it.
 */
#include "scenes/avatar_parts.h"

#include <fmt/format.h>

#include "platform/anim/skeleton_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/scene_parts.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

CubSkeleton& MakeCubAvatar(const std::string& name, GameObject& parent, Vector2 size, Vector2 position) {
    GameObject& avatar = MakeRect(name, parent, size, position);
    avatar.AddComponent<platform::anim::UiSkeleton>(CubSkeleton::SkeletonName);
    return avatar.AddComponent<CubSkeleton>();
}

void MakeLocationCardWindow(GameObject& card, Location location) {
    constexpr Vector2 windowSize{700, 640};
    constexpr float imageWidth = 1600;
    GameObject& window = MakeRect("Mask", card, windowSize, {0, 60});
    window.AddComponent<platform::ui::RectMask2D>();
    GameObject& strip = MakeRect("Scene", window, windowSize, {0, 0});
    const std::string picture = fmt::format("Backdrop{}", location);
    // The pictures stand at x -1600, 0 and 1600 and so cover -2400 to 2400. The window shows only
    // -350 to 350, which leaves the strip 2050 of travel either way.
    for (int i = 0; i < 3; ++i)
        MakeBox(fmt::format("Image{}", i), strip, {imageWidth, windowSize.y},
                {imageWidth * static_cast<float>(i - 1), 0}, picture)
            .GetComponent<platform::ui::Image>()
            ->SetRaycastTarget(false);
    MakeCubAvatar("CubUI", window, {300, 420}, {0, -60});
}

CubButton& MakeCubButton(GameObject& parent, Vector2 position, const std::string& name) {
    GameObject& button = MakeButton(name, parent, {360, 160}, position, "CubButton");
    // A round portrait: the avatar shows only inside the circle.
    GameObject& mask = MakeBox("Mask", button, {140, 140}, {-100, 0}, "CubPortraitMask");
    mask.AddComponent<platform::ui::Mask>();
    // The avatar is 180 tall and sits 20 low, so it spans y -110 to 70: its top meets the mask's
    // top at 70, and the lowest 40 are cut off.
    MakeCubAvatar("CubUI", mask, {140, 180}, {0, -20});
    platform::ui::Text& count = MakeLabel("Count", button, {180, 120}, "0");
    count.SetFontSize(72);
    RectTransform::Of(count.GetGameObject()).SetAnchoredPosition({80, 0});
    return button.AddComponent<CubButton>();
}

}  // namespace Ostrevan::Scenes
