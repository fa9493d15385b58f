/*
 * Covers manifest parsing, the order in which labels answer a lookup, the errors for bad input,
 * and sound file paths. Most tests build a local catalog from inline JSON and need no scene. The
 * scene-order test uses the bench fixture instead, because it loads real scenes and reads the
 * catalog through AssetCatalog::Current(). Equal names get different lengths from label to label,
 * so the length found tells which manifest answered.
 */
#include "platform/content/asset_catalog.h"

#include <gtest/gtest.h>

#include "platform/scene/scene_manager.h"
#include "tests/support/test_bench.h"

namespace platform::content {
namespace {

// Covers each section, with optional fields both given and left out: Plain has no colour, shape or
// mask, and the hair slot's colour has no alpha digits.
constexpr const char* kManifest = R"({
  "label": "Builtin",
  "sprites": { "Star": { "width": 64, "height": 32, "color": "#FF000080",
                         "alphaMask": { "width": 4, "height": 2, "rows": ["0ff0", "ffff"] } },
               "Plain": { "width": 8, "height": 8 },
               "Face": { "width": 64, "height": 48, "shape": "circle" },
               "Tile": { "width": 8, "height": 8, "shape": "rounded" } },
  "sounds": { "Logo": { "length": 2.5 } },
  "videos": { "Intro": { "frames": 300, "frameRate": 30 } },
  "skeletons": { "Cub": { "skins": ["default", "head/Bear"],
                          "slots": [ { "name": "hair", "color": "#00FF00" } ],
                          "animations": [ { "name": "idle", "duration": 1.5,
                                            "events": [ { "name": "step", "time": 0.5 } ] } ] } }
})";

TEST(AssetCatalog, ParsesEveryKindAndShadowsByLaterLabels) {
    AssetCatalog catalog;
    catalog.Add(Manifest::Parse(kManifest));
    const auto& star = catalog.Sprite("Star");
    EXPECT_EQ(star.Width, 64);
    EXPECT_NEAR(star.Color.A, 128 / 255.0f, 1e-6);
    ASSERT_TRUE(star.Mask.has_value());
    // u = 0.1 of 4 columns is column 0; v = 0.9 is 0.2 of 2 rows from the top, so row 0, whose
    // first digit is 0.
    EXPECT_EQ(star.Mask->AlphaAt(0.1f, 0.9f), 0.0f);  // top-left pixel is transparent
    EXPECT_EQ(star.Mask->AlphaAt(0.1f, 0.1f), 1.0f);  // bottom row is opaque
    EXPECT_FALSE(catalog.Sprite("Plain").Mask.has_value());
    EXPECT_EQ(catalog.Sprite("Plain").Shape, SpriteShape::Rounded);
    EXPECT_EQ(catalog.Sprite("Tile").Shape, SpriteShape::Rounded);
    EXPECT_EQ(catalog.Sprite("Face").Shape, SpriteShape::Circle);
    EXPECT_EQ(catalog.Sound("Logo").Length, 2.5);
    // 300 frames at 30 a second last 10 seconds.
    EXPECT_DOUBLE_EQ(catalog.Video("Intro").Length(), 10.0);
    const auto& cub = catalog.Skeleton("Cub");
    EXPECT_EQ(cub.Skins.size(), 2u);
    // "#00FF00" gives no alpha, which has to read as 1.
    EXPECT_EQ(cub.Slots[0].Color, (Rgba{0, 1, 0, 1}));
    ASSERT_NE(cub.FindAnimation("idle"), nullptr);
    EXPECT_EQ(cub.FindAnimation("idle")->Events[0].Time, 0.5);

    // The later label hides Builtin's Logo without changing it, so removing that label brings back
    // 2.5.
    catalog.Add(Manifest::Parse(R"({"label": "ArcticAll", "sounds": {"Logo": {"length": 1}}})"));
    EXPECT_EQ(catalog.Sound("Logo").Length, 1.0);
    catalog.Remove("ArcticAll");
    EXPECT_EQ(catalog.Sound("Logo").Length, 2.5);
}

class ScopedAssetCatalog : public testing_support::BenchTest {};

