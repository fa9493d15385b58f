#pragma once
// CubTestView: a developer screen that dresses two rows of avatars ("Cubs" and "CubsLarge", in child
// order) with fixed test looks and plays the avatar animations on them, alone or in a timed sequence, to
// check the skeleton asset. The toggles choose looping, helmets and which rows act; every button acts at
// once, also while the timed sequence runs (which itself runs once at a time).
//
// The five test sets are twelve in-memory cubs each ("Cub1"), never stored; the small row dresses at
// most twelve avatars and the large row as many as the small one.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {

class Cub;
class CubSkeleton;

class CubTestView : public platform::scene::Component, public IViewOpen {
public:
    static constexpr std::size_t SetSize = 12;
    using CubSet = std::array<std::shared_ptr<Cub>, SetSize>;

    /// One step of the timed sequence.
    struct Step {
        std::string_view Animation;
        bool Loop;
        int DurationMs;
    };
    static const std::array<Step, 12> TestAllSteps;

    /// One test set: its button name, body (or bodies in turn) and first outfit colour with its cycle.
    struct SetRow {
        std::string_view Name;
        std::array<std::string_view, 3> Bodies;
        int OutfitBase;
        int OutfitCycle;
    };
    static const std::array<SetRow, 5> SetRows;

    // ---- set with the scene ----
    platform::scene::Handle<platform::ui::Toggle> LoopCheckbox, HelmetCheckbox, SmallCheckbox, LargeCheckbox;
    platform::scene::Handle<platform::ui::Text> TextDirection, TextAnimation;

    CubTestView();

    void OnViewOpen(ViewArgsPtr args) override;

    bool IsBusy() const { return isBusy; }
    /// The test set of a row of `SetRows` (0 "regular", 1 "safari", ...).
    const CubSet& Set(std::size_t row) const { return sets[row]; }
    /// The avatars of each row that are still there.
    std::vector<CubSkeleton*> SmallRow() const { return Live(cubs); }
    std::vector<CubSkeleton*> LargeRow() const { return Live(cubsLarge); }

    void SetupCubs(const CubSet& set);
    void HandleAnimationClick(const std::string& animationName);
    void HandleOutfitClick(const std::string& outfitName);
    void HandleTestAllClick();
    void HandleTestScooterClick();
    void HandleLeftClick();
    void HandleRightClick();
    platform::core::Task<> PlayCubsAnimation(std::string name, bool loop, int duration);
    void SetAnimation(std::string_view name);
    void AddAnimation(std::string_view name, int count);

protected:
    void Awake() override;

private:
    using Row = std::vector<platform::scene::Handle<CubSkeleton>>;
    static std::vector<CubSkeleton*> Live(const Row& row);
    static Row Collect(const platform::scene::Transform& root, std::string_view child);
    static bool IsOn(const platform::scene::Handle<platform::ui::Toggle>& toggle);
    static void SetOn(const platform::scene::Handle<platform::ui::Toggle>& toggle, bool on);
    static void Show(const platform::scene::Handle<platform::ui::Text>& text, std::string value);
    /// The rows the toggles switch on.
    std::vector<CubSkeleton*> ActiveAvatars() const;
    platform::core::Task<> TestAllAsync();

    std::array<CubSet, 5> sets;
    Row cubs, cubsLarge;
    bool isBusy = false;
};

}  // namespace Ostrevan
