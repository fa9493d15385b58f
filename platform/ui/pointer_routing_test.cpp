// Pointer routing: which object a press, click, drag and drop reach, driven through the input layer at
// objects' screen positions.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "platform/content/asset_catalog.h"
#include "platform/input/input_system.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/ui_test_fixture.h"

namespace platform::ui::testing {
namespace {

using scene::GameObject;
using scene::Vector2;

class Routing : public UiTest {};

TEST_F(Routing, AClickGoesToTheTopmostTargetByCanvasOrderThenDrawingOrder) {
    // Each case builds two buttons over the same screen point and names the one that must be clicked.
    struct Case {
        const char* name;
        // A plain function pointer, which lambdas without captures convert to; that is why the
        // fixture is passed in as a parameter.
        void (*build)(Routing& t);
        const char* expected;
    };
    const Case cases[] = {
        {"later sibling draws on top",
         [](Routing& t) {
             t.MakeButton("Under", t.canvas, {0, 0});
             t.MakeButton("Over", t.canvas, {0, 0});
         },
         "Over"},
        {"a child draws over its parent",
         [](Routing& t) {
             Button& parent = t.MakeButton("Under", t.canvas, {0, 0});
             t.MakeButton("Over", parent.GetGameObject(), {0, 0});
         },
         "Over"},
        {"a higher sorting order wins over tree order",
         [](Routing& t) {
             // The higher canvas is built first, so tree order alone would favour Low; the orders
             // 5 and 1 have to decide.
             GameObject& high = MakeCanvas("High", 5);
             GameObject& low = MakeCanvas("Low", 1);
             t.MakeButton("Over", high, {0, 0});
             t.MakeButton("Under", low, {0, 0});
         },
         "Over"},
        {"a nested canvas with override sorting rises above later siblings",
         [](Routing& t) {
             // Over is built before its sibling and would lie beneath it. Its own canvas with
             // order 10 lifts it, which needs the override flag as well as the number.
             Button& lifted = t.MakeButton("Over", t.canvas, {0, 0});
             Canvas& own = lifted.GetGameObject().AddComponent<Canvas>();
             own.SetOverrideSorting(true);
             own.SetSortingOrder(10);
             t.MakeButton("Under", t.canvas, {0, 0});
         },
         "Over"},
        {"a nested canvas without override sorting stays in tree order",
         [](Routing& t) {
             Button& nested = t.MakeButton("Under", t.canvas, {0, 0});
             // The order of 10 is set without the override flag and must count for nothing, so the
             // later sibling still wins.
             nested.GetGameObject().AddComponent<Canvas>().SetSortingOrder(10);
             t.MakeButton("Over", t.canvas, {0, 0});
         },
         "Over"},
        {"a lower override order sinks below its parent canvas",
         [](Routing& t) {
             // The reverse of the lifted case: Under comes later in the tree and would be on top,
             // but its order of -1 puts it below the parent canvas.
             t.MakeButton("Over", t.canvas, {0, 0});
             Button& sunk = t.MakeButton("Under", t.canvas, {0, 0});
             Canvas& own = sunk.GetGameObject().AddComponent<Canvas>();
             own.SetOverrideSorting(true);
             own.SetSortingOrder(-1);
         },
         "Over"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.build(*this);
        // An offset of {0, 0} from the canvas centre is the screen point {960, 540}, so both
        // buttons of a case lie under this click.
        driver.ClickAt({960, 540});
        EXPECT_EQ(Take(), (Lines{std::string(k.expected) + ".onClick"}));
        // Clear the stage for the next case.
        for (GameObject* r : scene::SceneManager::GetActiveScene().GetRootGameObjects())
            if (r != &canvas) scene::Destroy(*r);
        // The rising index reaches each child only as long as destroyed children keep their
        // places, so the frame is run after the loop and not inside it.
        for (std::size_t i = 0; i < canvas.ChildCount(); ++i) scene::Destroy(canvas.Child(i));
        loop.RunFrame();
    }
}

TEST_F(Routing, SkippedTargetsLetThePointerThroughToWhatLiesBeneath) {
    struct Case {
        const char* name;
        void (*change)(GameObject& over);
        bool overTakesIt;
    };
    // The first case is the control: with nothing changed, the later button wins. The others show
    // that switching a target off, moving it away or shrinking it lets the click through, while
    // transparency alone does not.
    const Case cases[] = {
        {"nothing changed", [](GameObject&) {}, true},
        {"inactive object", [](GameObject& o) { o.SetActive(false); }, false},
        {"raycast target off", [](GameObject& o) { o.GetComponent<Image>()->SetRaycastTarget(false); },
         false},
        {"group that blocks no raycasts",
         [](GameObject& o) { o.AddComponent<CanvasGroup>().SetBlocksRaycasts(false); }, false},
        {"graphic disabled", [](GameObject& o) { o.GetComponent<Image>()->SetEnabled(false); }, false},
        {"own canvas disabled", [](GameObject& o) { o.AddComponent<Canvas>().SetEnabled(false); }, false},
        {"fully transparent colour still takes hits",
         [](GameObject& o) { o.GetComponent<Image>()->SetAlpha(0); }, true},
        {"group at alpha 0 still takes hits",
         [](GameObject& o) { o.AddComponent<CanvasGroup>().SetAlpha(0); }, true},
        {"moved away",
         [](GameObject& o) {
             // An offset of 500 puts the button's centre at x 1460, well clear of the click at
             // 960.
             RectTransform::Of(o).SetAnchoredPosition({500, 0});
         },
         false},
        {"scaled to nothing",
         [](GameObject& o) {
             // A zero scale leaves the button no area on screen to be hit, although the object
             // stays active and enabled.
             o.GetTransform().SetLocalScale({0, 0, 1});
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Both buttons are made anew for each case, because a change such as an added group or
        // canvas would carry over to the next one. Over is made second so that it starts on top.
        Button& under = MakeButton("Under", canvas, {0, 0});
        Button& over = MakeButton("Over", canvas, {0, 0});
        k.change(over.GetGameObject());
        driver.ClickAt({960, 540});
        EXPECT_EQ(Take(), (Lines{k.overTakesIt ? "Over.onClick" : "Under.onClick"}));
        scene::Destroy(under.GetGameObject());
        scene::Destroy(over.GetGameObject());
        loop.RunFrame();
    }
}

TEST_F(Routing, AGroupIgnoringItsParentsTakesHitsAgainAndMasksClipHits) {
    // A panel that blocks no raycasts, with a child group that ignores its parents.
    GameObject& below = MakeButton("Below", canvas, {0, 0}, {1000, 1000}).GetGameObject();
    GameObject& panel = CreateUiObject("Panel", canvas);
    panel.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    Button& inside = MakeButton("Inside", panel, {-300, 0});
    // The panel's group turns hits off for what is under it. This button's own group breaks that
    // inheritance, while Ghost has no group of its own and stays passed through.
    inside.GetGameObject().AddComponent<CanvasGroup>().SetIgnoreParentGroups(true);
    MakeButton("Ghost", panel, {300, 0});
    driver.ClickAt({960 - 300, 540});
    driver.ClickAt({960 + 300, 540});
    // The clicks land at x 660 and x 1260. Below spans x 460 to 1460, so it lies under both and
    // catches the one that Ghost lets through.
    EXPECT_EQ(Take(), (Lines{"Inside.onClick", "Below.onClick"}));

    // A mask 200 wide clips a child that sticks out to the right.
    GameObject& window = MakeBox("Window", canvas, {0, 300}, {200, 200});
    // With the window's own image out of hit testing, a click inside the mask can be taken by the
    // clipped child or by what lies below, but not by the window.
    window.GetComponent<Image>()->SetRaycastTarget(false);
    window.AddComponent<RectMask2D>();
    // The window spans x 860 to 1060 and this child x 960 to 1260. The click at x 1010 lies in
    // both, while the one at x 1210 lies in the child but outside the mask.
    MakeButton("Clipped", window, {150, 0}, {300, 100});
    driver.ClickAt({960 + 50, 540 + 300});   // inside the window
    driver.ClickAt({960 + 250, 540 + 300});  // outside it: reaches the big button below
    EXPECT_EQ(Take(), (Lines{"Clipped.onClick", "Below.onClick"}));
    (void)below;
}

TEST_F(Routing, PixelsBelowTheAlphaThresholdAreSkipped) {
    // A 4x2 mask: the left half transparent, the right half opaque.
    content::AssetCatalog::Current().Add(content::Manifest::Parse(R"({
        "label": "Test",
        "sprites": { "HalfRight": { "width": 400, "height": 200, "color": "#FF0000FF",
                                    "alphaMask": { "width": 4, "height": 2, "rows": ["00ff", "00ff"] } },
                     "Plain": { "width": 10, "height": 10, "color": "#00FF00FF" } } })"));
    // Large enough to lie under both halves of the shaped image, so a skipped pixel shows up as a
    // click on Under instead of as no click.
    MakeButton("Under", canvas, {0, 0}, {1000, 1000});
    Button& shaped = MakeButton("Shaped", canvas, {0, 0}, {400, 200});
    Image& image = *shaped.GetComponent<Image>();
    image.SetSprite("HalfRight");
    image.SetAlphaHitTestMinimumThreshold(0.5f);
    // The image spans x 760 to 1160, so x 860 falls in its transparent left half and x 1060 in its
    // opaque right half.
    driver.ClickAt({960 - 100, 540});
    driver.ClickAt({960 + 100, 540});
    EXPECT_EQ(Take(), (Lines{"Under.onClick", "Shaped.onClick"}));

    image.SetAlphaHitTestMinimumThreshold(0);  // no threshold: the whole rectangle
    driver.ClickAt({960 - 100, 540});
    // The threshold goes back to 0.5 before the sprite changes, so the second hit comes from the
    // sprite having no mask and not from the threshold being off.
    image.SetAlphaHitTestMinimumThreshold(0.5f);
    image.SetSprite("Plain");  // no mask counts as opaque
    driver.ClickAt({960 - 100, 540});
    EXPECT_EQ(Take(), (Lines{"Shaped.onClick", "Shaped.onClick"}));
}

TEST_F(Routing, EachEventGoesToTheNearestObjectThatHandlesItsKind) {
    // Card (click, enter/exit) > Face (down/up) > Eye (a graphic only); Badge (a graphic) sits on Card.
    GameObject& card = MakeBox("Card", {0, 0}, {600, 400});
    // The card records no down or up, so the nearest click handler takes a press on the badge.
    Record<Recorder<Clicks, Hovers>>(card);
    GameObject& face = MakeBox("Face", card, {-100, 0}, {200, 200});
    Record<Recorder<Downs, Ups>>(face);
    MakeBox("Eye", face, {0, 0}, {50, 50});
    MakeBox("Badge", card, {200, 0}, {100, 100});

    driver.ClickAt({960 + 200, 540});  // the badge: everything bubbles to the card
    // Enter comes first because the pointer is routed over the badge before the press. The badge
    // has no handlers, so both lines name the card.
    EXPECT_EQ(Take(), (Lines{"Card.enter(-1)", "Card.click(-1)"}));
    driver.ClickAt({960 - 100, 540});  // the eye: the face takes the press, so the card gets no click
    // No second enter appears: badge and eye both resolve to the card for hovering. On release the
    // nearest click handler is the card, but the press belongs to the face, so no click is sent.
    EXPECT_EQ(Take(), (Lines{"Face.down(-1)", "Face.up(-1)"}));
    // The card spans x 660 to 1260 and y 340 to 740, so this point is outside it and the hover
    // ends.
    driver.MoveTo(Vector2{100, 100});
    EXPECT_EQ(Take(), (Lines{"Card.exit(-1)"}));
}

TEST_F(Routing, ClicksOnAModalsContentDoNotReachItsBackdrop) {
    Button& backdrop = MakeButton("Backdrop", canvas, {0, 0}, {1920, 1080});
    GameObject& container = MakeBox("Container", backdrop.GetGameObject(), {0, 0}, {800, 600});
    // Without this handler, a click on the picture would climb past the container to the backdrop,
    // which is its parent. The search stops at the nearest click handler even when that handler
    // does nothing useful.
    Record<Recorder<Clicks>>(container);  // an empty click handler on the content
    MakeButton("CloseButton", container, {300, 200}, {80, 80});
    MakeBox("Picture", container, {-200, 0}, {200, 200});

    driver.Click("Container/Picture");
    driver.Click("Container/CloseButton");
    // The container spans x 560 to 1360, so this click lands on the backdrop alone.
    driver.ClickAt({100, 100});
    EXPECT_EQ(Take(), (Lines{"Container.click(-1)", "CloseButton.onClick", "Backdrop.onClick"}));
}

TEST_F(Routing, AClickIsAReleaseOverTheObjectThatTookThePress) {
    Button& a = MakeButton("A", canvas, {-300, 0});
    MakeButton("B", canvas, {300, 0});
    driver.Press("A");
    driver.MoveTo("B");
    driver.Release();
    // The release is over B while the press belongs to A, so neither is clicked: the target at
    // release must be the very object that took the press.
    EXPECT_EQ(Take(), Lines{});

    driver.Press("A");
    driver.MoveTo("B");
    driver.MoveTo("A");  // back over A before the release: still a click (no drag handler, no drag)
    driver.Release();
    EXPECT_EQ(Take(), (Lines{"A.onClick"}));

    // A press whose object is destroyed before the release clicks nothing.
    driver.Press("A");
    // The pointer holds its press object through a handle, which is empty once the object is
    // destroyed. The frame in between lets the destruction take effect before the release.
    scene::Destroy(a.GetGameObject());
    loop.RunFrame();
    driver.Release();
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(Routing, HiddenCoveredAndNonInteractableButtonsTakeNoClick) {
    Button& button = MakeButton("Play", canvas, {0, 0});
    // The cover has no handlers, yet it is the topmost hit. The search for a handler goes up the
    // cover's parents and not down to the button beneath, so the click is lost.
    GameObject& cover = MakeBox("Cover", {0, 0}, {400, 400});
    driver.Click("Play");
    cover.SetActive(false);
    driver.Click("Play");
    // The single line stands for two clicks: the covered one must have left nothing.
    EXPECT_EQ(Take(), (Lines{"Play.onClick"}));

    button.GetGameObject().SetActive(false);
    driver.Click("Play");  // found by path even while hidden, but nothing is there to hit
    button.GetGameObject().SetActive(true);

    // A button that is not interactable swallows the click: it goes no further up.
    Record<Recorder<Clicks>>(canvas);
    // The recorder now on the canvas would log any click that climbs past the button. The empty
    // result below therefore shows two things: the button did not fire, and it still counted as
    // the nearest click handler.
    button.SetInteractable(false);
    driver.Click("Play");
    button.SetInteractable(true);
    // The same outcome is expected when a group, and not the button itself, turns interaction off,
    // so the button is made interactable again first.
    button.GetGameObject().AddComponent<CanvasGroup>().SetInteractable(false);
    driver.Click("Play");
    EXPECT_EQ(Take(), Lines{});
    // A path that matches no object is an error, unlike a hidden button, which is found but not
    // hit.
    EXPECT_THROW(driver.Click("Nowhere"), core::Exception);
}

TEST_F(Routing, ADragBeginsPastTheThresholdCancelsTheClickAndDropsBeforeItEnds) {
    // A piece inside a button's area: the button takes the press, the piece's parent the drag.
    GameObject& tray = MakeBox("Tray", {-400, 0}, {400, 400});
    // Only the tray handles drags, so a press on the piece stores the piece as press object and
    // the tray as drag object.
    Record<Recorder<Drags>>(tray);
    Record<Recorder<Downs, Ups, Clicks>>(MakeBox("Piece", tray, {0, 0}, {100, 100}));
    GameObject& slot = MakeBox("Slot", {400, 0}, {300, 300});
    Record<Recorder<Drops>>(slot);
    MakeBox("SlotLabel", slot, {0, 0}, {50, 50});

    const Vector2 start = UiDriver::ScreenPosition("Piece");
    driver.PressAt(start);
    driver.MoveTo(start + Vector2{6, 0});  // under the 10-pixel threshold: no drag yet
    EXPECT_EQ(Take(), (Lines{"Piece.down(-1)"}));
    driver.MoveTo(start + Vector2{12, 0});
    // The move of 12 pixels passes the threshold of 10. The piece is not the dragged object, so it
    // gets its up between begin and the first drag, and no second up at the release.
    EXPECT_EQ(Take(), (Lines{"Tray.begin(-1)", "Piece.up(-1)", "Tray.drag(-1)"}));
    driver.MoveTo("SlotLabel");
    driver.Release();
    // The drop climbs from the label that was hit to the slot. The release adds no drag line
    // because the pointer did not move again, and the drop comes before the end.
    EXPECT_EQ(Take(), (Lines{"Tray.drag(-1)", "Slot.drop(-1)", "Tray.end(-1)"}));

    // Moving back over the pressed object after a drag began still clicks nothing.
    driver.PressAt(start);
    driver.MoveTo(start + Vector2{40, 0});
    driver.MoveTo(start);
    driver.Release();
    // Over the piece there is no drop handler to be found, so the gesture ends without a drop. The
    // click stays cancelled even though the pointer is back at its starting point.
    EXPECT_EQ(Take(), (Lines{"Piece.down(-1)", "Tray.begin(-1)", "Piece.up(-1)", "Tray.drag(-1)",
                             "Tray.drag(-1)", "Tray.end(-1)"}));

    // Short of the threshold it stays a click.
    driver.PressAt(start);
    // A diagonal move is judged by its length: 25 + 25 = 50 is below 10 * 10 = 100, so no drag
    // begins.
    driver.MoveTo(start + Vector2{5, 5});
    driver.Release();
    EXPECT_EQ(Take(), (Lines{"Piece.down(-1)", "Piece.up(-1)", "Piece.click(-1)"}));
}

TEST_F(Routing, AFlickWhoseMoveAndReleaseArriveTogetherDragsAsASlowerGestureDoes) {
    GameObject& tray = MakeBox("Tray", {-400, 0}, {400, 400});
    Record<Recorder<Drags>>(tray);
    Record<Recorder<Downs, Ups, Clicks>>(MakeBox("Piece", tray, {0, 0}, {100, 100}));
    Record<Recorder<Drops>>(MakeBox("Slot", {400, 0}, {300, 300}));
    const Vector2 from = UiDriver::ScreenPosition("Piece");
    const Vector2 to = UiDriver::ScreenPosition("Slot");
    auto& input = input::InputSystem::Current();

    struct Case {
        const char* name;
        int finger;         // -1: the mouse
        bool pressSampled;  // the press is sampled in a frame of its own before the rest arrives
    };
    const Case cases[] = {
        {"mouse, the press sampled first", -1, true},
        {"mouse, all in one sample", -1, false},
        {"touch, the press sampled first", 0, true},
        {"touch, all in one sample", 0, false},
    };
    // Sends one quick gesture through either device. With pressSampled false, the press, the move
    // and the release are all queued before any frame runs.
    auto flick = [&](const Case& k, Vector2 to) {
        const int f = k.finger;
        f < 0 ? input.MouseDown(from) : input.TouchDown(f, from);
        if (k.pressSampled) loop.RunFrame();
        f < 0 ? input.MouseMove(to) : input.TouchMove(f, to);
        f < 0 ? input.MouseUp(to) : input.TouchUp(f, to);
        loop.RunFrame();
        // The second frame is needed when everything was queued at once: a press zeroes the
        // pointer's delta, so the movement can start a drag only in a later routing step.
        loop.RunFrame();
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string id = "(" + std::to_string(k.finger) + ")";
        flick(k, to);
        // Each device and timing must give this same list, with a single drag line since the
        // movement comes as one step.
        EXPECT_EQ(Take(), (Lines{"Piece.down" + id, "Tray.begin" + id, "Piece.up" + id, "Tray.drag" + id,
                                 "Slot.drop" + id, "Tray.end" + id}));
        // The piece is 100 wide, so 40 pixels from its centre is still over it but past the
        // threshold. The drag cancels the click, and no drop handler lies above the piece.
        flick(k, from + Vector2{40, 0});  // still over the piece: no click either
        EXPECT_EQ(Take(), (Lines{"Piece.down" + id, "Tray.begin" + id, "Piece.up" + id, "Tray.drag" + id,
                                 "Tray.end" + id}));
    }
}

TEST_F(Routing, ADragCancelsTheClickOfAnObjectThatTakesBoth) {
    Record<Recorder<Downs, Ups, Clicks, Drags>>(MakeBox("Sticker", {0, 0}, {200, 200}));
    const Vector2 start = UiDriver::ScreenPosition("Sticker");
    driver.PressAt(start);
    driver.MoveTo(start + Vector2{40, 0});
    driver.MoveTo(start);  // the drag ends over the object that took the press
    driver.Release();
    // Press and drag belong to one object, so its up is not sent when the drag begins but waits
    // for the release, just before the end. Ending over the same object gives no click, because
    // the drag already ruled it out.
    EXPECT_EQ(Take(), (Lines{"Sticker.down(-1)", "Sticker.begin(-1)", "Sticker.drag(-1)", "Sticker.drag(-1)",
                             "Sticker.up(-1)", "Sticker.end(-1)"}));
}

TEST_F(Routing, ARefusedBeginDragEndsTheGestureAndPointerIdsTellFingersApart) {
    GameObject& piece = MakeBox("Piece", {-400, 0}, {200, 200});
    auto& drags = Record<Recorder<Downs, Ups, Clicks, Drags>>(piece);
    drags.RefuseAbove = 0;  // only the mouse and the first finger may drag
    Record<Recorder<Drops>>(MakeBox("Target", {400, 0}, {300, 300}));

    driver.UseTouch(1).Drag("Piece", "Target");
    // Finger 1 is refused in its begin handler, which empties the drag object. The press object
    // then no longer matches it, so the up follows at once, and no drag, drop or end comes after.
    EXPECT_EQ(Take(), (Lines{"Piece.down(1)", "Piece.begin(1)", "Piece.up(1)"}));
    driver.UseTouch(0).Drag("Piece", "Target", 1);
    // Finger 0 is at the limit and not above it, so its drag runs to the end. The up comes after
    // the drag line because the piece is both pressed and dragged.
    EXPECT_EQ(Take(), (Lines{"Piece.down(0)", "Piece.begin(0)", "Piece.drag(0)", "Piece.up(0)",
                             "Target.drop(0)", "Piece.end(0)"}));
    driver.UseMouse().Drag("Piece", "Target", 1);
    EXPECT_EQ(Take(), (Lines{"Piece.down(-1)", "Piece.begin(-1)", "Piece.drag(-1)", "Piece.up(-1)",
                             "Target.drop(-1)", "Piece.end(-1)"}));
}

/// A piece that, while dragged, turns its own hit testing off and follows the pointer.
class DraggedPiece : public scene::Component,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    // The piece stays under the pointer while dragged, so it would be the hit itself and hide the
    // drop target. It needs a CanvasGroup on the same object by the time the drag begins.
    void OnBeginDrag(PointerEventData&) override { GetComponent<CanvasGroup>()->SetBlocksRaycasts(false); }
    // Uses the screen point directly as a world position, which fits a canvas whose world units
    // match screen pixels, as the position check in the test below expects.
    void OnDrag(PointerEventData& d) override { GetTransform().SetPosition(d.Position()); }
    void OnEndDrag(PointerEventData&) override { GetComponent<CanvasGroup>()->SetBlocksRaycasts(true); }
};

TEST_F(Routing, ADropReachesWhatLiesBeneathAPieceWhoseHitTestingIsOff) {
    GameObject& bin = MakeBox("Bin", {300, 0}, {300, 300});
    Record<Recorder<Drops, Hovers>>(bin);
    MakeBox("Lid", bin, {0, 100}, {300, 50});  // the drop bubbles up from the part hit
    GameObject& piece = MakeBox("Litter", {-300, 0}, {100, 100});
    piece.AddComponent<CanvasGroup>();
    piece.AddComponent<DraggedPiece>();

    driver.Drag("Litter", UiDriver::ScreenPosition("Lid"), 3);
    // The piece records nothing, so only the bin's events appear. Lid and bin share the bin as
    // nearest hover handler, so crossing from one to the other cannot add a second enter.
    EXPECT_EQ(Take(), (Lines{"Bin.enter(-1)", "Bin.drop(-1)"}));
    // The piece must have followed the pointer to the very point of release, so the drop reached
    // the bin although the piece was lying over it.
    EXPECT_TRUE(scene::Approximately(piece.GetTransform().Position(),
                                     scene::Vector3(UiDriver::ScreenPosition("Lid"))));
    driver.MoveTo(Vector2{10, 10});
    EXPECT_EQ(Take(), (Lines{"Bin.exit(-1)"}));
}

TEST_F(Routing, TouchesAreRoutedByFingerAndEnterOnPressAndExitOnRelease) {
    auto& input = input::InputSystem::Current();
    Record<Recorder<Hovers, Clicks>>(MakeBox("Left", {-400, 0}));
    Record<Recorder<Hovers, Clicks>>(MakeBox("Right", {400, 0}));
    const Vector2 left = UiDriver::ScreenPosition("Left"), right = UiDriver::ScreenPosition("Right");
    input.TouchDown(0, left);
    input.TouchDown(1, right);
    loop.RunFrame();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(1));
    // Finger 2 never went down, so it has no pointer state and the answer is false, not an error.
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(2));
    // The missing Right.enter(-1) in the next list is what shows that this movement was held back.
    input.MouseMove(right);  // the mouse is not routed while fingers are down
    input.TouchUp(1, right);
    input.TouchUp(0, left);
    loop.RunFrame();
    // Finger 0 comes first although finger 1 was lifted first. One finger's click and exit are
    // finished before the next finger is routed, so the pairs do not mix.
    EXPECT_EQ(Take(), (Lines{"Left.enter(0)", "Right.enter(1)", "Left.click(0)", "Left.exit(0)",
                             "Right.click(1)", "Right.exit(1)"}));
    // A cancelled touch clicks nothing.
    input.TouchDown(0, left);
    loop.RunFrame();
    input.TouchCancel(0);
    loop.RunFrame();
    // These recorders do not log ups, so a cancelled touch leaves just its enter and exit.
    EXPECT_EQ(Take(), (Lines{"Left.enter(0)", "Left.exit(0)"}));
    loop.RunFrame();
    EXPECT_EQ(Take(), (Lines{"Right.enter(-1)"}));  // the mouse again, once no finger is down
}

/// Throws from its click handler.
class Faulty : public scene::Component, public IPointerClickHandler {
public:
    // Throws something from outside the engine's own exception types, so the router must catch
    // more than those.
    void OnPointerClick(PointerEventData&) override { throw std::runtime_error("click failed"); }
};

TEST_F(Routing, AHandlerThatThrowsIsReportedAndRoutingGoesOn) {
    MakeBox("Broken", {-400, 0}).AddComponent<Faulty>();
    Record<Recorder<Clicks>>(MakeBox("Fine", {400, 0}));
    auto& input = input::InputSystem::Current();
    input.TouchDown(0, UiDriver::ScreenPosition("Broken"));
    input.TouchDown(1, UiDriver::ScreenPosition("Fine"));
    loop.RunFrame();
    // Both fingers are lifted in one frame, so the failing click and the good one fall in the same
    // routing pass and the first must not cut off the second.
    input.TouchUp(0, UiDriver::ScreenPosition("Broken"));
    input.TouchUp(1, UiDriver::ScreenPosition("Fine"));
    loop.RunFrame();
    EXPECT_EQ(Take(), (Lines{"Fine.click(1)"}));
    // One failed call makes one report, and the text check that follows shows that the thrown
    // message is kept.
    ASSERT_EQ(context.Exceptions().Entries().size(), 1u);
    EXPECT_NE(context.Exceptions().Entries()[0].find("click failed"), std::string::npos);
}

TEST_F(Routing, WorldCollidersAreHitBelowEveryCanvasThroughTheWorldHitTester) {
    GameObject& creature = GameObject::Create("Creature");
    Record<Recorder<Downs, Clicks>>(creature);
    // A fake collider: the left half of the screen.
    scene::Handle<GameObject> target(creature);
    // Captures a handle and not a bare pointer, so that the tester can answer with no hit once the
    // creature is destroyed.
    EventSystem::SetWorldHitTester([target](Vector2 p) -> std::optional<WorldHit> {
        if (p.x >= 960 || !target.Get()) return std::nullopt;
        // The world point is scaled down by 100, so it differs from the screen point as a real
        // collider's would.
        return WorldHit{target.Get(), {p.x / 100, p.y / 100, 0}};
    });
    MakeButton("Hud", canvas, {-600, 0});  // a canvas button over part of the collider

    driver.ClickAt({100, 100});
    // A world hit fills in the current object but does not count as being over the user interface,
    // so these two checks must differ.
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    EXPECT_EQ(EventSystem::Pointer(MousePointerId)->CurrentRaycastObject(), &creature);
    // The button's centre is at x 360, inside the collider's half of the screen, so a world hit
    // taking precedence would show up as a creature click.
    driver.Click("Hud");
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    driver.ClickAt({1500, 100});
    EXPECT_EQ(Take(), (Lines{"Creature.down(-1)", "Creature.click(-1)", "Hud.onClick"}));

    // A tester whose owner is gone is no longer asked.
    {
        // The inner scope ends the owner's life while the tester is still registered. The tester
        // hits everywhere, so the miss after the scope can only come from its not being asked.
        core::Lifetime owner;
        EventSystem::SetWorldHitTester(
            [target](Vector2) {
                return std::optional<WorldHit>(WorldHit{target.Get(), {}});
            },
            owner.Ref());
        EXPECT_EQ(EventSystem::Raycast({1500, 100}).Object, &creature);
    }
    EXPECT_FALSE(EventSystem::Raycast({1500, 100}).IsValid());
}

TEST_F(Routing, AWorldCanvasCarriedByAMovingSceneObjectIsHitWhereItIsNow) {
    GameObject& carrier = GameObject::Create("Carrier");
    // The canvas hangs under a plain object, so its place on screen, centred on {300, 300}, comes
    // from a transform outside the user interface.
    carrier.GetTransform().SetPosition({300, 300, 0});
    GameObject& world = CreateUiObject("World", carrier);
    world.AddComponent<Canvas>().SetRenderMode(RenderMode::WorldSpace);
    RectTransform::Of(world).SetSize({400, 400});
    MakeButton("Go", world, {0, 0});
    driver.Click("Go");
    EXPECT_EQ(Take(), (Lines{"Go.onClick"}));

    // Moving the plain object above the canvas changes nothing the user interface tracks itself.
    carrier.GetTransform().SetPosition({1200, 700, 0});
    // Checks that the old place is empty. A position kept from the first click would still report
    // a hit here.
    EXPECT_FALSE(EventSystem::Raycast({300, 300}).IsValid());
    // The driver works out the button's screen point again, so this click is aimed at the new
    // place around {1200, 700}.
    driver.Click("Go");
    EXPECT_EQ(Take(), (Lines{"Go.onClick"}));
}

}  // namespace
}  // namespace platform::ui::testing
