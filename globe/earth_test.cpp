// The globe on a small globe of its own (a mask of radius 500, a strip picture 4000 wide) on the test
// screen, stepped one physics step per 20 ms frame: the turn per step with its pause, the wrap, the drag
// and its out-of-range pointer, the Arctic pin's line, the pins' size towards the rim, the haze and the
// background stars.

#include "globe/earth.h"

#include <gmock/gmock.h>

#include <cmath>

#include "globe/earth_pin.h"
#include "globe/earth_star.h"
#include "platform/input/input_system.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_test_fixture.h"

namespace Ostrevan {
namespace {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::scene::Vector3;

constexpr float Radius = 500;
constexpr float PictureWidth = 4000;

class EarthTest : public platform::ui::testing::UiTest {
protected:
    /// The globe at the screen's centre; `pinXs` are the strip-local x of one pin each (Arctic for the
    /// entries of `arctic`). The screen's shape is set first, as the globe scales itself to it.
    void Build(std::vector<float> pinXs, int screenWidth = 2400, float speed = 10, bool arctic = false) {
        SetFrameMs(20);
        platform::input::Screen::SetResolution(screenWidth, 1080);
        GameObject& globe = MakeBox("Earth", {0, 0}, {2 * Radius, 2 * Radius});
        GameObject& mask = MakeBox("Mask", globe, {0, 0}, {2 * Radius, 2 * Radius});
        MakeBox("Haze", globe, {0, 0}, {2 * Radius, 2 * Radius});
        GameObject& content = platform::ui::CreateUiObject("Content", mask);
        MakeBox("Image1", content, {0, 0}, {PictureWidth, 2 * Radius});
        for (std::size_t i = 0; i < pinXs.size(); ++i) {
            GameObject& pin = MakeBox("Pin" + std::to_string(i), content, {pinXs[i], 0}, {10, 10});
            pin.AddComponent<EarthPin>().Location = arctic ? Location::Arctic : Location::City;
        }
        earth = &globe.AddComponent<Earth>();
        earth->Speed = speed;
        RunFrames(2);  // its first frame has run
    }
    static float StripX() {
        return platform::ui::UiDriver::FindObject("Canvas/Earth/Mask/Content")
            .GetTransform()
            .LocalPosition()
            .x;
    }
    static void SetStripX(float x) {
        platform::ui::UiDriver::FindObject("Canvas/Earth/Mask/Content")
            .GetTransform()
            .SetLocalPosition(Vector3(x, 0, 0));
    }
    static GameObject& Pin(int i) {
        return platform::ui::UiDriver::FindObject("Canvas/Earth/Mask/Content/Pin" + std::to_string(i));
    }
    /// The strip's movement over each of `steps` physics steps.
    std::vector<float> Steps(int steps) {
        std::vector<float> out;
        for (int i = 0; i < steps; ++i) {
            const float before = StripX();
            RunFrames(1);
            out.push_back(StripX() - before);
        }
        return out;
    }