// Every downloaded label names its own "Music": a scene hears its own label's, a built-in scene the
// built-in one's whatever was downloaded after it, and a name only the built-in label has still resolves
// in a downloaded scene (while it is built and once it is active). A label that carries no scene still
// shadows the built-in one everywhere.
TEST_F(ScopedAssetCatalog, AScenesOwnLabelResolvesFirstThenTheOthers) {
    AssetCatalog& catalog = AssetCatalog::Current();
    catalog.Add(Manifest::Parse(R"({"label": "Builtin", "sounds": {"Music": {"length": 1},
        "StarPickup": {"length": 3}, "Tap": {"length": 5}}})"));
    catalog.Add(Manifest::Parse(R"({"label": "CityAll", "sounds": {"Music": {"length": 2}}})"));
    catalog.Add(Manifest::Parse(R"({"label": "ArcticAll", "sounds": {"Music": {"length": 4}}})"));
    catalog.Add(Manifest::Parse(R"({"label": "Overrides", "sounds": {"Tap": {"length": 6}}})"));
    struct Case {
        std::string scene;
        std::string label;
        double music;
    };
    // The scene without a label stands for a built-in one. Each expected length occurs in one
    // manifest's Music only: 1 in Builtin, 2 in CityAll, 4 in ArcticAll.
    const Case cases[] = {{"Rainforest", "", 1}, {"City", "CityAll", 2}, {"Arctic", "ArcticAll", 4}};
    // Set by each scene's build callback, so that the lookup made during building is checked apart
    // from the one made after loading.
    double whileBuilt = 0;
    for (const Case& c : cases)
        scene::SceneManager::RegisterScene(
            c.scene, [&](scene::Scene&) { whileBuilt = AssetCatalog::Current().Sound("Music").Length; },
            c.label);
    for (const Case& c : cases) {
        auto load = scene::SceneManager::LoadSceneAsync(c.scene);
        // The load completes only as the bench runs, so the checks below must wait for it. ASSERT
        // ends the test here if it never does.
        ASSERT_TRUE(bench.RunUntil([&] { return load.IsCompleted(); }));
        EXPECT_EQ(whileBuilt, c.music) << c.scene;
        // For City the newest label with Music is ArcticAll, so plain shadowing would give 4; the
        // scene's own label has to come first to give 2.
        EXPECT_EQ(catalog.Sound("Music").Length, c.music) << c.scene;
        EXPECT_EQ(catalog.Sound("StarPickup").Length, 3) << c.scene;
        // Overrides belongs to no registered scene, so it shares a group with Builtin and, being
        // added later, wins with 6 over 5.
        EXPECT_EQ(catalog.Sound("Tap").Length, 6) << c.scene;
    }
}

TEST(AssetCatalog, MissingAssetsAndMalformedManifestsGiveClearErrors) {
    AssetCatalog catalog;
    try {
        (void)catalog.Sprite("Nope");
        FAIL();
    } catch (const AssetError& e) {
        EXPECT_EQ(e.Message(), "Missing sprite 'Nope'");
    }
    // Each text breaks one rule: bad syntax, a top level that isn't an object, no label, a value
    // out of range, a mask row of the wrong width, or a wrong type or word for an optional field.
    const char* bad[] = {
        "not json",
        "[]",
        R"({"sprites": {}})",
        R"({"label": "x", "sounds": {"a": {"length": -1}}})",
        R"({"label": "x", "sprites": {"a": {"width": 1, "height": 1, "alphaMask": {"width": 2, "height": 1, "rows": ["0"]}}}})",
        R"({"label": "x", "sprites": {"a": {"width": 1, "height": 1, "color": "red"}}})",
        R"({"label": "x", "sprites": {"a": {"width": 1, "height": 1, "shape": "square"}}})",
        R"({"label": "x", "sprites": {"a": {"width": 1, "height": 1, "shape": 1}}})",
        R"({"label": "x", "videos": {"v": {"frames": 1.5, "frameRate": 30}}})",
        R"({"label": "x", "sounds": {"a": {"length": 1e400}}})",  // beyond a double
        R"({"label": "x", "sounds": {"a": {"length": 1, "kind": "speech"}}})",
        R"({"label": "x", "sounds": {"a": {"length": 1, "kind": 2}}})",
        R"({"label": "x", "sounds": {"a": {"length": 1, "text": ["Hi"]}}})",
        "{\"label\": \"\xFF\"}",  // not UTF-8
    };
    for (const char* text : bad) {
        try {
            (void)Manifest::Parse(text);
            ADD_FAILURE() << "parsed: " << text;
        } catch (const AssetError& e) {
            // rfind with position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(e.Message().rfind("Bad asset manifest", 0), 0u) << e.Message();
        } catch (const std::exception& e) {
            // Any other exception type, such as the JSON library's own, fails the test. It is
            // caught so that the remaining texts are still tried.
            ADD_FAILURE() << text << " threw " << e.what();
        }
    }
}

