/*
 * Holds two compile-time tables describing animated scene props, and the code that runs a row of
 * either as a small state machine. A component keeps a reference to its row; Awake resolves that
 * row's skeletons and audio sources in the scene, and Init, which must come later, stores the
 * controller and makes the first decision. From then on control passes through Evaluate, which
 * picks attract, triggered idle or idle from the controller's state and the stop flag. Completion
 * handlers lead back into Evaluate, so an attract run sustains itself while a plain idle waits for
 * an outside call. The delayed variant reuses this cycle and adds cutscene signals that set the
 * stop flag and change sound volumes.
 */
#include "world/hotspot_attractors.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "shell/audio_manager.h"
#include "state/log.h"
#include "world/location_manager.h"

namespace Ostrevan {
namespace {

using Names = std::initializer_list<std::string_view>;
using Sound = AttractorSound;

/// A row built column by column, so each row names only what sets it apart.
struct Build {
    AttractorRow row;

    // Class name and location are the only columns a row must give; the others keep the defaults
    // of AttractorRow until a chained call changes them. Each chained call copies the whole
    // builder and changes the copy, which lets the chain run on temporaries in a constant
    // expression.
    constexpr Build(std::string_view className, Location location) {
        row.ClassName = className;
        row.Location = location;
    }
    // Leaves Child empty, which CheckSceneData takes as the attractor's own object. The order of
    // Own and Child calls is the skeleton order, so with Companion the reacting skeleton has to be
    // added first, as the Sloth row does with its frog.
    constexpr Build Own(std::string_view field, std::string_view asset) const {
        Build next = *this;
        next.row.Skeletons.push_back({field, "", asset});
        return next;
    }
    constexpr Build Child(std::string_view field, std::string_view child, std::string_view asset) const {
        Build next = *this;
        next.row.Skeletons.push_back({field, child, asset});
        return next;
    }
    // Cycles in one row need different tracks, because CycleOnTrack finds a cycle by its track
    // alone. The names are copied into fixed lists of six attract and three idle entries; a longer
    // list, or a fourth cycle, indexes past the array and so fails to compile in these constexpr
    // tables.
    constexpr Build Cycle(Names attract, Names idle, int track = 0) const {
        Build next = *this;
        next.row.Cycles.push_back({track, attract, idle});
        return next;
    }
    constexpr Build Mirror() const {
        Build next = *this;
        next.row.Second = SecondSkeleton::Mirror;
        return next;
    }
    constexpr Build Companion(std::string_view reaction) const {
        Build next = *this;
        next.row.Second = SecondSkeleton::Companion;
        next.row.CompanionReaction = reaction;
        return next;
    }
    constexpr Build LoopingAttractIdleOnce() const {
        Build next = *this;
        next.row.AttractLoops = true;
        next.row.IdleLoops = false;
        return next;
    }
    // Matters where a cycle idles on more tracks than it attracts on. Pigeons idle on tracks 0, 1
    // and 2 but attract on track 0, so without the emptying the idles on 1 and 2 would go on
    // during the handshake.
    constexpr Build EmptyTracksFirst() const {
        Build next = *this;
        next.row.EmptyTracksFirst = true;
        return next;
    }
    constexpr Build TriggeredIdle(std::string_view name) const {
        Build next = *this;
        next.row.TriggeredIdle = name;
        return next;
    }
    constexpr Build NamesSetWithScene() const {
        Build next = *this;
        next.row.NamesSetWithScene = true;
        return next;
    }
    constexpr Build FollowUp(std::string_view name) const {
        Build next = *this;
        next.row.FollowUp = name;
        return next;
    }
    // The attract sound is not ducked by being named here first; it has to appear in the ducked
    // list as well. Setting it also makes IsDelayed() true for the row.
    constexpr Build Sounds(Sound attract, std::initializer_list<Sound> ducked, float volume) const {
        Build next = *this;
        next.row.AttractSound = attract;
        next.row.Ducked = ducked;
        next.row.DuckedVolume = volume;
        return next;
    }
    // Implicit because the tables are arrays of AttractorRow while their initialisers are Build
    // chains.
    constexpr operator AttractorRow() const { return row; }  // NOLINT: the table reads as rows
};

// Set-up, playback and ducking go by kind and child name; the clip and the ambient flag do not
// affect them.
constexpr Sound ChildAudio(std::string_view child, std::string_view clip, bool ambient = false) {
    return {Sound::Kind::ChildSource, child, clip, ambient};
}
constexpr Sound Named(std::string_view name) {
    return {Sound::Kind::Named, name, "", false};
}

constexpr Location Arctic = Location::Arctic;
constexpr Location City = Location::City;
constexpr Location Reef = Location::GreatBarrierReef;
constexpr Location Rainforest = Location::Rainforest;

// The array size is part of the type: a new row needs the 26 raised, and a size set too high would
// leave blank rows at the end. An idle name inside an attract list counts as an ordinary step: the
// blue parrot's six steps have buildIdleBlue at indices 0 and 3, and step 5 is followed by step 0.
constexpr std::array<AttractorRow, 26> rows{{
    Build("Ostrevan::Arctic::Fox", Arctic).Own("fox", "ArcticFox").Cycle({"buildDive"}, {"buildIdle"}),
    Build("Ostrevan::Arctic::Igloo", Arctic)
        .Child("inuit", "Inuit", "ArcticInuit")
        .Child("husky", "Husky", "ArcticHusky")
        .Mirror()
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::Arctic::Kayak", Arctic)
        .Child("kayak", "Kayak", "ArcticKayak")
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::Arctic::MuskOx", Arctic)
        .Child("muskOx", "MuskOx", "ArcticMuskOx")
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::Arctic::Orca", Arctic)
        .Own("orca", "ArcticOrca")
        .Cycle({"buildTauntReaction"}, {"buildIdle"}),
    Build("Ostrevan::Arctic::PolarBears", Arctic)
        .Child("polarBears", "PolarBears", "ArcticPolarBears")
        .Cycle({"buildFishHide", "poop"}, {"animation"}),
    Build("Ostrevan::Arctic::RatPark", Arctic)
        .Child("ratPark", "RatPark", "ArcticRatPark")
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::Arctic::RatTube", Arctic)
        .Child("ratTube", "RatTube", "ArcticRatTube")
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::Arctic::Walrus", Arctic)
        .Own("walrus", "ArcticWalrus")
        .Cycle({"buildSlap"}, {"buildIdle"}),
    Build("Ostrevan::Arctic::WalrusCrack", Arctic)
        .Child("walrus", "Walrus", "ArcticWalrusCrack")
        .Cycle({"buildPopUpOut"}, {"buildPopUpIn"})
        .LoopingAttractIdleOnce(),
    Build("Ostrevan::City::Car", City)
        .Child("car", "Car", "CityCar")
        .Child("lollipop", "LollipopLady", "CityLollipopLady")
        .Mirror()
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::City::Cat", City).Own("cat", "CityCat").Cycle({"buildStretch"}, {"buildIdle"}),
    Build("Ostrevan::City::Pigeons", City)
        .Own("pigeons", "CityPigeons")
        .Cycle({"buildHandshake"}, {"buildP1Idle", "buildP2Idle", "buildP3Idle"})
        .EmptyTracksFirst(),
    Build("Ostrevan::GreatBarrierReef::Crab", Reef)
        .Own("crab", "GreatBarrierReefCrab")
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::GreatBarrierReef::Cucumbers", Reef)
        .Child("cucumbers", "Cucumbers", "GreatBarrierReefCucumbers")
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::GreatBarrierReef::Eel", Reef)
        .Own("eel", "GreatBarrierReefEel")
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::GreatBarrierReef::HermitCrab", Reef)
        .Own("hermitCrab", "GreatBarrierReefHermitCrab")
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::GreatBarrierReef::Jellyfish", Reef)
        .Own("jellyfish", "GreatBarrierReefJellyfish")
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::GreatBarrierReef::RayFish", Reef)
        .Own("rayFish", "GreatBarrierReefRayFish")
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::GreatBarrierReef::Shark", Reef)
        .Own("shark", "GreatBarrierReefShark")
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::GreatBarrierReef::Shrimps", Reef)
        .Own("shrimp", "GreatBarrierReefShrimps")
        .Cycle({"buildEvent"}, {"buildIdle"}),
    Build("Ostrevan::Rainforest::BigFlowers", Rainforest)
        .Child("flowersFront", "FlowersFront", "RainforestFlowersFront")
        .Child("flowersBack", "FlowersBack", "RainforestFlowersBack")
        .Companion("FlowersEvent")
        .Cycle({"FlowersEvent"}, {"FlowersIdle"}),
    Build("Ostrevan::Rainforest::Jaguar", Rainforest)
        .Own("jaguar", "RainforestJaguar")
        .Cycle({"buildWhiskerStroke", "buildSneaky"}, {"buildIdleIn"})
        .TriggeredIdle("buildIdleOut")
        .NamesSetWithScene(),
    Build("Ostrevan::Rainforest::Parrots", Rainforest)
        .Own("parrots", "RainforestParrots")
        .Cycle({"buildIdleBlue", "buildFlickHairBlue", "buildNestleBlue", "buildIdleBlue", "buildPeacockBlue",
                "buildSquarkBlue"},
               {"buildIdleBlue"}, 0)
        .Cycle({"buildNestleRed", "buildIdleRed", "buildFlickHairRed", "buildSquarkRed", "buildIdleRed",
                "buildPeacockRed"},
               {"buildIdleRed"}, 1)
        .Cycle({"buildSquarkPink", "buildPeacockPink", "buildIdlePink", "buildNestlePink",
                "buildFlickHairPink", "buildIdlePink"},
               {"buildIdlePink"}, 2),
    Build("Ostrevan::Rainforest::School", Rainforest)
        .Child("school", "School", "RainforestSchool")
        .Cycle({"Event"}, {"Idle"}),
    Build("Ostrevan::Rainforest::Sloth", Rainforest)
        .Child("frog", "SlothFrog", "RainforestSlothFrog")
        .Own("sloth", "RainforestSloth")
        .Companion("buildEat")
        .Cycle({"buildScratch", "buildSnooze"}, {"buildIdle"}),
}};

// Kept apart from the first table because these rows are registered with DelayedHotspotAttractor.
// ChainsawGuy ducks two sources but starts only ChainsawAudio with its attract animation;
// BackgroundAudio is left to the scene.
constexpr std::array<AttractorRow, 4> delayedRows{{
    Build("Ostrevan::GreatBarrierReef::Pufferfish", Reef)
        .Own("pufferfish", "GreatBarrierReefPufferfish")
        .Cycle({"buildEvent"}, {"buildIdleSmall"})
        .FollowUp("buildDeflate")
        .Sounds(ChildAudio("Audio", "PufferfishInflate"), {ChildAudio("Audio", "PufferfishInflate")}, 0.1f),
    Build("Ostrevan::Rainforest::ChainsawGuy", Rainforest)
        .Own("chainsaw", "RainforestChainsawGuy")
        .Cycle({"Event"}, {"Idle"})
        .Sounds(ChildAudio("ChainsawAudio", "ChainsawGuyChainsaw"),
                {ChildAudio("BackgroundAudio", "ChainsawGuyBackground", true),
                 ChildAudio("ChainsawAudio", "ChainsawGuyChainsaw")},
                0.05f),
    Build("Ostrevan::Rainforest::HowlerMonkey", Rainforest)
        .Own("monkey", "RainforestHowlerMonkey")
        .Cycle({"Event"}, {"Idle"})
        .Sounds(Named("HowlerMonkey"), {Named("HowlerMonkey")}, 0.1f),
    Build("Ostrevan::Rainforest::TolvaTapir", Rainforest)
        .Child("tolva", "Tolva", "RainforestTolva")
        .Child("tapir", "Tapir", "RainforestTapir")
        .Companion("Event")
        .Cycle({"Action"}, {"Idle"})
        .Sounds(Named("TolvaLaugh"), {Named("Footsteps"), Named("TolvaLaugh")}, 0.1f),
}};

// The table itself is the template argument, so the entries are built from its rows at compile
// time. Each table must stay paired with its own component type, since that type decides whether
// PlayAnimations does anything.
constexpr auto classes = FamilyClasses<HotspotAttractor, rows>("HotspotAttractor");
constexpr auto delayedClasses =
    FamilyClasses<DelayedHotspotAttractor, delayedRows>("DelayedHotspotAttractor");

// False only for the first skeleton of a companion row. For BigFlowers, skeleton 0 (flowersFront)
// gives false and skeleton 1 gives true; for the mirrored Igloo both give true. Name checking and
// playback share this test, so they agree on which skeleton needs which animations.
bool PlaysCycle(const AttractorRow& row, std::size_t skeleton) {
    return row.Second != SecondSkeleton::Companion || skeleton > 0;
}

}  // namespace

// ---- the tables ----

std::span<const AttractorRow> HotspotAttractor::Rows() {
    return rows;
}

std::span<const FamilyClass> HotspotAttractor::Classes() {
    return classes;
}

std::span<const AttractorRow> DelayedHotspotAttractor::Rows() {
    return delayedRows;
}

std::span<const FamilyClass> DelayedHotspotAttractor::Classes() {
    return delayedClasses;
}

// Matches the full name, prefix included. The pointer refers to a static table and stays valid for
// the whole run; null means neither table has the class.
const AttractorRow* HotspotAttractor::FindRow(std::string_view className) {
    for (std::span<const AttractorRow> table : {HotspotAttractor::Rows(), DelayedHotspotAttractor::Rows()})
        for (const AttractorRow& row : table)
            if (row.ClassName == className) return &row;
    return nullptr;
}

// A companion needs the idles and its reaction, while a skeleton that plays the cycle needs the
// idles, the attract names, the follow-up and the triggered idle. The views point at the tables'
// string literals, so they outlive the row argument's use here.
std::vector<std::string_view> HotspotAttractor::AnimationsOf(const AttractorRow& row, std::size_t skeleton) {
    std::vector<std::string_view> out;
    for (const AttractCycle& cycle : row.Cycles) {
        out.insert(out.end(), cycle.Idle.begin(), cycle.Idle.end());
        if (!PlaysCycle(row, skeleton)) continue;
        out.insert(out.end(), cycle.Attract.begin(), cycle.Attract.end());
    }
    if (!PlaysCycle(row, skeleton)) {
        out.push_back(row.CompanionReaction);
    } else {
        if (!row.FollowUp.empty()) out.push_back(row.FollowUp);
        if (!row.TriggeredIdle.empty()) out.push_back(row.TriggeredIdle);
    }
    // unique drops only neighbouring duplicates, hence the sort, which also gives up the playing
    // order. For Parrots, 21 collected names shrink to 15.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// ---- set-up ----

HotspotAttractor::HotspotAttractor(const AttractorRow& row) : row(row), cycles(row.Cycles.size()) {
    // Builds one list per row cycle, in the same order, so a single index serves names, cycles and
    // row.Cycles. The names are copied to strings because the first list may be replaced by scene
    // data.
    for (const AttractCycle& cycle : row.Cycles)
        names.emplace_back(cycle.Attract.begin(), cycle.Attract.end());
    // Presets the public list, so a scene that leaves it alone gets the row's own names back in
    // Awake.
    if (row.NamesSetWithScene && !names.empty()) AnimationNames = names.front();
}

void HotspotAttractor::Awake() {
    // Has to come before the check, which rejects an empty list, and before the first Attract,
    // which reads names and not AnimationNames.
    if (row.NamesSetWithScene && !names.empty()) names.front() = AnimationNames;
    disabled = !CheckSceneData();
}

// Stops at the first problem, so one message is logged even if several things are missing. The
// lists may then be partly filled; the disabled flag keeps Evaluate from using the skeletons.
bool HotspotAttractor::CheckSceneData() {
    const auto fail = [this](const std::string& what) {
        Log::Error(fmt::format("{}.Awake() {}: the attractor stays idle", row.ClassName, what));
        return false;
    };
    // Cleared so that a repeated check would not append a second set of handles.
    skeletons.clear();
    for (std::size_t i = 0; i < row.Skeletons.size(); ++i) {
        const AttractorSkeleton& wanted = row.Skeletons[i];
        platform::scene::GameObject* object = &GetGameObject();
        if (!wanted.Child.empty()) {
            platform::scene::Transform* child = GetTransform().Find(wanted.Child);
            if (!child) return fail(fmt::format("no child {} for {}", wanted.Child, wanted.Field));
            object = &child->GetGameObject();
        }
        auto* skeleton = object->GetComponent<platform::anim::SkeletonRenderer>();
        if (!skeleton) return fail(fmt::format("no skeleton for {}", wanted.Field));
        // The row's preset names are required even where the scene replaces the list: for Jaguar,
        // both the presets and the scene's names must exist on the skeleton.
        std::vector<std::string_view> wantedNames = AnimationsOf(row, i);
        if (PlaysCycle(row, i) && row.NamesSetWithScene)
            wantedNames.insert(wantedNames.end(), AnimationNames.begin(), AnimationNames.end());
        for (std::string_view name : wantedNames)
            if (!skeleton->Data().FindAnimation(name))
                return fail(fmt::format("no animation {} on {}", name, wanted.Field));
        // Stored in row order, because Attract passes the position in this list to PlaysCycle.
        skeletons.emplace_back(skeleton);
    }
    // Attract indexes the list and takes a remainder by its size, so an empty one would mean an
    // out-of-range read and a division by zero.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].empty())
            return fail(fmt::format("no attract animations on track {}", row.Cycles[i].Track));

    childSources.clear();
    // The ducked sounds and the attract sound are checked together, since both are later looked up
    // through ChildSource. Rows without sounds contribute one entry of kind None, which the loop
    // skips.
    std::vector<AttractorSound> sounds(row.Ducked.begin(), row.Ducked.end());
    sounds.push_back(row.AttractSound);
    for (const AttractorSound& sound : sounds) {
        // The ChildSource test avoids storing a source twice. ChainsawGuy lists BackgroundAudio,
        // ChainsawAudio and ChainsawAudio again, which gives two handles.
        if (sound.Source != AttractorSound::Kind::ChildSource || ChildSource(sound.Name)) continue;
        platform::scene::Transform* child = GetTransform().Find(sound.Name);
        auto* source = child ? child->GetGameObject().GetComponent<platform::media::AudioSource>() : nullptr;
        if (!source) return fail(fmt::format("no audio source {}", sound.Name));
        childSources.emplace_back(source);
    }
    return true;
}

// Compares the current name of the source's object, so renaming that child after set-up makes the
// lookup return null. Handles that yield no source are passed over.
platform::media::AudioSource* HotspotAttractor::ChildSource(std::string_view child) const {
    for (const auto& source : childSources)
        if (platform::media::AudioSource* found = source.Get())
            if (found->GetGameObject().Name() == child) return found;
    return nullptr;
}

// ---- the cycle ----

bool HotspotAttractor::IsAnimating(std::size_t cycle) const {
    // An index past the last cycle reads as not animating, and AnimationIndex likewise answers 0,
    // so callers need not know how many cycles the row has.
    return cycle < cycles.size() && cycles[cycle].isAnimating;
}

int HotspotAttractor::AnimationIndex(std::size_t cycle) const {
    return cycle < cycles.size() ? cycles[cycle].animationIndex : 0;
}

// Without a controller, as before Init, both this and IsTriggered answer false, which sends
// Evaluate to the idle.
bool HotspotAttractor::InZone() const {
    const HotspotController* hotspot = controller.Get();
    return hotspot && hotspot->InZone();
}

bool HotspotAttractor::IsTriggered() const {
    const HotspotController* hotspot = controller.Get();
    return hotspot && hotspot->IsTriggered();
}

void HotspotAttractor::Init(HotspotController& hotspot) {
    // Must be set before evaluating, because the zone and trigger tests read it.
    controller = &hotspot;
    Evaluate();
}

void HotspotAttractor::PlayAnimations() {
    Evaluate();
}

void HotspotAttractor::Evaluate() {
    for (std::size_t i = 0; i < cycles.size(); ++i) Evaluate(i);
}

// Decides what one cycle does next. The busy test comes first, so repeated outside calls cannot
// restart or skip a running attract animation. In the zone of an untriggered hotspot with the stop
// flag set, neither special case applies and the cycle idles.
void HotspotAttractor::Evaluate(std::size_t cycle) {
    if (disabled || cycles[cycle].isAnimating) return;
    if (InZone() && !IsTriggered() && !cancelAnimation) {
        Attract(cycle);
        return;
    }
    const int track = row.Cycles[cycle].Track;
    // Played without looping so that each completion asks Evaluate again, and the repetition ends
    // once the zone or trigger state differs. Only the last skeleton plays it.
    if (InZone() && IsTriggered() && !row.TriggeredIdle.empty()) {
        // Repeated by its own completion, which leaves the busy flag alone.
        skeletons.back()
            ->GetAnimationState()
            .SetAnimation(track, row.TriggeredIdle, false)
            ->Complete()
            .Add(this, &HotspotAttractor::HandleTriggeredIdleComplete);
        return;
    }
    Idle(cycle);
}

// Relies on a non-empty name list, which set-up has checked, and on the caller having tested the
// busy flag.
void HotspotAttractor::Attract(std::size_t cycle) {
    CycleState& state = cycles[cycle];
    const std::vector<std::string>& list = names[cycle];
    const std::string& name = list[static_cast<std::size_t>(state.animationIndex)];
    state.isAnimating = true;
    // Advanced after the name is taken, so the stored index is that of the next animation. With
    // Jaguar's two preset names, index 0 plays buildWhiskerStroke and becomes 1; index 1 plays
    // buildSneaky and becomes (1 + 1) % 2 = 0.
    state.animationIndex = (state.animationIndex + 1) % static_cast<int>(list.size());

    // Outside the skeleton loop, so a row with two skeletons starts its sound once per attract
    // step.
    StartAttractSound();
    const int track = row.Cycles[cycle].Track;
    for (std::size_t i = 0; i < skeletons.size(); ++i) {
        platform::anim::AnimationState& skeleton = skeletons[i]->GetAnimationState();
        // Must precede SetAnimation on the same skeleton, or it would empty the track just filled.
        if (row.EmptyTracksFirst) skeleton.SetEmptyAnimations(0);
        // The companion gets no completion handler, so the length of its reaction has no influence
        // on when the cycle moves on. Its first idle is queued here because nothing else would
        // bring it back to idling while the attract run lasts.
        if (!PlaysCycle(row, i)) {
            skeleton.SetAnimation(track, row.CompanionReaction, false);
            skeleton.AddAnimation(track, row.Cycles[cycle].Idle[0], true, 0);
            continue;
        }
        auto entry = skeleton.SetAnimation(track, name, row.AttractLoops);
        // Reassigning the entry moves the completion handler to the follow-up. For Pufferfish the
        // cycle stays busy through buildEvent and buildDeflate; with the handler on buildEvent,
        // the next step would be chosen before the deflate had played.
        if (!row.FollowUp.empty()) entry = skeleton.AddAnimation(track, row.FollowUp, false, 0);
        entry->Complete().Add(this, &HotspotAttractor::HandleAttractComplete);
    }
}

// Applies to every skeleton, companion included. The k-th idle goes to Track + k, so the pigeons'
// three idles land on tracks 0, 1 and 2. No handler is attached and the busy flag stays clear: a
// later call such as PlayAnimations can start the attract run at once, and one that chooses the
// idle again sets it anew.
void HotspotAttractor::Idle(std::size_t cycle) {
    const AttractCycle& wanted = row.Cycles[cycle];
    for (const auto& skeleton : skeletons)
        for (std::size_t k = 0; k < wanted.Idle.size(); ++k)
            skeleton->GetAnimationState().SetAnimation(wanted.Track + static_cast<int>(k), wanted.Idle[k],
                                                       row.IdleLoops);
}

// Completion handlers learn only the track, and this turns it back into a cycle index. The
// handlers are attached on a cycle's own track, so a match is expected; a track without one falls
// back to cycle 0.
std::size_t HotspotAttractor::CycleOnTrack(int track) const {
    for (std::size_t i = 0; i < row.Cycles.size(); ++i)
        if (row.Cycles[i].Track == track) return i;
    return 0;
}

void HotspotAttractor::HandleAttractComplete(platform::anim::TrackEntry& entry) {
    const std::size_t cycle = CycleOnTrack(entry.TrackIndex());
    // Cleared before evaluating, since Evaluate returns at once for a busy cycle and the run would
    // stop here. Only the finished cycle is evaluated, so the three parrots advance independently
    // of each other.
    cycles[cycle].isAnimating = false;
    Evaluate(cycle);
}

void HotspotAttractor::HandleTriggeredIdleComplete(platform::anim::TrackEntry& entry) {
    // The busy flag is not cleared: if an attract animation has started on this cycle in the
    // meantime, Evaluate sees the flag and leaves it running.
    Evaluate(CycleOnTrack(entry.TrackIndex()));
}

// Rows of kind None stay silent. A child source that is no longer found is skipped without a
// message, whereas a missing AudioManager logs a warning; in either case the animation goes on.
void HotspotAttractor::StartAttractSound() {
    const AttractorSound& sound = row.AttractSound;
    if (sound.Source == AttractorSound::Kind::ChildSource) {
        if (platform::media::AudioSource* source = ChildSource(sound.Name)) source->Play();
    } else if (sound.Source == AttractorSound::Kind::Named) {
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlaySound(sound.Name);
        else
            Log::Warning(fmt::format("{}.PlayLoop() no audio for {}", row.ClassName, sound.Name));
    }
}

// ---- the delayed family ----

void DelayedHotspotAttractor::Init(HotspotController& hotspot) {
    controller = &hotspot;
    // Without a director the attractor still runs its cycle, but cutscenes neither stop it nor
    // duck its sounds. The subscriptions are kept in members so that OnDestroy can release them.
    if (LocationManager* director = LocationManager::Instance()) {
        cutsceneOpened =
            director->CutsceneOpened().Subscribe(this, &DelayedHotspotAttractor::HandleCutsceneOpened);
        cutsceneClosed =
            director->CutsceneClosed().Subscribe(this, &DelayedHotspotAttractor::HandleCutsceneClosed);
    } else {
        Log::Warning(fmt::format("{}.Init() no director", row.ClassName));
    }
    // Cleared before evaluating, because Evaluate reads the flag to choose between attract and
    // idle.
    cancelAnimation = false;
    Evaluate();
}

// The delayed counterpart of PlayAnimations. It clears the stop flag first, so a flag still set by
// a cutscene does not turn this start into an idle; the volumes are left as they are.
void DelayedHotspotAttractor::PlayAnimationsDelayed() {
    cancelAnimation = false;
    Evaluate();
}

void DelayedHotspotAttractor::OnDestroy() {
    // Both handlers run on this object, so the subscriptions have to end with it.
    cutsceneOpened.Reset();
    cutsceneClosed.Reset();
}

// The flag is read only at the next evaluation, while the volume changes immediately, even in the
// middle of an attract animation.
void DelayedHotspotAttractor::HandleCutsceneOpened() {
    cancelAnimation = true;
    SetVolumes(row.DuckedVolume);
}

// Does not evaluate. If the cutscene closes while an attract animation is still running, its
// completion finds the flag clear and the run continues; if the cycle has already dropped to idle,
// it stays there until the next outside call.
void DelayedHotspotAttractor::HandleCutsceneClosed() {
    cancelAnimation = false;
    SetVolumes(1);
}

// Sets an absolute volume and does not remember the earlier one, so closing a cutscene gives 1
// whatever the level was before. Entries other than ChildSource are treated as named sounds, so
// the ducked list must not hold kind None. A missing source or AudioManager is skipped silently.
void DelayedHotspotAttractor::SetVolumes(float volume) {
    for (const AttractorSound& sound : row.Ducked) {
        if (sound.Source == AttractorSound::Kind::ChildSource) {
            if (platform::media::AudioSource* source = ChildSource(sound.Name)) source->SetVolume(volume);
        } else if (AudioManager* audio = AudioManager::Instance()) {
            audio->SetVolume(sound.Name, volume);
        }
    }
}

}  // namespace Ostrevan
