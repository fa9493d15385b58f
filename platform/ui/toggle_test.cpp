// Toggles and toggle groups through the input layer: a click flips a toggle and its check mark, a group
// keeps at most (or exactly) one on, and every handler sees the group already settled.

#include "platform/ui/toggle.h"

#include <gmock/gmock.h>

#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_test_fixture.h"

namespace platform::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Records "Name on/off" and how many toggles of its group were on at that moment.
struct ToggleProbe {
    std::vector<std::string>* trace;
    std::string name;
    ToggleGroup* group;
    void On(bool isOn) {
        std::string line = name + (isOn ? " on" : " off");
        if (group) line += " (" + std::to_string(group->ActiveToggles().size()) + " on)";
        trace->push_back(line);
    }
};

class Toggles : public UiTest {
public:
    Toggle& MakeToggle(const std::string& name, scene::Vector2 position, ToggleGroup* group = nullptr,
                       bool on = false) {
        scene::GameObject& object = MakeBox(name, position, {100, 100});
        auto& toggle = object.AddComponent<Toggle>();
        auto& mark = CreateUiObject("Checkmark", object).AddComponent<Image>();
        mark.SetRaycastTarget(false);
        toggle.SetGraphic(&mark);
        toggle.SetIsOn(on);
        toggle.SetGroup(group);
        probes.push_back(std::make_unique<ToggleProbe>(ToggleProbe{&trace, name, group}));
        toggle.ValueChanged().Add(probes.back().get(), &ToggleProbe::On);
        return toggle;
    }
    ToggleGroup& MakeGroup() { return CreateUiObject("Group", canvas).AddComponent<ToggleGroup>(); }
    std::vector<std::unique_ptr<ToggleProbe>> probes;
};

TEST_F(Toggles, AClickFlipsItAndItsCheckMarkShowsOnlyWhileOn) {
    Toggle& toggle = MakeToggle("Sound", {0, 0});
    EXPECT_FALSE(toggle.GetGraphic()->Enabled());
    driver.Click("Sound");
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(toggle.GetGraphic()->Enabled());
    driver.Click("Sound");
    EXPECT_FALSE(toggle.GetGraphic()->Enabled());
    toggle.SetIsOn(false);  // no change: no event
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle.GetGraphic()->Enabled());
    toggle.SetInteractable(false);
    driver.Click("Sound");
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_THAT(Take(), ElementsAre("Sound on", "Sound off"));
}

TEST_F(Toggles, AGroupThatMustKeepOneTurnsTheFirstOnAtStartAndTheOthersOffWhenOneIsClicked) {
    ToggleGroup& group = MakeGroup();
    Toggle& a = MakeToggle("A", {-300, 0}, &group);
    Toggle& b = MakeToggle("B", {0, 0}, &group);
    MakeToggle("C", {300, 0}, &group);
    loop.RunFrame();  // the group starts
    EXPECT_TRUE(a.IsOn());
    driver.Click("B");
    driver.Click("B");  // the only one on stays on
    b.SetIsOn(false);
    EXPECT_TRUE(b.IsOn());
    driver.Click("C");
    EXPECT_THAT(Take(),
                ElementsAre("A on (1 on)", "A off (1 on)", "B on (1 on)", "B off (1 on)", "C on (1 on)"));
    EXPECT_FALSE(a.GetGraphic()->Enabled());
    EXPECT_FALSE(b.GetGraphic()->Enabled());

    group.SetAllowSwitchOff(true);
    driver.Click("C");
    EXPECT_THAT(group.ActiveToggles(), IsEmpty());
    EXPECT_THAT(Take(), ElementsAre("C off (0 on)"));
}

TEST_F(Toggles, AGroupKeepsOnlyTheFirstOfSeveralOnAndOnlyItsActiveMembersCount) {
    ToggleGroup& group = MakeGroup();
    group.SetAllowSwitchOff(true);
    Toggle& a = MakeToggle("A", {-300, 0}, &group, true);
    Toggle& b = MakeToggle("B", {0, 0}, &group, true);
    Toggle& c = MakeToggle("C", {300, 0}, &group);
    Take();
    loop.RunFrame();
    EXPECT_TRUE(a.IsOn());
    EXPECT_FALSE(b.IsOn());
    EXPECT_THAT(Take(), ElementsAre("B off (1 on)"));

    // A member that leaves (deactivated) no longer counts; one that joins later is made valid at once.
    a.GetGameObject().SetActive(false);
    group.SetAllowSwitchOff(false);
    EXPECT_TRUE(b.IsOn());
    EXPECT_FALSE(c.IsOn());
    EXPECT_THAT(group.Toggles(), ElementsAre(&b, &c));
    a.GetGameObject().SetActive(true);
    EXPECT_FALSE(b.IsOn());
    EXPECT_THAT(group.ActiveToggles(), ElementsAre(&a));
}

}  // namespace
}  // namespace platform::ui::testing
