// The user-interface operations of Extension: alpha of labels and images, and fades driven by tweens.

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_test_fixture.h"
#include "state/extension.h"

namespace Ostrevan {
namespace {

using platform::scene::Color;
using platform::scene::GameObject;
namespace ui = platform::ui;

class ExtensionUi : public ui::testing::UiTest {};

// Alpha is checked in both directions, lowered on an image and raised on a label, with the other
// three channels compared exactly.
TEST_F(ExtensionUi, SetAlphaReplacesOnlyTheAlpha) {
    GameObject& o = ui::CreateUiObject("Dot", canvas);
    auto& image = o.AddComponent<ui::Image>();
    image.SetColor({0.2f, 0.4f, 0.6f, 1});
    Extension::SetAlpha(image, 0.25f);
    EXPECT_EQ(image.GetColor(), (Color{0.2f, 0.4f, 0.6f, 0.25f}));
    auto& label = ui::CreateUiObject("Label", canvas).AddComponent<ui::Text>();
    label.SetColor({1, 0, 0, 0.5f});
    Extension::SetAlpha(label, 1);
    EXPECT_EQ(label.GetColor(), (Color{1, 0, 0, 1}));
}

TEST_F(ExtensionUi, LeanAlphaTweensTheLabelsAlphaOverItsStartingColour) {
    auto& label = ui::CreateUiObject("Label", canvas).AddComponent<ui::Text>();
    label.SetColor({1, 0.5f, 0, 1});
    platform::tween::TweenHandle h = Extension::LeanAlpha(label, 0, 0.2f);
    // Half of the 0.2 s tween has run, so an alpha going from 1 to 0 stands at 0.5.
    bench.RunMs(100);
    EXPECT_NEAR(label.GetColor().a, 0.5f, 1e-3);
    label.SetColor({0, 0, 1, label.GetColor().a});  // recoloured meanwhile: the tween keeps its colour
    // The last step writes the colour captured at the start with alpha 0, so red 1 and green 0.5
    // return and the blue set above is overwritten.
    bench.RunMs(100);
    EXPECT_EQ(label.GetColor(), (Color{1, 0.5f, 0, 0}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(ExtensionUi, FadeInShowsAHiddenObjectFromTransparentAndFadeOutLeavesItActive) {
    GameObject& picture = ui::CreateUiObject("Image", canvas, false);
    auto& image = picture.AddComponent<ui::Image>();
    auto& caption = ui::CreateUiObject("Caption", picture).AddComponent<ui::Text>();
    bool done = false;
    // The callback is attached to the returned handle once the tween exists; `done` is captured by
    // reference and has to outlive the run.
    Extension::FadeIn(picture, 0.8f).SetOnComplete([&done] { done = true; });
    EXPECT_TRUE(picture.ActiveSelf());
    EXPECT_EQ(image.GetColor().a, 0);  // never shown at its old alpha
    // After 400 of 800 ms both alphas stand near 0.5. `FadeIn` zeroes just the object's own image,
    // so the caption's value shows that the tween reaches children too.
    bench.RunMs(400);
    EXPECT_NEAR(image.GetColor().a, 0.5f, 0.01f);
    EXPECT_NEAR(caption.GetColor().a, 0.5f, 0.01f);
    bench.RunMs(400);
    EXPECT_EQ(image.GetColor().a, 1);
    EXPECT_TRUE(done);

    Extension::FadeOut(picture, 0.3f);
    // These 300 ms cover the whole fade. Both alphas end at 0 while the object remains active, so
    // a caller that wants it inactive has to switch it off itself.
    bench.RunMs(300);
    EXPECT_EQ(image.GetColor().a, 0);
    EXPECT_EQ(caption.GetColor().a, 0);
    EXPECT_TRUE(picture.ActiveSelf());
}

}  // namespace
}  // namespace Ostrevan
