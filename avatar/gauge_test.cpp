// The value bar: its width out of its maximum (none at a maximum of 0, full above it) and the animated
// fill after its delay, sampled on the ease-out sine curve.

#include "avatar/gauge.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "avatar/testing/creator_fixture.h"
#include "platform/ui/rect_transform.h"
#include "scenes/scene_parts.h"

namespace Ostrevan::testing {
namespace {

const std::string Path = "Canvas/Gauge";

class GaugeTest : public CreatorScreensTest {
protected:
    /// A gauge on the main canvas whose bar's track is 500 wide and 60 high.
    void StartWithGauge() {
        Start("IntroVideoView", [](platform::scene::Scene& scene) {
            platform::scene::GameObject& gauge =
                Scenes::MakeRect("Gauge", *Root(scene, "Canvas"), {700, 100}, {0, 0});
            Scenes::MakeLabel("Text", gauge, {100, 80}, "");
            Scenes::MakeLabel("Text", Scenes::MakeRect("CountMax", gauge, {100, 80}, {300, 0}), {100, 80},
                              "");
            Scenes::MakeBox("Bar", Scenes::MakeRect("Mask", gauge, {500, 60}, {0, 0}), {500, 60}, {0, 0});
            gauge.AddComponent<Gauge>();
        });
    }
    static Gauge& View() { return *Object(Path).GetComponent<Gauge>(); }
    static platform::ui::RectTransform& Bar() {
        return platform::ui::RectTransform::Of(Object(Path + "/Mask/Bar"));
    }
};

TEST_F(GaugeTest, TheBarIsItsShareOfTheTrackClampedToTheMaximum) {
    StartWithGauge();
    struct Case {
        std::int32_t max, value;
        float width;
    };
    const Case cases[] = {{0, 5, 0},     {0, 0, 0},   {10, 5, 250}, {10, 10, 500},
                          {10, 15, 500}, {10, -3, 0}, {-4, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} of {}", c.value, c.max));
        View().SetMax(c.max);
        View().SetValue(c.value);
        EXPECT_EQ(TextOf(Path + "/Text"), std::to_string(c.value));
        EXPECT_EQ(TextOf(Path + "/CountMax/Text"), std::to_string(c.max));
        EXPECT_FLOAT_EQ(Bar().Width(), c.width);
        EXPECT_FLOAT_EQ(Bar().Height(), 60);
    }
}

TEST_F(GaugeTest, AnimateValueEmptiesTheBarAndFillsItAfterTheDelayEasingOut) {
    StartWithGauge();
    View().SetMax(10);
    View().SetValue(10);
    View().AnimateValue(5, 0.5f);
    EXPECT_EQ(TextOf(Path + "/Text"), "5");
    EXPECT_EQ(Bar().Width(), 0);
    RunMs(400);
    EXPECT_EQ(Bar().Width(), 0);  // still waiting
    RunMs(600);
    // Half-way through its second: sin(pi/4) of the way, where a straight line would be at half.
    EXPECT_NEAR(Bar().Width(), 250 * std::sin(std::numbers::pi_v<float> / 4), 1.5f);
    RunMs(600);
    EXPECT_FLOAT_EQ(Bar().Width(), 250);
    EXPECT_FLOAT_EQ(Bar().Height(), 60);
}

}  // namespace
}  // namespace Ostrevan::testing
