/*
 * Dresses two rows of avatars from prebuilt test sets and plays animations on their track 0, in
 * answer to button clicks. The constructor builds the sets, Awake gathers the rows and wires the
 * buttons, and opening the view puts on the first set, so dressing relies on both having run.
 * Handlers read the toggles at the moment they run; ticking a toggle redresses and replays nothing
 * by itself. The timed sequence and the scooter queue both reach the avatars through
 * ActiveAvatars, and isBusy keeps a click from starting a second sequence.
 */
#include "avatar/cub_test_view.h"

#include <fmt/format.h>

#include "avatar/cub_skeleton.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "shell/wire_button.h"
#include "state/cub.h"
#include "state/log.h"

namespace Ostrevan {

using platform::core::Task;
using platform::scene::Handle;
using platform::scene::Transform;

namespace {

constexpr std::string_view StillAnimation = "buildStill";
constexpr std::string_view ScooterIdle = "buildScootIdle";

/// The scooter test's queue after its first "buildScootIdle": each name played `Count` times.
struct QueuedAnimation {
    std::string_view Animation;
    int Count;
};
// These eight plays follow the one that HandleTestScooterClick sets directly, so the track holds
// nine entries in all.
constexpr std::array<QueuedAnimation, 6> ScooterQueue{{
    {"buildScootIdle", 1},
    {"buildScootStart", 1},
    {"buildScoot", 2},
    {"buildScootBlocked", 1},
    {"buildScootIdle", 1},
    {"buildScoot", 2},
}};

}  // namespace

// The durations add up to 38,000 ms. The last step has none, so the sequence ends right after
// setting "buildSelected", which then stays on the rows.
const std::array<CubTestView::Step, 12> CubTestView::TestAllSteps{{
    {"buildStill", false, 2000},
    {"buildOutfitSelection", false, 3000},
    {"buildIdle", true, 3000},
    {"buildWalkMainBack1", true, 4000},
    {"buildWalkMainFront1", true, 4000},
    {"buildWalkMainSide1", true, 4000},
    {"buildSwimIdle", true, 5000},
    {"buildSwimBack", true, 4000},
    {"buildSwimFront", true, 4000},
    {"buildSwimSide", true, 4000},
    {"buildStill", false, 1000},
    {"buildSelected", false, 0},
}};

// The position here is also the index into `sets`, and row 0 is what OnViewOpen puts on. Base and
// cycle give each row its own span of outfit colours: 0 to 4, 5 to 7, 11 to 13, 8 to 10 and 14 to
// 16.
const std::array<CubTestView::SetRow, 5> CubTestView::SetRows{{
    {"regular", {"Body/body1Outfit1", "Body/body1Outfit2", "Body/body1Outfit3"}, 0, 5},
    {"safari", {"Body/safari", "Body/safari", "Body/safari"}, 5, 3},
    {"scuba", {"Body/scuba", "Body/scuba", "Body/scuba"}, 11, 3},
    {"inuit", {"Body/inuit", "Body/inuit", "Body/inuit"}, 8, 3},
    {"tuxedo", {"Body/tuxedo", "Body/tuxedo", "Body/tuxedo"}, 14, 3},
}};

CubTestView::CubTestView() {
    const auto heads = CubSkeleton::Heads();
    for (std::size_t s = 0; s < SetRows.size(); ++s) {
        const SetRow& row = SetRows[s];
        // Each look follows from the indexes alone, so it is the same at every start. For safari
        // and i = 11 the hair is 11 % 10 = 1, the skin 11 % 4 = 3 and the outfit 5 + 11 % 3 = 7.
        // The list of heads must not be empty, since its size is a divisor.
        for (std::size_t i = 0; i < SetSize; ++i) {
            const int n = static_cast<int>(i);
            sets[s][i] = std::make_shared<Cub>("Cub1", std::string(heads[i % heads.size()].Head),
                                               std::string(row.Bodies[i % row.Bodies.size()]), n % 10, n % 4,
                                               row.OutfitBase + n % row.OutfitCycle);
        }
    }
}

CubTestView::Row CubTestView::Collect(const Transform& root, std::string_view child) {
    Row row;
    Transform* parent = root.Find(child);
    if (!parent) {
        Log::Error(fmt::format("CubTestView: no '{}'", child));
        return row;
    }
    // Children without a CubSkeleton are passed over, so an avatar's index in the row can be lower
    // than its child index.
    for (std::size_t i = 0; i < parent->ChildCount(); ++i)
        if (auto* avatar = parent->GetChild(i).GetGameObject().GetComponent<CubSkeleton>())
            row.emplace_back(avatar);
    return row;
}

// Dropping empty handles shifts the later avatars, so code that pairs avatar i with cub i has to
// index the row itself, as SetupCubs does.
std::vector<CubSkeleton*> CubTestView::Live(const Row& row) {
    std::vector<CubSkeleton*> out;
    for (const auto& avatar : row)
        if (avatar) out.push_back(avatar.Get());
    return out;
}

void CubTestView::Awake() {
    cubs = Collect(GetTransform(), "Cubs");
    cubsLarge = Collect(GetTransform(), "CubsLarge");
    // SetupCubs uses the position in this row to index a set of SetSize cubs, so a longer row
    // would read past the array.
    if (cubs.size() > SetSize) cubs.resize(SetSize);
    WireButton(GetTransform(), "TestAllButton", this, &CubTestView::HandleTestAllClick);
    WireButton(GetTransform(), "TestScooterButton", this, &CubTestView::HandleTestScooterClick);
    WireButton(GetTransform(), "LeftButton", this, &CubTestView::HandleLeftClick);
    WireButton(GetTransform(), "RightButton", this, &CubTestView::HandleRightClick);
    // Each button under "Animations" and "Outfits" is named after what it plays or dresses.
    const auto wireNamed = [this](std::string_view group, void (CubTestView::*handler)(const std::string&)) {
        if (Transform* parent = GetTransform().Find(group))
            for (auto* button : parent->GetGameObject().GetComponentsInChildren<platform::ui::Button>(true)) {
                // Read once while wiring and copied into the listener, which outlives this loop's
                // local.
                std::string name = button->Name();
                button->OnClick().AddListener([this, handler, name] { (this->*handler)(name); },
                                              GetLifetime());
            }
    };
    wireNamed("Animations", &CubTestView::HandleAnimationClick);
    wireNamed("Outfits", &CubTestView::HandleOutfitClick);
}

void CubTestView::OnViewOpen(ViewArgsPtr) {
    isBusy = false;
    SetupCubs(sets[0]);
}

// A toggle missing from the scene counts as off: without SmallCheckbox the small row is neither
// dressed nor animated.
bool CubTestView::IsOn(const Handle<platform::ui::Toggle>& toggle) {
    return toggle && toggle->IsOn();
}

void CubTestView::SetOn(const Handle<platform::ui::Toggle>& toggle, bool on) {
    if (toggle) toggle->SetIsOn(on);
}

void CubTestView::Show(const Handle<platform::ui::Text>& text, std::string value) {
    if (text) text->SetText(std::move(value));
}

// Puts cub i on avatar i of each row switched on. The loop runs over the small row, so with 8
// small and 12 large avatars the last 4 large ones stay as they were. An empty handle is skipped
// without shifting the cubs after it.
void CubTestView::SetupCubs(const CubSet& set) {
    const bool small = IsOn(SmallCheckbox);
    const bool large = IsOn(LargeCheckbox);
    const bool helmet = IsOn(HelmetCheckbox);
    for (std::size_t i = 0; i < cubs.size(); ++i) {
        if (small)
            if (CubSkeleton* avatar = cubs[i].Get()) {
                // Assigned before SetupCub so that this dressing already uses it; the large branch
                // leaves the flag alone.
                avatar->WearHelmet = helmet;
                avatar->SetupCub(*set[i]);
                avatar->AnimationState()->SetAnimation(0, StillAnimation, false);
            }
        if (large && i < cubsLarge.size())
            if (CubSkeleton* avatar = cubsLarge[i].Get()) {
                avatar->SetupCub(*set[i]);
                avatar->AnimationState()->SetAnimation(0, StillAnimation, false);
            }
    }
}

void CubTestView::HandleAnimationClick(const std::string& animationName) {
    Show(TextAnimation, animationName);
    const bool loop = IsOn(LoopCheckbox);
    // The small avatars have no wave and the large ones no scooter: those rows stand still instead.
    if (IsOn(SmallCheckbox)) {
        const std::string_view small = animationName == "buildWave" ? StillAnimation : animationName;
        for (CubSkeleton* avatar : Live(cubs))
            if (auto* state = avatar->AnimationState()) state->SetAnimation(0, small, loop);
    }
    if (IsOn(LargeCheckbox)) {
        // Matches every name containing "Scoot", such as "buildScootBlocked". The substitute keeps
        // the loop setting, and the label still shows the name that was clicked.
        const std::string_view large =
            animationName.find("Scoot") != std::string::npos ? StillAnimation : animationName;
        for (CubSkeleton* avatar : Live(cubsLarge))
            if (auto* state = avatar->AnimationState()) state->SetAnimation(0, large, loop);
    }
}

void CubTestView::HandleOutfitClick(const std::string& outfitName) {
    // The names in SetRows differ, so at most one set is put on.
    for (std::size_t s = 0; s < SetRows.size(); ++s)
        if (SetRows[s].Name == outfitName) SetupCubs(sets[s]);
}

void CubTestView::HandleLeftClick() {
    Show(TextDirection, "Left");
    // Turns both rows, whatever the toggles say.
    for (const Row* row : {&cubs, &cubsLarge})
        for (CubSkeleton* avatar : Live(*row)) avatar->FaceLeft();
}

void CubTestView::HandleRightClick() {
    Show(TextDirection, "Right");
    for (const Row* row : {&cubs, &cubsLarge})
        for (CubSkeleton* avatar : Live(*row)) avatar->FaceRight();
}

std::vector<CubSkeleton*> CubTestView::ActiveAvatars() const {
    std::vector<CubSkeleton*> out;
    if (IsOn(SmallCheckbox))
        for (CubSkeleton* avatar : Live(cubs)) out.push_back(avatar);
    if (IsOn(LargeCheckbox))
        for (CubSkeleton* avatar : Live(cubsLarge)) out.push_back(avatar);
    return out;
}

// The name is taken by value so the coroutine owns it. The wait is the given time in milliseconds
// and has no link to the animation's own length.
Task<> CubTestView::PlayCubsAnimation(std::string name, bool loop, int duration) {
    Show(TextAnimation, name);
    for (CubSkeleton* avatar : ActiveAvatars())
        if (auto* state = avatar->AnimationState()) state->SetAnimation(0, name, loop);
    co_await platform::core::Delay(duration);
}

void CubTestView::SetAnimation(std::string_view name) {
    for (CubSkeleton* avatar : ActiveAvatars())
        if (auto* state = avatar->AnimationState()) state->SetAnimation(0, name, false);
}

// Each pass queues one more non-looping play behind what the track already holds; a count of zero
// or less adds nothing.
void CubTestView::AddAnimation(std::string_view name, int count) {
    for (CubSkeleton* avatar : ActiveAvatars())
        if (auto* state = avatar->AnimationState())
            for (int i = 0; i < count; ++i) state->AddAnimation(0, name, false, 0);
}

void CubTestView::HandleTestAllClick() {
    if (isBusy) return;
    platform::core::Forget(TestAllAsync());
}

Task<> CubTestView::TestAllAsync() {
    isBusy = true;
    // ActiveAvatars is asked again at each step, so a toggle changed during the run takes effect
    // from the next step.
    for (const Step& step : TestAllSteps) {
        Task<> played = PlayCubsAnimation(std::string(step.Animation), step.Loop, step.DurationMs);
        co_await played;
    }
    isBusy = false;
}

void CubTestView::HandleTestScooterClick() {
    Show(TextAnimation, "Test Scooter");
    // The toggles come first because SetAnimation and AddAnimation choose their avatars by them.
    // Ticking the helmet box changes no look until the next SetupCubs.
    SetOn(HelmetCheckbox, true);
    SetOn(SmallCheckbox, true);
    SetOn(LargeCheckbox, false);
    SetAnimation(ScooterIdle);
    for (const QueuedAnimation& queued : ScooterQueue) AddAnimation(queued.Animation, queued.Count);
}

}  // namespace Ostrevan
