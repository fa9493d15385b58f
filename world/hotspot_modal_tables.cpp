/*
 * Answers, for a hotspot and a location, which scene key a submit opens and which title the modal
 * shows, from two constant tables of rows. Both answers take the same path: `Use` picks a row
 * through `Find` and logs the row's error line if it has one, then `Fill` puts the names into the
 * row's text. A row for the location wins over the hotspot's row without a location, so a special
 * case needs just one more row. The tables are fixed at compile time, so calls may come in any
 * order, but a row's error is logged again at each use.
 */
#include "world/hotspot_modal_tables.h"

#include <fmt/format.h>

#include <array>

#include "state/log.h"

namespace Ostrevan {
namespace {

using enum Hotspot;
using L = Location;

/// Fills a row's text: "{0}" the location, "{1}" the hotspot.
std::string Fill(std::string_view text, Location location, Hotspot hotspot) {
    // The text reaches fmt at run time, so its placeholders are not checked while compiling: a
    // stray brace or an index above 1 throws when that row is used. A text may leave a name out:
    // "{0}/Video" ignores the hotspot, and "Invalid hotspot: {1}" for `Video3` gives "Invalid
    // hotspot: Video3".
    return fmt::format(fmt::runtime(text), location, hotspot);
}

// clang-format off
constexpr std::array sceneRows = std::to_array<HotspotModalRow>({
    {Literacy, L::Rainforest, "Rainforest/JaguarPuzzle"},
    {Literacy, L::Arctic, "Arctic/WalrusPuzzle"},
    {Literacy, L::City, "City/RatPuzzle"},
    {Literacy, {}, "{0}/LiteracyPuzzle"},
    {Numeracy, L::Rainforest, "Rainforest/SlothPuzzle"},
    {Numeracy, L::Arctic, "Arctic/OrcaPuzzle"},
    {Numeracy, L::City, "City/CatPuzzle"},
    {Numeracy, {}, "{0}/NumeracyPuzzle"},
    {Creativity, L::Rainforest, "Rainforest/ParrotPuzzle"},
    {Creativity, {}, "{0}/CreativityPuzzle"},
    {WordBank, {}, "{0}/WordBank"},
    {Sentences, {}, "", "Hotspot.Sentences not implemented!"},
    {Comic1, L::Rainforest, "Rainforest/SlothStory"},
    {Comic1, L::Arctic, "Arctic/RisingSeaLevels"},
    {Comic1, L::City, "City/ARubbishStory"},
    {Comic1, L::Serengeti, "Serengeti/EkuStory"},
    {Comic1, L::NewYorkCity, "NewYorkCity/AFairTaleInNewYorkStory"},
    {Comic1, {}, "", "GetSceneNameComic1() Invalid Location"},
    {Comic2, L::Rainforest, "Rainforest/TolvasLetter"},
    {Comic2, L::Arctic, "Arctic/WhatsForDinner"},
    {Comic2, L::City, "City/CitiesOfTheFuture"},
    {Comic2, {}, "", "GetSceneNameComic2() Invalid Location"},
    {Pictures, L::Serengeti, "Serengeti/FactsPuzzle"},
    {Pictures, {}, "{0}/Pictures"},
    {MySchool, {}, "{0}/MySchool"},
    {Video, {}, "{0}/Video", {}, true},
    {Animals, {}, "{0}/Video", {}, true},
    {DotToDot, {}, "{0}/DotToDotPuzzle"},
    {Colouring, {}, "{0}/ColouringPuzzle"},
    {Jigsaw, {}, "{0}/JigsawPuzzle"},
    {Soundboard, {}, "{0}/SoundboardPuzzle"},
    {Quiz, {}, "{0}/QuizPuzzle"},
    {Song, {}, "{0}/SongPuzzle"},
    {BeatTheClock, {}, "{0}/BeatTheClockPuzzle"},
    {DragAndDrop, {}, "{0}/DragAndDropPuzzle"},
    {MemoryCards, {}, "{0}/MemoryCardPuzzle"},
    {LetterTrace, {}, "{0}/LetterTrace"},
    {RunnerGame, L::City, "City/Zolbekscooter"},
    {RunnerGame, {}, "{0}/RunnerGame"},
    {WheresQuorble, L::City, "City/WheresQuorble", {}, false, "ZolbekScooter_Opened"},
    {WheresQuorble, {}, "{0}/WheresQuorble"},
    {Video1, {}, "", "Invalid hotspot: {1}"},
    {Video2, {}, "", "Invalid hotspot: {1}"},
    {Video3, {}, "", "Invalid hotspot: {1}"},
    {Video4, {}, "", "Invalid hotspot: {1}"},
    {Video5, {}, "", "Invalid hotspot: {1}"},
    {Video6, {}, "", "Invalid hotspot: {1}"},
});

// An error line and an empty text are independent here. Numeracy in Galapagos has no row of its
// own, logs its error and still gets "Number Puzzle!", while `Video1` gets an empty title and logs
// nothing. Several `NewYorkCity` rows spell the city out, since "{0}" would give the member name
// in one word.
constexpr std::array titleRows = std::to_array<HotspotModalRow>({
    {Literacy, {}, "Letter Blocks"},
    {Numeracy, L::Rainforest, "Count the Frogs!"},
    {Numeracy, L::Arctic, "Feed the Seals!"},
    {Numeracy, L::City, "Turn off the Lights!"},
    {Numeracy, L::GreatBarrierReef, "Count the Shrimp!"},
    {Numeracy, L::Serengeti, "Count the Cards!"},
    {Numeracy, L::Tahiti, "Count the Pearls!"},
    {Numeracy, {}, "Number Puzzle!", "GetTitleNumeracy() Invalid Location"},
    {Creativity, {}, "Puzzle Shapes!"},
    {WordBank, {}, "{0} Words!"},
    {Sentences, {}, "Small Sentences"},
    {Comic1, L::Rainforest, "Super Slow Sloth's Story"},
    {Comic1, L::Arctic, "Rising Sea Levels"},
    {Comic1, L::City, "A Rubbish Story"},
    {Comic1, L::Serengeti, "Eku the Elephant is Thirsty!"},
    {Comic1, L::NewYorkCity, "A Fair Tale in New York"},
    {Comic1, {}, "", "GetTitleComic1() Invalid Location"},
    {Comic2, L::Rainforest, "Tolva's Letter"},
    {Comic2, L::Arctic, "What's For Dinner"},
    {Comic2, L::City, "Cities Of The Future"},
    {Comic2, {}, "", "GetTitleComic2() Invalid Location"},
    {Pictures, L::NewYorkCity, "New York City Facts"},
    {Pictures, L::Serengeti, "{0} Facts"},
    {Pictures, {}, "{0} Pictures"},
    {MySchool, {}, "My School"},
    {Video, {}, "{0} Facts!"},
    {Animals, {}, "Top 5 Animals!"},
    {DotToDot, {}, "Dot-to-Dot!"},
    {Colouring, {}, "Colouring!"},
    {Jigsaw, {}, "Jigsaw!"},
    {Soundboard, L::NewYorkCity, "New York City Sounds!"},
    {Soundboard, {}, "{0} Sounds!"},
    {Quiz, {}, "Quiz Time!"},
    {Song, {}, "Sing-a-long!"},
    {BeatTheClock, {}, "Beat the Clock!"},
    {DragAndDrop, L::NewYorkCity, "Eat the Pizza!"},
    {DragAndDrop, {}, "Drag and Drop!"},
    {MemoryCards, L::NewYorkCity, "Memory Cards!"},
    {MemoryCards, {}, "{0} Memory Cards!"},
    {LetterTrace, {}, "Trace the Letter!"},
    {RunnerGame, L::NewYorkCity, "Zolbek Scooters!"},
    {RunnerGame, {}, "{0} Runner!"},
    {WheresQuorble, {}, "Where's Quorble?"},
    {Video1, {}, ""},
    {Video2, {}, ""},
    {Video3, {}, ""},
    {Video4, {}, ""},
    {Video5, {}, ""},
    {Video6, {}, ""},
});
// clang-format on

/// The row for the hotspot in the location, its error line logged; none (logged) for a value that is no
/// hotspot.
const HotspotModalRow* Use(std::span<const HotspotModalRow> rows, Location location, Hotspot hotspot,
                           std::string_view operation) {
    // The pointer leads into a table with static storage, so callers may keep it after the return.
    const HotspotModalRow* row = HotspotModalTables::Find(rows, location, hotspot);
    if (!row) {
        Log::Error(fmt::format("HotspotModal.{}() no row for hotspot {}", operation, hotspot));
        return nullptr;
    }
    // Logged even when the row's text is usable, and before the caller looks at that text. `Find`
    // itself logs nothing, so a lookup that must stay silent can call it directly.
    if (!row->Error.empty()) Log::Error(Fill(row->Error, location, hotspot));
    return row;
}

}  // namespace

std::span<const HotspotModalRow> HotspotModalTables::SceneRows() {
    return sceneRows;
}

std::span<const HotspotModalRow> HotspotModalTables::TitleRows() {
    return titleRows;
}

const HotspotModalRow* HotspotModalTables::Find(std::span<const HotspotModalRow> rows, Location location,
                                                Hotspot hotspot) {
    // Keeps the general row while the search goes on, because the location's own row may come
    // after it. The rows of one hotspot can therefore stand in any order.
    const HotspotModalRow* otherLocations = nullptr;
    for (const HotspotModalRow& row : rows) {
        if (row.Hotspot != hotspot) continue;
        // An own row ends the search at once. A row without a location is unequal to every
        // location and goes on to the next check: Pictures in the Arctic passes the `NewYorkCity`
        // and `Serengeti` title rows and ends with "{0} Pictures".
        if (row.Location == location) return &row;
        if (!row.Location) otherLocations = &row;
    }
    return otherLocations;
}

std::optional<HotspotModalScene> HotspotModalTables::Scene(Location location, Hotspot hotspot) {
    const HotspotModalRow* row = Use(sceneRows, location, hotspot, "GetSceneName");
    // A value without a row and a row with an empty text both end here without a scene. By now an
    // error is logged in either case, as each scene row with an empty text carries an error line.
    if (!row || row->Text.empty()) return std::nullopt;
    // The key is filled in, but the event goes out as the row has it, so a placeholder in an event
    // would stay unreplaced.
    return HotspotModalScene{Fill(row->Text, location, hotspot), row->VideoArgs, std::string(row->Event)};
}

std::string HotspotModalTables::Title(Location location, Hotspot hotspot) {
    const HotspotModalRow* row = Use(titleRows, location, hotspot, "GetTitle");
    // An unknown hotspot and a row with an empty text both give an empty string, so the result
    // alone does not tell them apart.
    return row ? Fill(row->Text, location, hotspot) : std::string();
}

}  // namespace Ostrevan
