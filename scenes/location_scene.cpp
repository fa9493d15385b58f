/*
 * Holds the hand-placed layouts of seven locations as constant tables and turns one row of them
 * into a scene. BuildLocationScene walks a row: views and map, avatar and director, cutscene and
 * host, hotspots, stars, pickups, members and last the sounds. Hotspot places are matched to the
 * location's valid hotspots by index. Members go two ways: one tied to a hotspot is built along
 * with it, the others are placed according to their class's family. Registration keeps references
 * to the rows, so these must live as long as the program.
 */
#include "scenes/location_scene.h"

#include <fmt/format.h>

#include <array>

#include "platform/anim/skeleton_renderer.h"
#include "scenes/ambient_prop_parts.h"
#include "scenes/attractor_parts.h"
#include "scenes/cutscene_parts.h"
#include "scenes/host_parts.h"
#include "scenes/hotspot_parts.h"
#include "scenes/location_scene_parts.h"
#include "scenes/location_scenes.h"
#include "scenes/prop_part.h"
#include "scenes/prop_parts.h"
#include "scenes/scene_parts.h"
#include "scenes/shell_sounds.h"
#include "state/catalogues/location_constraints.h"
#include "state/log.h"
#include "world/contact_prop.h"
#include "world/family_registry.h"

namespace Ostrevan::Scenes {
namespace {

using platform::scene::GameObject;
using platform::scene::Vector3;

/// A contact prop's touch area is this many world units across.
constexpr float ContactPropSize = 3;
/// Props draw over the map and the pins, under the avatar (10).
constexpr int MemberSortingOrder = 6;

// Hotspots stand in a row along the top and one along the bottom of the map, clear of the stars' rows
// between them; the stars keep clear of the host's zone and the avatar's start.

constexpr std::array<Vector3, 9> rainforestHotspots{{
    {-60, 35, 0},
    {-20, 40, 0},
    {25, 35, 0},
    {65, 30, 0},
    {-70, -12, 0},
    {70, -12, 0},
    {-45, -40, 0},
    {0, -45, 0},
    {45, -40, 0},
}};
// Three rows of eight, 20 units apart from x -70 to 70. The index becomes the star's name, so the
// order matters as well as the places.
constexpr std::array<Vector3, 24> rainforestStars{{
    {-70, 20, 0},  {-50, 20, 0},  {-30, 20, 0}, {-10, 20, 0}, {10, 20, 0},   {30, 20, 0},
    {50, 20, 0},   {70, 20, 0},   {-70, -2, 0}, {-50, -2, 0}, {-30, -2, 0},  {-10, -2, 0},
    {10, -2, 0},   {30, -2, 0},   {50, -2, 0},  {70, -2, 0},  {-70, -24, 0}, {-50, -24, 0},
    {-30, -24, 0}, {-10, -24, 0}, {10, -24, 0}, {30, -24, 0}, {50, -24, 0},  {70, -24, 0},
}};
// Place i belongs to the i-th valid hotspot of the location, so swapping two entries swaps two
// hotspots on the map. Here five stand at the top and five at the bottom, 35 units apart.
constexpr std::array<Vector3, 10> arcticHotspots{{
    {-70, 40, 0},
    {-35, 40, 0},
    {0, 40, 0},
    {35, 40, 0},
    {70, 40, 0},
    {-70, -44, 0},
    {-35, -44, 0},
    {0, -44, 0},
    {35, -44, 0},
    {70, -44, 0},
}};
// The columns are shifted to start at x -72. The star nearest the host at (-14, 6) is (-12, -4),
// about 10.2 units away, well outside the host's zone radius of 5.
constexpr std::array<Vector3, 24> arcticStars{{
    {-72, 18, 0},  {-52, 18, 0},  {-32, 18, 0}, {-12, 18, 0}, {8, 18, 0},    {28, 18, 0},
    {48, 18, 0},   {68, 18, 0},   {-72, -4, 0}, {-52, -4, 0}, {-32, -4, 0},  {-12, -4, 0},
    {8, -4, 0},    {28, -4, 0},   {48, -4, 0},  {68, -4, 0},  {-72, -26, 0}, {-52, -26, 0},
    {-32, -26, 0}, {-12, -26, 0}, {8, -26, 0},  {28, -26, 0}, {48, -26, 0},  {68, -26, 0},
}};
// Eleven places: six at the top, 30 units apart, and five at the bottom, 35 apart.
constexpr std::array<Vector3, 11> cityHotspots{{
    {-75, 38, 0},
    {-45, 38, 0},
    {-15, 38, 0},
    {15, 38, 0},
    {45, 38, 0},
    {75, 38, 0},
    {-70, -42, 0},
    {-35, -42, 0},
    {0, -42, 0},
    {35, -42, 0},
    {70, -42, 0},
}};
// The middle row runs through y 0, where the avatar starts; the columns at x -10 and 10 leave the
// start itself free.
constexpr std::array<Vector3, 24> cityStars{{
    {-70, 22, 0},  {-50, 22, 0},  {-30, 22, 0}, {-10, 22, 0}, {10, 22, 0},   {30, 22, 0},
    {50, 22, 0},   {70, 22, 0},   {-70, 0, 0},  {-50, 0, 0},  {-30, 0, 0},   {-10, 0, 0},
    {10, 0, 0},    {30, 0, 0},    {50, 0, 0},   {70, 0, 0},   {-70, -22, 0}, {-50, -22, 0},
    {-30, -22, 0}, {-10, -22, 0}, {10, -22, 0}, {30, -22, 0}, {50, -22, 0},  {70, -22, 0},
}};
// Five at the top, 35 units apart, and four at the bottom, 40 apart.
constexpr std::array<Vector3, 9> greatBarrierReefHotspots{{
    {-68, 42, 0},
    {-33, 42, 0},
    {2, 42, 0},
    {37, 42, 0},
    {72, 42, 0},
    {-62, -40, 0},
    {-22, -40, 0},
    {18, -40, 0},
    {58, -40, 0},
}};
// Rows at y 20, -3 and -25, with columns from x -68 to 72. The props of this location are placed
// by the midpoints of this grid.
constexpr std::array<Vector3, 24> greatBarrierReefStars{{
    {-68, 20, 0},  {-48, 20, 0}, {-28, 20, 0}, {-8, 20, 0},  {12, 20, 0},   {32, 20, 0},
    {52, 20, 0},   {72, 20, 0},  {-68, -3, 0}, {-48, -3, 0}, {-28, -3, 0},  {-8, -3, 0},
    {12, -3, 0},   {32, -3, 0},  {52, -3, 0},  {72, -3, 0},  {-68, -25, 0}, {-48, -25, 0},
    {-28, -25, 0}, {-8, -25, 0}, {12, -25, 0}, {32, -25, 0}, {52, -25, 0},  {72, -25, 0},
}};
// The bottom row lies at y -45, far enough down to leave room for the star row at -27 and the
// pickups at -34.
constexpr std::array<Vector3, 9> serengetiHotspots{{
    {-72, 37, 0},
    {-37, 37, 0},
    {-2, 37, 0},
    {33, 37, 0},
    {68, 37, 0},
    {-58, -45, 0},
    {-18, -45, 0},
    {22, -45, 0},
    {62, -45, 0},
}};
// Rows at y 17, -5 and -27; the lowest is 7 units above the pickups.
constexpr std::array<Vector3, 24> serengetiStars{{
    {-71, 17, 0},  {-51, 17, 0},  {-31, 17, 0}, {-11, 17, 0}, {9, 17, 0},    {29, 17, 0},
    {49, 17, 0},   {69, 17, 0},   {-71, -5, 0}, {-51, -5, 0}, {-31, -5, 0},  {-11, -5, 0},
    {9, -5, 0},    {29, -5, 0},   {49, -5, 0},  {69, -5, 0},  {-71, -27, 0}, {-51, -27, 0},
    {-31, -27, 0}, {-11, -27, 0}, {9, -27, 0},  {29, -27, 0}, {49, -27, 0},  {69, -27, 0},
}};
constexpr std::array<Vector3, 9> newYorkCityHotspots{{
    {-67, 39, 0},
    {-32, 39, 0},
    {3, 39, 0},
    {38, 39, 0},
    {73, 39, 0},
    {-63, -43, 0},
    {-23, -43, 0},
    {17, -43, 0},
    {57, -43, 0},
}};
constexpr std::array<Vector3, 24> newYorkCityStars{{
    {-69, 21, 0},  {-49, 21, 0}, {-29, 21, 0}, {-9, 21, 0},  {11, 21, 0},   {31, 21, 0},
    {51, 21, 0},   {71, 21, 0},  {-69, -1, 0}, {-49, -1, 0}, {-29, -1, 0},  {-9, -1, 0},
    {11, -1, 0},   {31, -1, 0},  {51, -1, 0},  {71, -1, 0},  {-69, -23, 0}, {-49, -23, 0},
    {-29, -23, 0}, {-9, -23, 0}, {11, -23, 0}, {31, -23, 0}, {51, -23, 0},  {71, -23, 0},
}};
// Six over five, as in the city, but with both rows shifted sideways, so the places cannot be
// shared between the two tables.
constexpr std::array<Vector3, 11> tahitiHotspots{{
    {-76, 41, 0},
    {-46, 41, 0},
    {-16, 41, 0},
    {14, 41, 0},
    {44, 41, 0},
    {74, 41, 0},
    {-69, -41, 0},
    {-34, -41, 0},
    {1, -41, 0},
    {36, -41, 0},
    {71, -41, 0},
}};
constexpr std::array<Vector3, 24> tahitiStars{{
    {-73, 19, 0},  {-53, 19, 0},  {-33, 19, 0}, {-13, 19, 0}, {7, 19, 0},    {27, 19, 0},
    {47, 19, 0},   {67, 19, 0},   {-73, -2, 0}, {-53, -2, 0}, {-33, -2, 0},  {-13, -2, 0},
    {7, -2, 0},    {27, -2, 0},   {47, -2, 0},  {67, -2, 0},  {-73, -24, 0}, {-53, -24, 0},
    {-33, -24, 0}, {-13, -24, 0}, {7, -24, 0},  {27, -24, 0}, {47, -24, 0},  {67, -24, 0},
}};

// The pickups lie along the bottom of the map, clear of the hotspots, stars and props.
constexpr std::array<Vector3, 6> rainforestPickups{{
    {-80, -34, 0},
    {-35, -34, 0},
    {-5, -34, 0},
    {25, -34, 0},
    {55, -34, 0},
    {-80, 30, 0},
}};
// One row at y -34, between the lowest stars at -26 and the bottom hotspots at -44.
constexpr std::array<Vector3, 6> arcticPickups{{
    {-80, -34, 0},
    {-50, -34, 0},
    {-20, -34, 0},
    {10, -34, 0},
    {40, -34, 0},
    {75, -34, 0},
}};
// A popup made by MakeHotspot has a trigger from 1.8 to 8.2 above its hotspot and 4 to each side.
// For a hotspot at y -42 that is -40.2 to -33.8, which takes in the pickups' height, so they stand
// at least 10 units to the side: x 10 beside the hotspot at 0.
constexpr std::array<Vector3, 6> cityPickups{{
    {-80, -34, 0},
    {-50, -34, 0},
    {-20, -34, 0},
    {10, -34, 0},
    {45, -34, 0},
    {80, -34, 0},
}};
// The four places along the bottom after the first stand 12 units to the right of a hotspot, such
// as -50 beside -62. The last place is at the upper left instead.
constexpr std::array<Vector3, 6> greatBarrierReefPickups{{
    {-80, -34, 0},
    {-50, -34, 0},
    {-10, -34, 0},
    {30, -34, 0},
    {70, -34, 0},
    {-80, 30, 0},
}};
// The place at x -20 is just 2 units beside the hotspot at -18, but that hotspot's popup trigger
// ends at -45 + 8.2 = -36.8, below the pickup at -34.
constexpr std::array<Vector3, 6> serengetiPickups{{
    {-80, -34, 0},
    {-50, -34, 0},
    {-20, -34, 0},
    {10, -34, 0},
    {40, -34, 0},
    {70, -34, 0},
}};
constexpr std::array<Vector3, 6> newYorkCityPickups{{
    {-80, -34, 0},
    {-50, -34, 0},
    {-15, -34, 0},
    {25, -34, 0},
    {65, -34, 0},
    {-80, 30, 0},
}};
constexpr std::array<Vector3, 6> tahitiPickups{{
    {-80, -34, 0},
    {-50, -34, 0},
    {-20, -34, 0},
    {10, -34, 0},
    {45, -34, 0},
    {80, -34, 0},
}};

// The creatures beside the hotspots stand at their hotspots; the props stand between the stars' rows and
// columns, clear of the hotspots, the host's zone and the avatar's start.

constexpr SceneMember Beside(std::string_view className, Hotspot hotspot) {
    // No position is given, since the member takes its place from the hotspot. A filled hotspot
    // field is also what makes PlaceSceneMember pass over the entry.
    return {className, {}, {}, hotspot, {}};
}
constexpr SceneMember Contact(std::string_view className, Vector3 position, std::string_view skeleton) {
    // The skeleton is named here because MakeContactProp reads it from the member.
    return {className, position, skeleton, std::nullopt, {}};
}
constexpr SceneMember Prop(std::string_view className, Vector3 position) {
    return {className, position, {}, std::nullopt, {}};
}
constexpr SceneMember Area(std::string_view className, Vector3 position, platform::scene::Vector2 size) {
    // Size is the extent of the area in world units; the other helpers leave it empty.
    return {className, position, {}, std::nullopt, size};
}

// Props sit at the midpoints of the star grid: (-60, 9) lies between the columns at -70 and -50
// and the rows at 20 and -2. A class may be listed more than once, as the two trees at the outer
// sides show.
constexpr std::array<SceneMember, 18> rainforestMembers{{
    Beside("Ostrevan::Rainforest::Jaguar", Hotspot::Literacy),
    Beside("Ostrevan::Rainforest::Sloth", Hotspot::Numeracy),
    Beside("Ostrevan::Rainforest::Parrots", Hotspot::Creativity),
    Beside("Ostrevan::Rainforest::BigFlowers", Hotspot::Soundboard),
    Beside("Ostrevan::Rainforest::TolvaTapir", Hotspot::Comic2),
    Beside("Ostrevan::Rainforest::School", Hotspot::MySchool),
    Beside("Ostrevan::Rainforest::ChainsawGuy", Hotspot::Video),
    Beside("Ostrevan::Rainforest::HowlerMonkey", Hotspot::Animals),
    Prop("Ostrevan::Rainforest::Crocodile", {-60, 9, 0}),
    Prop("Ostrevan::Rainforest::SnakeTree", {40, 9, 0}),
    Prop("Ostrevan::Rainforest::FieldStumps", {-20, -13, 0}),
    Prop("Ostrevan::Rainforest::Bugs", {20, -13, 0}),
    Prop("Ostrevan::Rainforest::Sunshine", {-40, 30, 0}),
    Prop("Ostrevan::Rainforest::WaterfallAudio", {50, 30, 0}),
    Area("Ostrevan::Rainforest::Daisys", {-40, 9, 0}, {8, 4}),
    Area("Ostrevan::Rainforest::LongGrass", {0, -13, 0}, {8, 4}),
    Prop("Ostrevan::RandomTreeSkin", {-85, 9, 0}),
    Prop("Ostrevan::RandomTreeSkin", {85, 9, 0}),
}};
// The same midpoint rule with this grid: x -62 lies between -72 and -52, and y 7 between 18 and
// -4.
constexpr std::array<SceneMember, 15> arcticMembers{{
    Beside("Ostrevan::Arctic::Walrus", Hotspot::Literacy),
    Beside("Ostrevan::Arctic::Orca", Hotspot::Numeracy),
    Beside("Ostrevan::Arctic::Fox", Hotspot::WordBank),
    Beside("Ostrevan::Arctic::Igloo", Hotspot::DotToDot),
    Beside("Ostrevan::Arctic::PolarBears", Hotspot::Comic1),
    Beside("Ostrevan::Arctic::MuskOx", Hotspot::Comic2),
    Beside("Ostrevan::Arctic::Kayak", Hotspot::Pictures),
    Beside("Ostrevan::Arctic::RatPark", Hotspot::Video),
    Beside("Ostrevan::Arctic::RatTube", Hotspot::Animals),
    Beside("Ostrevan::Arctic::WalrusCrack", Hotspot::Soundboard),
    Prop("Ostrevan::Arctic::Ship", {-62, 7, 0}),
    Prop("Ostrevan::Arctic::Snowmen", {38, 7, 0}),
    Prop("Ostrevan::Arctic::IglooWalrus", {-22, -15, 0}),
    Prop("Ostrevan::Arctic::PolarBear", {18, -15, 0}),
    Prop("Ostrevan::Arctic::Seal", {58, -15, 0}),
}};
// The prop at (-30, 11) shares a column with stars, but those are at y 22 and 0, 11 units off,
// while its touch area reaches 1.5.
constexpr std::array<SceneMember, 8> cityMembers{{
    Beside("Ostrevan::City::Cat", Hotspot::Numeracy),
    Beside("Ostrevan::City::Car", Hotspot::Comic1),
    Beside("Ostrevan::City::Pigeons", Hotspot::Pictures),
    Contact("Ostrevan::City::Police", {-30, 11, 0}, "CityPolice"),
    Contact("Ostrevan::City::Swing", {40, -12, 0}, "CitySwing"),
    Prop("Ostrevan::City::Bike", {-60, 11, 0}),
    Prop("Ostrevan::City::Duck", {60, 11, 0}),
    Prop("Ostrevan::City::Train", {-20, -11, 0}),
}};
// The half unit in 8.5 is the exact midpoint of the star rows at 20 and -3.
constexpr std::array<SceneMember, 14> greatBarrierReefMembers{{
    Beside("Ostrevan::GreatBarrierReef::Crab", Hotspot::Literacy),
    Beside("Ostrevan::GreatBarrierReef::Shrimps", Hotspot::Numeracy),
    Beside("Ostrevan::GreatBarrierReef::Jellyfish", Hotspot::Creativity),
    Beside("Ostrevan::GreatBarrierReef::Pufferfish", Hotspot::Soundboard),
    Beside("Ostrevan::GreatBarrierReef::Eel", Hotspot::DotToDot),
    Beside("Ostrevan::GreatBarrierReef::HermitCrab", Hotspot::Jigsaw),
    Beside("Ostrevan::GreatBarrierReef::Cucumbers", Hotspot::Colouring),
    Beside("Ostrevan::GreatBarrierReef::RayFish", Hotspot::Video),
    Beside("Ostrevan::GreatBarrierReef::Shark", Hotspot::Animals),
    Contact("Ostrevan::GreatBarrierReef::ClownFish", {-58, 8.5f, 0}, "GreatBarrierReefClownFish"),
    Contact("Ostrevan::GreatBarrierReef::JohnDoryFish", {42, 8.5f, 0}, "GreatBarrierReefJohnDoryFish"),
    Contact("Ostrevan::GreatBarrierReef::ParrotFish", {-38, -14, 0}, "GreatBarrierReefParrotFish"),
    Contact("Ostrevan::GreatBarrierReef::Seahorse", {22, -14, 0}, "GreatBarrierReefSeahorse"),
    Contact("Ostrevan::GreatBarrierReef::SturgeonFish", {62, -14, 0}, "GreatBarrierReefSturgeonFish"),
}};
// None of these is tied to a hotspot, so every hotspot of this location is built by plain
// MakeHotspot.
constexpr std::array<SceneMember, 3> serengetiMembers{{
    Contact("Ostrevan::Serengeti::Swing", {-40, -14, 0}, "SerengetiSwing"),
    Prop("Ostrevan::Serengeti::Crocodile", {-61, 6, 0}),
    Prop("Ostrevan::RandomTreeSkin", {59, -16, 0}),
}};
constexpr std::array<SceneMember, 1> newYorkCityMembers{{
    Contact("Ostrevan::NYCPolice", {39, 10, 0}, "NewYorkCityPolice"),
}};
/// Sounds the members play by name.
constexpr std::array<std::string_view, 4> rainforestSounds{"HowlerMonkey", "TolvaLaugh", "Footsteps",
                                                           "CrocodileOpen"};
// The crocodile here plays the same sound as the Rainforest's, and each scene loads its own list,
// so the name has to appear in both.
constexpr std::array<std::string_view, 1> serengetiSounds{"CrocodileOpen"};

/// The host in the cutscene idles and talks with the same two animations everywhere; the instruction is
/// one line for every location.
constexpr CutsceneRow Cutscene(std::string_view skeleton, std::string_view line1, std::string_view line2) {
    // Both lines always fill a slot; an empty one is dropped later by LocationCutscene.
    return {skeleton, "buildIdle", "buildMouthLoop", {line1, line2}, "CutsceneInstruction"};
}

// The entries are positional, so their order must follow the fields of LocationSceneRow. The spans
// refer to the arrays above without copying them, which works because those have static storage.
// Empty braces stand for no sounds or no members, and the loops over them then do nothing.
constexpr std::array<LocationSceneRow, 7> rows{{
    {Location::Rainforest,
     "RainforestMap",
     "Ostrevan::Rainforest::Anteater",
     {14, 6, 0},
     {0, 0, 0},
     rainforestHotspots,
     rainforestStars,
     rainforestPickups,
     Cutscene("CutsceneHostRainforest", "CutsceneRainforestIntro1", "CutsceneRainforestIntro2"),
     rainforestSounds,
     rainforestMembers},
    {Location::Arctic,
     "ArcticMap",
     "Ostrevan::Arctic::Narwhal",
     {-14, 6, 0},
     {0, 0, 0},
     arcticHotspots,
     arcticStars,
     arcticPickups,
     Cutscene("CutsceneHostArctic", "CutsceneArcticIntro1", "CutsceneArcticIntro2"),
     {},
     arcticMembers},
    {Location::City,
     "CityMap",
     "Ostrevan::City::Fox",
     {16, 8, 0},
     {0, 0, 0},
     cityHotspots,
     cityStars,
     cityPickups,
     Cutscene("CutsceneHostCity", "CutsceneCityIntro1", "CutsceneCityIntro2"),
     {},
     cityMembers},
    {Location::GreatBarrierReef,
     "GreatBarrierReefMap",
     "Ostrevan::GreatBarrierReef::Octopus",
     {-16, 8, 0},
     {0, 0, 0},
     greatBarrierReefHotspots,
     greatBarrierReefStars,
     greatBarrierReefPickups,
     Cutscene("CutsceneHostGreatBarrierReef", "CutsceneGreatBarrierReefIntro1",
              "CutsceneGreatBarrierReefIntro2"),
     {},
     greatBarrierReefMembers},
    {Location::Serengeti,
     "SerengetiMap",
     "Ostrevan::Serengeti::Elephant",
     {18, 6, 0},
     {0, 0, 0},
     serengetiHotspots,
     serengetiStars,
     serengetiPickups,
     Cutscene("CutsceneHostSerengeti", "CutsceneSerengetiIntro1", "CutsceneSerengetiIntro2"),
     serengetiSounds,
     serengetiMembers},
    {Location::NewYorkCity,
     "NewYorkCityMap",
     "Ostrevan::NewYorkCity::HotdogGuy",
     {-12, 8, 0},
     {0, 0, 0},
     newYorkCityHotspots,
     newYorkCityStars,
     newYorkCityPickups,
     Cutscene("CutsceneHostNewYorkCity", "CutsceneNewYorkCityIntro1", "CutsceneNewYorkCityIntro2"),
     {},
     newYorkCityMembers},
    {Location::Tahiti,
     "TahitiMap",
     "Ostrevan::Tahiti::Polly",
     {14, 8, 0},
     {0, 0, 0},
     tahitiHotspots,
     tahitiStars,
     tahitiPickups,
     Cutscene("CutsceneHostTahiti", "CutsceneTahitiIntro1", "CutsceneTahitiIntro2"),
     {},
     {}},
}};

/// A contact prop: the skeleton its member names and its touch area on one object.
void MakeContactProp(GameObject& parent, const SceneMember& member) {
    // MakePropOf looks the class up among the contact prop rows and calls back with the new
    // object. The callback ignores the row it is given, since skeleton and touch area come from
    // the scene's side.
    MakePropOf(ContactProp::Rows(), member.ClassName, "PlaceSceneMember", &parent, member.Position,
               [&member](GameObject& prop, const ContactPropRow&) {
                   prop.AddComponent<platform::anim::WorldSkeleton>(member.Skeleton).SortingOrder =
                       MemberSortingOrder;
                   AddPropTrigger(prop, {ContactPropSize, ContactPropSize});
               });
}

/// The ambient props' parts make their objects at the root; a scene keeps its members together.
void PutUnder(GameObject& parent, GameObject& member) {
    member.GetTransform().SetParent(&parent.GetTransform());
}

/// How each family's members are built into a scene.
struct FamilyPlacement {
    // Compared as text with the family in the registry, so the spelling must match exactly.
    std::string_view Family;
    // A plain function pointer keeps the table constexpr; the lambdas below convert to it because
    // they capture nothing.
    void (*Place)(GameObject& parent, const SceneMember& member);
};

// Skeleton and size of the member are not passed on, so giving them to such a member has no
// effect.
void PlaceProp(GameObject& parent, const SceneMember& member) {
    MakeProp(&parent, member.ClassName, member.Position);
}

// A new family needs an entry here before its members can appear in a scene. The makers that take
// no parent are wrapped so that their result is moved under the group afterwards.
constexpr std::array<FamilyPlacement, 8> placements{{
    {"ContactProp", &MakeContactProp},
    {"ZoneProp", &PlaceProp},
    {"PopupProp", &PlaceProp},
    {"RandomTreeSkin", &PlaceProp},
    {"InsectSwarm",
     [](GameObject& parent, const SceneMember& member) {
         PutUnder(parent, MakeInsectSwarm(member.ClassName, member.Position));
     }},
    {"TimedTrain",
     [](GameObject& parent, const SceneMember& member) {
         PutUnder(parent, MakeTimedTrain(member.ClassName, member.Position));
     }},
    {"Ambience",
     [](GameObject& parent, const SceneMember& member) {
         PutUnder(parent, MakeAmbience(member.ClassName, member.Position));
     }},
    {"FootstepArea",
     [](GameObject& parent, const SceneMember& member) {
         PutUnder(parent, MakeFootstepArea(member.ClassName, member.Position, member.Size));
     }},
}};

/// The attractor standing beside `hotspot` in `row`, or none.
const SceneMember* AttractorBeside(const LocationSceneRow& row, Hotspot hotspot) {
    // Members without a hotspot hold an empty optional, which never equals a value, so they are
    // passed over. If two members name the same hotspot, the first in the table wins.
    for (const SceneMember& member : row.Members)
        if (member.Beside == hotspot) return &member;
    return nullptr;
}

}  // namespace

std::span<const LocationSceneRow> LocationSceneRows() {
    return rows;
}

// Gives null for a location without a row, so callers have to check; a found pointer refers to the
// constant table and stays valid.
const LocationSceneRow* FindLocationSceneRow(Location location) {
    for (const LocationSceneRow& row : rows)
        if (row.Location == location) return &row;
    return nullptr;
}

// Joins the names shared by all location scenes, one voice-over per valid hotspot, such as
// "HotspotLiteracy", and the row's own sounds. Strings are returned by value because the
// voice-over names are made here. Repeated names are not removed.
std::vector<std::string> LocationSceneSounds(const LocationSceneRow& row) {
    std::vector<std::string> out(LocationSceneSoundNames.begin(), LocationSceneSoundNames.end());
    for (Hotspot hotspot : LocationConstraints::Get(row.Location).ValidHotspots)
        out.push_back(fmt::format("Hotspot{}", hotspot));
    out.insert(out.end(), row.Sounds.begin(), row.Sounds.end());
    return out;
}

CutsceneModalContent LocationCutscene(const LocationSceneRow& row) {
    // The content owns its strings, so the row's views are copied. The empty braces are the lines,
    // filled in by the loop below.
    CutsceneModalContent content{row.Location,
                                 std::string(row.Cutscene.HostSkeleton),
                                 std::string(row.Cutscene.IdleAnimation),
                                 std::string(row.Cutscene.MouthAnimation),
                                 {},
                                 std::string(row.Cutscene.Instruction)};
    // Skipping empty lines lets a row with a single line produce one line of speech and not a
    // blank second one.
    for (std::string_view line : row.Cutscene.Lines)
        if (!line.empty()) content.Lines.emplace_back(line);
    return content;
}

void PlaceSceneMember(GameObject& parent, const SceneMember& member) {
    // Not an error: BuildLocationScene has already built this member together with its hotspot,
    // and placing it here would make it twice.
    if (member.Beside) return;
    // Two failures end in the same log entry: a class missing from the registry, and a registered
    // class whose family has no placement. In both cases nothing is created and the scene goes on
    // with the next member.
    const FamilyClass* entry = FamilyRegistry::Find(member.ClassName);
    if (entry)
        for (const FamilyPlacement& placement : placements)
            if (placement.Family == entry->Family) {
                placement.Place(parent, member);
                return;
            }
    Log::Error(fmt::format("PlaceSceneMember() no placement for class {}", member.ClassName));
}

// The order follows what the steps hand on: the views give the navigator, the avatar is needed for
// the director, and the director for the border, the host and the hotspot list.
void BuildLocationScene(const LocationSceneRow& row) {
    ViewManager& navigator = MakeLocationViews(row.Location);

    MakeMap(row.MapSprite);
    LocationManager& director = MakeLocationDirector(MakeExplorerAvatar(row.AvatarStart));
    // Takes the height from the director, so it can only be built after it.
    MakeMapBorder(director.MapHeight);
    // Over the location view, under nothing the scene shows while it is open.
    MakeCutsceneModal(*navigator.GetGameObject().Parent(), LocationCutscene(row));
    // Also stores the host in the director, even when the class is unknown.
    MakeLocationHost(director, row.HostClass, row.HostPosition);

    const auto hotspots = LocationConstraints::Get(row.Location).ValidHotspots;
    GameObject& group = GameObject::Create("Hotspots");
    for (std::size_t i = 0; i < hotspots.size(); ++i) {
        // Too few places cost just the hotspots beyond the end: with 9 places and 10 hotspots,
        // index 9 is logged and left out. Going on instead of stopping reports each missing place.
        // Surplus places are ignored.
        if (i >= row.HotspotPositions.size()) {
            Log::Error(fmt::format("BuildLocationScene() no position for hotspot {} in {}", hotspots[i],
                                   row.Location));
            continue;
        }
        // The attractor's class decides which builder is used; both return a controller, so the
        // director's list does not tell them apart.
        const SceneMember* attractor = AttractorBeside(row, hotspots[i]);
        // A skipped hotspot adds nothing, so the list holds no null, but its indexes may then
        // differ from those of the valid hotspots.
        director.Hotspots.push_back(
            attractor
                ? &MakeAttractedHotspot(group, hotspots[i], row.HotspotPositions[i], attractor->ClassName)
                : &MakeHotspot(group, hotspots[i], row.HotspotPositions[i]));
    }
    // Covers all valid hotspots, including any that were left out above for want of a place.
    MakeHotspotSprites(hotspots);
    MakeLocationStars(row.StarPositions);
    MakeLocationPickups(fmt::format("{}Pickup", row.Location), row.PickupPositions);

    GameObject& members = GameObject::Create("Members");
    // The whole table is passed on; entries tied to a hotspot drop out inside PlaceSceneMember.
    for (const SceneMember& member : row.Members) PlaceSceneMember(members, member);

    // The views in names point into the strings of sounds, so sounds must stay alive and unchanged
    // until FillShellSounds has returned.
    const std::vector<std::string> sounds = LocationSceneSounds(row);
    const std::vector<std::string_view> names(sounds.begin(), sounds.end());
    FillShellSounds(MakeAudioManager(), names);
}

// Nothing is built yet: the callback keeps a reference to its row for later. That holds because
// row is bound to an element of the static table and not to a copy local to the loop.
void RegisterLocationScenes() {
    for (const LocationSceneRow& row : rows)
        RegisterLocationContentScene(row.Location, LocationSceneKey(row.Location),
                                     [&row](platform::scene::Scene&) { BuildLocationScene(row); });
}

}  // namespace Ostrevan::Scenes
