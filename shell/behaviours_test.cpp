// Small scene behaviours: random start frames, drag and drop of text items between slots, the rays'
// fade, and the drifting clouds.

#include <gmock/gmock.h>

#include "platform/anim/skeleton_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/cloud_movement.h"
#include "shell/drag_handler.h"
#include "shell/drop_handler.h"
#include "shell/random_animation_start_frame.h"
#include "shell/shader_rays.h"
#include "shell/testing/sound_fixture.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

// Scene with one canvas on which tests place slots and items. Items sit at the centre of their
// slot, so a local position of zero means that an item has arrived home.
class Behaviours : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // "fly" lasts 40 s, longer than the greatest start time of 29, so a random start lies
        // inside the animation.
        platform::content::AssetCatalog::Current().Add(platform::content::Manifest::Parse(
            R"({"label": "Behaviours", "skeletons": {"Parrot": {"skins": ["default"], "slots": [],
                "animations": [{"name": "fly", "duration": 40}]}}})"));
        canvas = &platform::ui::CreateUiObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
    }
    GameObject& Box(const char* name, GameObject& parent, Vector2 at, Vector2 size) {
        auto& object = platform::ui::CreateUiObject(name, parent);
        RectTransform::Of(object).SetSize(size);
        RectTransform::Of(object).SetAnchoredPosition(at);
        return object;
    }
    // Every slot is built alike; trays, destinations and bins differ only in name and place.
    GameObject& Slot(const char* name, Vector2 at) {
        auto& slot = Box(name, *canvas, at, {300, 200});
        slot.AddComponent<platform::ui::Image>();
        slot.AddComponent<DropHandler>();
        return slot;
    }
    GameObject& Item(const char* word, GameObject& home) {
        auto& item = Box(word, home, {0, 0}, {200, 80});
        item.AddComponent<platform::ui::Text>().SetText(word);
        item.AddComponent<DragHandler>();
        return item;
    }
    GameObject* canvas = nullptr;
    platform::ui::UiDriver driver;
};

TEST_F(Behaviours, ARandomStartFrameStartsBothSkeletonsOfAnObjectAtTheSameTime) {
    // Created inactive so that the animation name is set before the object comes alive;
    // SetActive(true) below sets it going.
    auto& parrot = GameObject::Create("Parrot", nullptr, false);
    auto& world = parrot.AddComponent<platform::anim::WorldSkeleton>("Parrot");
    auto& ui = parrot.AddComponent<platform::anim::UiSkeleton>("Parrot");
    auto& start = parrot.AddComponent<RandomAnimationStartFrame>();
    start.AnimationName = "fly";
    parrot.SetActive(true);
    const auto a = world.GetAnimationState().GetCurrent(0);
    const auto b = ui.GetAnimationState().GetCurrent(0);
    // Both track entries must exist before they are dereferenced.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->AnimationName(), "fly");
    EXPECT_TRUE(a->Loop() && b->Loop());
    EXPECT_GE(start.RandomFrame(), 0);
    EXPECT_LE(start.RandomFrame(), 29);
    // The random whole number is used directly as the track time, and both skeletons share the one
    // draw.
    EXPECT_EQ(a->TrackTime(), static_cast<float>(start.RandomFrame()));
    EXPECT_EQ(b->TrackTime(), a->TrackTime());
}

TEST_F(Behaviours, ADropOnAnOccupiedDestinationSwapsAndEveryItemGlidesIntoItsParent) {
    auto& trayA = Slot("trayA", {-600, -300});
    auto& trayB = Slot("trayB", {600, -300});
    auto& dest = Slot("dest1", {0, 300});
    auto& apple = Item("Apple", trayA);
    auto& pear = Item("Pear", trayB);
    bench.RunMs(1);

    // The new parent is in place as soon as the drop ends; only the position takes the following
    // 500 ms to catch up.
    driver.Drag("Apple", "dest1");
    EXPECT_EQ(apple.Parent(), &dest);
    bench.RunMs(500);
    EXPECT_EQ(apple.GetTransform().LocalPosition(), platform::scene::Vector3::Zero());

    driver.Drag("Pear", "dest1");
    EXPECT_EQ(pear.Parent(), &dest);
    // Apple goes back to its own tray, not to trayB, which Pear has just left.
    EXPECT_EQ(apple.Parent(), &trayA);
    // It glides home from where it stood in the slot.
    EXPECT_EQ(apple.GetTransform().Position(), dest.GetTransform().Position());
    bench.RunMs(250);
    // Halfway through the 500 ms glide 1 - 0.5^5 = 0.96875 of the way is done. The slot and the
    // tray are 600 apart in x, so 18.75 remain.
    EXPECT_NEAR(apple.GetTransform().LocalPosition().x, 600 * (1 - 0.96875f), 0.01f);
    bench.RunMs(250);
    EXPECT_EQ(apple.GetTransform().LocalPosition(), platform::scene::Vector3::Zero());
    EXPECT_EQ(pear.GetTransform().LocalPosition(), platform::scene::Vector3::Zero());
    // The text catches pointers again once the drag is over.
    EXPECT_TRUE(pear.GetComponent<platform::ui::Text>()->RaycastTarget());
}

