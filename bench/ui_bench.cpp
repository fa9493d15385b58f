// A frame with 500 running tweens on user-interface objects, and a pointer hit test over 1,000
// user-interface objects (the topmost of overlapping images under a point, with the hit-test cache warm).

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_world.h"

namespace {

using namespace platform;

// Builds the root the other objects hang from. Each benchmark constructs its RunContext before
// calling this.
scene::GameObject& MakeCanvas() {
    scene::GameObject& canvas = ui::CreateUiObject("Canvas");
    canvas.AddComponent<ui::Canvas>();
    return canvas;
}

void BM_FrameWith500RunningTweens(benchmark::State& state) {
    core::RunContext context;
    scene::GameObject& canvas = MakeCanvas();
    scene::GameObject* panel = nullptr;
    for (int i = 0; i < 500; ++i) {
        // A new panel begins at i = 0, 50, 100 and so on up to 450, which gives ten panels of
        // fifty items. Because i = 0 already makes one, panel is never null when an item is
        // created under it.
        if (i % 50 == 0) {
            panel = &ui::CreateUiObject("Panel", canvas);
            panel->AddComponent<ui::CanvasGroup>();
        }
        scene::GameObject& item = ui::CreateUiObject("Item", *panel);
        item.AddComponent<ui::Image>();
        // A mix of the kinds the screens run: moves, scales, fades and value tweens, all looping.
        switch (i % 5) {
            // i % 5 deals the kinds out evenly, so there are 100 tweens of each. They have to
            // loop: a tween that finished during the run would make the later frames cheaper than
            // the first ones.
            case 0:
                tween::Tween::MoveLocal(item, {100, 50, 0}, 1).SetLoopPingPong();
                break;
            case 1:
                tween::Tween::Scale(item, 1.2f, 0.8f).SetEase(tween::Ease::InOutCubic).SetLoopPingPong();
                break;
            case 2:
                tween::Tween::Alpha(item, 0, 0.5f).SetRecursive(false).SetLoopPingPong();
                break;
            case 3:
                tween::Tween::Rotate(item, 90, 2).SetEase(tween::Ease::OutElastic).SetRepeat(-1);
                break;
            default:
                // The callback has no effect of its own, so DoNotOptimize keeps the compiler from
                // dropping the value it is handed.
                tween::Tween::Value(item, 0.f, 1.f, 1.5f, [](float v) {
                    benchmark::DoNotOptimize(v);
                }).SetLoopPingPong();
        }
    }
    // One untimed frame, so that the work of a first frame stays out of the measurement.
    context.Loop().RunFrame();
    for (auto _ : state) context.Loop().RunFrame();
    // Read after the timed loop, so the report shows how many tweens were still alive at the end.
    state.counters["tweens"] = static_cast<double>(tween::Tween::Count());
}
BENCHMARK(BM_FrameWith500RunningTweens);

void BM_PointerHitTestOver1000Objects(benchmark::State& state) {
    core::RunContext context;
    scene::GameObject& canvas = MakeCanvas();
    // Twenty panels of fifty overlapping images (a grid of cards with a picture and a badge each).
    for (int p = 0; p < 20; ++p) {
        scene::GameObject& panel = ui::CreateUiObject("Panel", canvas);
        ui::RectTransform::Of(panel).SetSize({1920, 1080});
        // Each pass makes two objects, a card and its badge, hence the step of 2: 25 passes give
        // 50 images per panel, and 20 panels give the 1,000 checked below. The panels carry no
        // image.
        for (int i = 0; i < 50; i += 2) {
            scene::GameObject& card = ui::CreateUiObject("Card", panel);
            card.AddComponent<ui::Image>();
            ui::RectTransform& rect = ui::RectTransform::Of(card);
            rect.SetSize({300, 200});
            // Spreads the cards over x from -800 to 799 and y from -400 to 399; i = 48 lands at
            // (-624, -256). Every panel repeats the same positions, so cards of different panels
            // overlap.
            rect.SetAnchoredPosition(
                {static_cast<float>((i * 37) % 1600 - 800), static_cast<float>((i * 53) % 800 - 400)});
            scene::GameObject& badge = ui::CreateUiObject("Badge", card);
            badge.AddComponent<ui::Image>();
            ui::RectTransform::Of(badge).SetSize({80, 80});
        }
    }
    auto& world = ui::UiWorld::Current();
    if (world.RaycastTargetCount() != 1000) state.SkipWithError("expected 1,000 raycast targets");
    const scene::Vector2 points[] = {{960, 540}, {300, 200}, {1700, 900}, {10, 1070}};
    std::size_t n = 0;
    for (auto _ : state) {
        // Takes the four points in turn, so the reported time is an average over them.
        const ui::RaycastResult hit = world.Raycast(points[n++ % std::size(points)]);
        benchmark::DoNotOptimize(hit.Object);
    }
}
BENCHMARK(BM_PointerHitTestOver1000Objects);

// The same after something moved (a tween on any rect transform): the cache is rebuilt first.
void BM_PointerHitTestOver1000ObjectsAfterAMove(benchmark::State& state) {
    core::RunContext context;
    scene::GameObject& canvas = MakeCanvas();
    std::vector<ui::RectTransform*> cards;
    for (int i = 0; i < 1000; ++i) {
        scene::GameObject& card = ui::CreateUiObject("Card", canvas);
        card.AddComponent<ui::Image>();
        cards.push_back(&ui::RectTransform::Of(card));
        cards.back()->SetAnchoredPosition(
            {static_cast<float>((i * 37) % 1600 - 800), static_cast<float>((i * 53) % 800 - 400)});
    }
    auto& world = ui::UiWorld::Current();
    float x = 0;
    for (auto _ : state) {
        // x grows before every hit test, so each one follows a change of position. The move is
        // inside the loop and its cost is part of the time.
        cards[0]->SetAnchoredPosition({x += 1, 0});
        benchmark::DoNotOptimize(world.Raycast({960, 540}).Object);
    }
}
BENCHMARK(BM_PointerHitTestOver1000ObjectsAfterAMove);

}  // namespace