    Earth* earth = nullptr;
};

TEST_F(EarthTest, TurnsBySpeedEachStepAndAtHalfSpeedForTwoSecondsAfterAReset) {
    Build({});
    EXPECT_THAT(Steps(3), ::testing::Each(::testing::FloatNear(10, 1e-3)));

    SetStripX(300);
    earth->ResetPosition();
    EXPECT_EQ(StripX(), 0);  // back at its start
    EXPECT_TRUE(earth->IsPaused());
    EXPECT_THAT(Steps(3), ::testing::Each(::testing::FloatNear(5, 1e-3)));
    // A second reset while paused changes nothing: the strip keeps its place, the pause its end.
    const float kept = StripX();
    RunMs(1000);
    earth->ResetPosition();
    EXPECT_GT(StripX(), kept);
    RunMs(1000 - 4 * 20);
    EXPECT_THAT(Steps(1), ::testing::Each(::testing::FloatNear(5, 1e-3)));
    RunMs(40);
    EXPECT_FALSE(earth->IsPaused());
    EXPECT_THAT(Steps(3), ::testing::Each(::testing::FloatNear(10, 1e-3)));
}

TEST_F(EarthTest, TheStripWrapsByOnePictureWidthOnlyPastEitherHalfWidth) {
    struct Case {
        float from, speed, to;
    };
    const Case cases[] = {
        {1995, 10, 2005 - PictureWidth},     // just above half a width
        {-1995, -10, -2005 + PictureWidth},  // just below minus half
        {1990, 10, 2000},                    // exactly half a width stays
        {-1990, -10, -2000},
    };
    Build({});
    for (const Case& c : cases) {
        earth->Speed = c.speed;
        SetStripX(c.from);
        RunFrames(1);
        EXPECT_EQ(StripX(), c.to) << "from " << c.from;
    }
}

TEST_F(EarthTest, TheArcticPinRidesItsLineAgainstTheStripClampedAtBothEnds) {
    struct Case {
        float stripX, pinX;
    };
    const Case cases[] = {{975, -670}, {-450, 142}, {262.5f, -264}, {1500, -670}, {-1200, 142}};
    Build({0}, 2400, 10, true);
    for (const Case& c : cases) {
        SetStripX(c.stripX - 10);
        RunFrames(1);
        ASSERT_EQ(StripX(), c.stripX);
        EXPECT_NEAR(Pin(0).GetTransform().LocalPosition().x, c.pinX, 0.01f) << "strip at " << c.stripX;
    }
}

TEST_F(EarthTest, PinsKeepFullSizeInsideTheBandShrinkInSquaredDistanceAndHideAtTheRim) {
    const float inner = 0.95f * Radius;
    const float halfway = std::sqrt(inner * inner + (Radius * Radius - inner * inner) / 2);
    Build({0, inner, halfway, Radius - 0.5f, Radius, Radius + 50}, 2400, 0);
    ASSERT_EQ(earth->GetTransform().LossyScale().x, 1);  // a wide screen keeps the globe at 1
    EXPECT_EQ(Pin(0).GetTransform().LocalScale(), Vector3(1, 1, 1));
    EXPECT_NEAR(Pin(1).GetTransform().LocalScale().x, 1, 1e-4);
    EXPECT_NEAR(Pin(2).GetTransform().LocalScale().x, 0.5f, 1e-3);
    EXPECT_NEAR(Pin(2).GetTransform().LocalScale().z, 0.5f, 1e-3);
    EXPECT_TRUE(Pin(3).ActiveSelf());
    EXPECT_LT(Pin(3).GetTransform().LocalScale().x, 0.05f);
    EXPECT_FALSE(Pin(4).ActiveSelf());  // exactly at the radius
    EXPECT_FALSE(Pin(5).ActiveSelf());
    // A pin turned back inside shows again.
    SetStripX(-Radius - 50);
    RunFrames(1);
    EXPECT_TRUE(Pin(5).ActiveSelf());
    EXPECT_EQ(Pin(5).GetTransform().LocalScale(), Vector3(1, 1, 1));
}

TEST_F(EarthTest, ADragTurnsTheStripByThePointersMoveOverTheWorldScaleTimesPointFourEvenWhilePaused) {
    Build({}, 1440);  // 4:3: the globe grows to 1.6857142 - 0.38571423 * 4/3
    const float scale = 1.6857142f - 0.38571423f * (1440.0f / 1080.0f);
    ASSERT_NEAR(earth->GetTransform().LossyScale().x, scale, 1e-5);
    earth->ResetPosition();  // paused: the drag is not halved

    const Vector2 at = platform::ui::UiDriver::ScreenPosition(earth->GetGameObject()) + Vector2{0, 300};
    driver.PressAt(at);
    driver.MoveTo(at + Vector2{60, 0});  // the drag begins here: no movement yet
    ASSERT_TRUE(earth->IsDragging());
    const float before = StripX();
    driver.MoveTo(at + Vector2{160, 0});
    EXPECT_NEAR(StripX() - before, 100 / scale * 0.4f, 1e-3);
    // Held still, the globe stands.
    EXPECT_THAT(Steps(2), ::testing::Each(0.0f));
    driver.MoveTo(at + Vector2{110, 0});
    EXPECT_NEAR(StripX() - before, 50 / scale * 0.4f, 1e-3);
    driver.Release();
    EXPECT_FALSE(earth->IsDragging());
    EXPECT_THAT(Steps(2), ::testing::Each(::testing::FloatNear(5, 1e-3)));
}

TEST_F(EarthTest, APointerFarOffTheScreenAbortsTheDragAndTheGlobeTurnsOnItsOwn) {
    Build({});
    const Vector2 at = platform::ui::UiDriver::ScreenPosition(earth->GetGameObject()) + Vector2{0, 300};
    driver.PressAt(at);
    driver.MoveTo(at + Vector2{60, 0});
    ASSERT_TRUE(earth->IsDragging());
    const float before = StripX();
    platform::input::InputSystem::Current().MouseMove({20000, at.y});
    RunFrames(1);
    EXPECT_EQ(StripX() - before, 10);
    EXPECT_FALSE(earth->IsDragging());
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Warning),
                ::testing::Contains("mouseX out of range, drag aborted, using default delta"));
    platform::input::InputSystem::Current().MouseMove(at);
    EXPECT_THAT(Steps(2), ::testing::Each(::testing::FloatNear(10, 1e-3)));
}