TEST_F(Behaviours, ADropOutsideEverySlotOrOnAnotherSlotSendsTheItemBack) {
    auto& tray = Slot("tray", {-600, -300});
    // Made by the same helper as "dest1" in the test above, yet it does not keep the item.
    Slot("bin", {600, 300});
    auto& apple = Item("Apple", tray);
    int completed = 0;
    apple.GetComponent<DragHandler>()->OnDragComplete = [&] { ++completed; };
    bench.RunMs(1);
    // This drag ends at a bare point and not on a named object.
    driver.Drag("Apple", Vector2{960, 900});
    EXPECT_EQ(apple.Parent(), &tray);
    bench.RunMs(500);
    EXPECT_EQ(apple.GetTransform().LocalPosition(), platform::scene::Vector3::Zero());
    driver.Drag("Apple", "bin");
    EXPECT_EQ(apple.Parent(), &tray);
    bench.RunMs(500);
    EXPECT_EQ(apple.GetTransform().LocalPosition(), platform::scene::Vector3::Zero());
    // OnDragComplete runs once per drag, also when the item is sent back.
    EXPECT_EQ(completed, 2);
}

TEST_F(Behaviours, RaysTurnWithTheirOwnMaterialAndFadeBackToTheirOwnAlpha) {
    auto& object = platform::ui::CreateUiObject("Rays", *canvas, false);
    auto& image = object.AddComponent<platform::ui::Image>();
    // The colour is set while the object is inactive, so 0.6 is the alpha the rays find when they
    // start and must return to.
    image.SetColor({1, 0.9f, 0.2f, 0.6f});
    auto& rays = object.AddComponent<ShaderRays>();
    object.SetActive(true);
    EXPECT_FALSE(image.HasDefaultMaterial());
    EXPECT_EQ(image.GetMaterial()->GetFloat("_RotationSpeed"), -0.25f);
    // A fresh material lacks the property, so the value read above comes from a material made for
    // the rays.
    EXPECT_FALSE(platform::ui::Material().HasProperty("_RotationSpeed"));
    rays.HideRays();
    // Hiding is immediate; no clock time passes between the call and this check.
    EXPECT_EQ(image.GetColor().a, 0);
    rays.FadeInRays();
    bench.RunMs(750);
    EXPECT_GT(image.GetColor().a, 0);
    bench.RunMs(750);
    // After 1500 ms in all the fade ends at 0.6, not at full alpha, and the other channels are
    // unchanged.
    EXPECT_EQ(image.GetColor(), (platform::scene::Color{1, 0.9f, 0.2f, 0.6f}));
}

TEST_F(Behaviours, CloudsCrossToTheirTargetAndStartOverFromWhereTheyBegan) {
    auto& cloud = GameObject::Create("Cloud");
    auto& movement = cloud.AddComponent<CloudMovement>();
    movement.TargetXPosition = 100;
    movement.speed = 10;
    std::vector<float> xs;
    // With 100 units in 10 s, 5000 ms gives 50 and 9999 nearly 100. At 12500 the second crossing
    // is 2.5 s old and stands at 25; a cloud drifting back would be at 75.
    for (std::int64_t ms : {5000, 9999, 12500})
        At(ms, [&] { xs.push_back(cloud.GetTransform().Position().x); });
    bench.RunMs(13000);
    ASSERT_EQ(xs.size(), 3u);
    // The tolerance of 0.5 equals 50 ms of travel at 10 units a second.
    EXPECT_NEAR(xs[0], 50, 0.5f);
    EXPECT_NEAR(xs[1], 100, 0.5f);
    EXPECT_NEAR(xs[2], 25, 0.5f);
}

}  // namespace
}  // namespace Ostrevan::testing