TEST(AssetCatalog, SoundsTakeTheirKindAndTextFromTheManifestOrTheirName) {
    // Logo and MusicBox state a kind that differs from what their names would give, effect and
    // music, so they show that the manifest wins. The other sounds rely on the name rules.
    const Manifest m = Manifest::Parse(R"({"label": "Builtin", "sounds": {
        "Logo": {"length": 2.5, "kind": "sung", "text": "Ostrevan"},
        "MusicIntro": {"length": 48}, "ArcticAmbience": {"length": 30}, "LocationSelectorVO": {"length": 4},
        "Tap": {"length": 0.15}, "MusicBox": {"length": 1, "kind": "effect"}}})");
    const struct {
        const char* name;
        SoundKind kind;
        const char* text;
    } cases[] = {
        {"Logo", SoundKind::Sung, "Ostrevan"},    {"MusicIntro", SoundKind::Music, ""},
        {"ArcticAmbience", SoundKind::Music, ""}, {"LocationSelectorVO", SoundKind::Voice, ""},
        {"Tap", SoundKind::Effect, ""},           {"MusicBox", SoundKind::Effect, ""},
    };
    for (const auto& c : cases) {
        const SoundAsset& sound = m.Sounds.at(c.name);
        EXPECT_EQ(sound.Kind, c.kind) << c.name;
        EXPECT_EQ(sound.Text, c.text) << c.name;
    }
    // Sends each kind to its name and back, which fails if a kind has no row in the name table or
    // shares its word with an earlier one.
    for (SoundKind kind : {SoundKind::Voice, SoundKind::Sung, SoundKind::Effect, SoundKind::Music})
        EXPECT_EQ(ParseSoundKind(SoundKindName(kind)), kind);
}

TEST(AssetCatalog, ASoundFileLiesInItsLabelsSoundFolderAndOnlyForASafeName) {
    AssetCatalog catalog;
    catalog.Add(
        Manifest::Parse(R"({"label": "Builtin", "sounds": {"Logo": {"length": 1}, "Tap": {"length": 1}}})"));
    EXPECT_EQ(catalog.SoundFile("Logo"), std::nullopt);  // no folder known yet
    // The folder is set after Add, since it applies only to a label already present.
    catalog.SetSoundFolder("Builtin", BuiltinSoundFolder("/store"));
    EXPECT_EQ(catalog.SoundFile("Logo"), std::filesystem::path("/store/Builtin/sounds/Logo.wav"));
    EXPECT_EQ(catalog.SoundFile("Nope"), std::nullopt);

    // A downloaded label's names are outside input: only a single safe path part names a file.
    Manifest downloaded = Manifest::Parse(R"({"label": "ArcticAll", "sounds": {
        "Tap": {"length": 1}, "Arctic.Wind-2_b": {"length": 1}, "../../secret": {"length": 1},
        "a/b": {"length": 1}, "..": {"length": 1}, ".": {"length": 1}, "": {"length": 1},
        "two words": {"length": 1}, "C:\\x": {"length": 1}, "caf\u00e9": {"length": 1}}})");
    // A folder can also be set on the manifest itself before it is added.
    downloaded.SoundFolder = "/cache/ArcticAll/files/sounds";
    catalog.Add(std::move(downloaded));
    // Both labels hold Tap; the later one supplies the sound and so the folder too.
    EXPECT_EQ(catalog.SoundFile("Tap"), std::filesystem::path("/cache/ArcticAll/files/sounds/Tap.wav"));
    EXPECT_EQ(catalog.SoundFile("Arctic.Wind-2_b"),
              std::filesystem::path("/cache/ArcticAll/files/sounds/Arctic.Wind-2_b.wav"));
    // The é is written twice in different ways: as a JSON escape in the raw string above, and as a
    // C++ escape here. Both must give the same bytes for the lookup to match.
    for (const char* unsafe : {"../../secret", "a/b", "..", ".", "", "two words", "C:\\x", "caf\u00e9"}) {
        // Shows that the sound is in the catalog, so the missing file below is due to its name and
        // not to a failed lookup.
        ASSERT_NE(catalog.FindSound(unsafe), nullptr) << unsafe;
        EXPECT_EQ(catalog.SoundFile(unsafe), std::nullopt) << unsafe;
    }
    // With the later label gone, Tap falls back to Builtin and to the folder set for it earlier.
    catalog.Remove("ArcticAll");
    EXPECT_EQ(catalog.SoundFile("Tap"), std::filesystem::path("/store/Builtin/sounds/Tap.wav"));
}

}  // namespace
}  // namespace platform::content