TEST_F(EarthTest, TheHazePulsesInScaleInOutCubicAndInAlphaLinearly) {
    Build({});
    GameObject& haze = platform::ui::UiDriver::FindObject("Canvas/Earth/Haze");
    const std::int64_t start = testing_support::NowMs() - 20;  // its first frame
    // A quarter of the way: in-out cubic gives 4 * 0.25^3 of the way; the alpha a quarter.
    RunMs(start + 1875 - testing_support::NowMs());
    EXPECT_NEAR(haze.GetTransform().LocalScale().x, 1 + 0.1f * 0.0625f, 2e-3);
    EXPECT_NEAR(haze.GetComponent<platform::ui::Image>()->GetColor().a, 0.625f, 5e-3);
    // It goes back and forth.
    RunMs(start + 7500 + 3750 - testing_support::NowMs());
    EXPECT_NEAR(haze.GetTransform().LocalScale().x, 1.05f, 2e-3);
    EXPECT_NEAR(haze.GetComponent<platform::ui::Image>()->GetColor().a, 0.75f, 5e-3);
}

TEST_F(EarthTest, AStarRestsSmallAndDimThenTwinklesBackAndForthAfterARandomDelay) {
    SetFrameMs(1);
    GameObject& star = MakeBox("Star", {0, 0}, {20, 20});
    star.AddComponent<EarthStar>();
    RunFrames(2);
    EXPECT_EQ(star.GetTransform().LocalScale(), Vector3(0.7f, 0.7f, 0.7f));
    EXPECT_FLOAT_EQ(star.GetComponent<platform::ui::Image>()->GetColor().a, 0.6f);
    ASSERT_TRUE(RunUntil([&] { return star.GetTransform().LocalScale().x > 0.7f; }, 2100));
    const std::int64_t began = testing_support::NowMs();
    RunMs(500);
    EXPECT_NEAR(star.GetTransform().LocalScale().x, 0.85f, 2e-3);
    EXPECT_NEAR(star.GetComponent<platform::ui::Image>()->GetColor().a, 0.8f, 2e-3);
    RunMs(began + 1500 - testing_support::NowMs());
    EXPECT_NEAR(star.GetTransform().LocalScale().x, 0.85f, 2e-3);  // on its way back
    RunMs(began + 5500 - testing_support::NowMs());
    EXPECT_NEAR(star.GetTransform().LocalScale().x, 0.85f, 2e-3);  // and on, for ever
}

}  // namespace
}  // namespace Ostrevan
