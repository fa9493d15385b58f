#include "scenes/level_complete_scene.h"

#include "avatar/level_complete_test_view.h"
#include "platform/ui/image.h"
#include "scenes/cub_selector_screens.h"
#include "scenes/scene_parts.h"
#include "scenes/shell_sounds.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;

SuccessModalContent LevelCompleteSceneContent() {
    SuccessModalContent content;
    content.Location = Location::Rainforest;
    content.IncludeFact = true;
    content.HostSkeleton = "SuccessModalHost";
    // The order of this list is kept in the content; each entry has its own name, its text and a
    // third name belonging to the same fact.
    content.Facts = {
        {"Fact1",
         "Rainforests cover only a small part of the Earth, but half of all plants and animals live there.",
         "SuccessModalFact1"},
        {"Fact2", "A sloth moves so slowly that little green plants grow in its fur.", "SuccessModalFact2"},
        {"Fact3", "Some rainforest frogs are as small as your fingernail.", "SuccessModalFact3"},
    };
    return content;
}

// The backdrop and button stay the same whatever content is passed; the modal also gets the
// scene's audio.
void MakeLevelCompleteScene(const SuccessModalContent& content) {
    const DeveloperScene scene = MakeDeveloperSceneParts("LevelCompleteTestView", UISceneSoundNames);
    MakeLocationTransitions(scene.Views);
    GameObject& view = MakeView("LevelCompleteTestView", scene.Views);
    view.AddComponent<platform::ui::Image>().SetSprite("RainforestBackground");
    MakeButton("FinishButton", view, {360, 140}, {0, -300}, "SuccessModalFinishButton", "Finish");
    view.AddComponent<LevelCompleteTestView>();
    // Above the views, below the transitions (which sort above every view of the canvas).
    MakeSuccessModal(scene.Canvas, scene.Audio, content);
}

// The scene argument is unused: the objects are made through the builder functions instead.
void BuildLevelCompleteScene(platform::scene::Scene&) {
    MakeLevelCompleteScene(LevelCompleteSceneContent());
}

}  // namespace Ostrevan::Scenes
