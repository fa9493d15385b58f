// Panels: showing and hiding with their alpha, and the fades on the clock.

#include "shell/panel.h"

#include <gmock/gmock.h>

#include "platform/ui/rect_transform.h"
#include "shell/testing/sound_fixture.h"

namespace Ostrevan::testing {
namespace {

class Panels : public SoundTest {
protected:
    // Builds GatePanel/Keypad/Digit, which gives the lookup test a child and a grandchild.
    void SetUp() override {
        SoundTest::SetUp();
        auto& object = platform::ui::CreateUiObject("GatePanel");
        platform::ui::CreateUiObject("Keypad", object);
        platform::ui::CreateUiObject("Digit", *object.GetTransform().Find("Keypad"));
        panel = &object.AddComponent<Panel>();
    }
    bool Shown() const { return panel->GetGameObject().ActiveSelf(); }
    float Alpha() const { return panel->Canvas().Alpha(); }
    Panel* panel = nullptr;
};

TEST_F(Panels, HideActsAtOnceWhileFadeOutHidesOnlyWhenItsFadeEnds) {
    panel->Hide();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Alpha(), 0);
    panel->SetActive(true);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Alpha(), 1);
    panel->FadeOut();
    // One millisecond short of the 0.3 s fade the panel is still active; the next one completes
    // the tween, whose callback hides it.
    bench.RunMs(299);
    EXPECT_TRUE(Shown());
    EXPECT_GT(Alpha(), 0);
    bench.RunMs(1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Alpha(), 0);
}

TEST_F(Panels, FadeInShowsThePanelTransparentAndEndsOpaque) {
    // Starting hidden proves that FadeIn activates the object itself.
    panel->SetActive(false);
    panel->FadeIn();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Alpha(), 0);
    bench.RunMs(150);
    EXPECT_GT(Alpha(), 0);
    // Half-way through, a cubic ease-in stands at 0.5 * 0.5 * 0.5 = 0.125, where a linear fade
    // would stand at 0.5.
    EXPECT_LT(Alpha(), 0.5f) << "cubic ease-in";
    bench.RunMs(150);
    EXPECT_EQ(Alpha(), 1);
}

TEST_F(Panels, FindTakesAPathUnderThePanel) {
    ASSERT_NE(panel->Find("Keypad/Digit"), nullptr);
    EXPECT_EQ(panel->Find("Keypad/Digit")->Name(), "Digit");
    // A grandchild's bare name finds nothing, as the lookup does not search deeper levels.
    EXPECT_EQ(panel->Find("Digit"), nullptr);
}

}  // namespace
}  // namespace Ostrevan::testing
