/*
 * Finds the topmost graphic under a screen point from a flattened copy of the canvas trees.
 * Rebuild sorts the root canvases and Walk descends each one, appending targets to entries and
 * masks to clips, while entries refer to their root and innermost clip by index. Raycast first
 * makes sure the lists are current, turns the screen point into one world point per root, then
 * scans the entries. The lists hold plain pointers into the scene, so they may be read only after
 * EnsureBuilt has compared the generation and the placement of carried roots.
 */
#include "platform/ui/hit_tester.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/tree_order.h"
#include "platform/ui/ui_world.h"

namespace platform::ui {

// Applying the result equals applying m first and this map second. With this map scaling by 2 and
// shifting by 10, and m shifting by 3, tx becomes 2 * 3 + 10 = 16.
HitTester::Affine HitTester::Affine::Then(const Affine& m) const {
    return {a * m.a + b * m.c, a * m.b + b * m.d,        c * m.a + d * m.c,
            c * m.b + d * m.d, a * m.tx + b * m.ty + tx, c * m.tx + d * m.ty + ty};
}

bool HitTester::Affine::Invert(Affine& out) const {
    const float det = a * d - b * c;
    // Written as a negated comparison so that a NaN determinant is refused too. On failure out is
    // left untouched.
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) return false;
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The inverse shift is the original one sent through the inverted matrix and negated: scale 2
    // with shift 10 gives scale 0.5 with shift -5, which takes 16 back to 3.
    out = {ia, ib, ic, id, -(ia * tx + ib * ty), -(ic * tx + id * ty)};
    return true;
}

HitTester::Affine HitTester::Affine::LocalOf(const scene::Transform& t) {
    const scene::Vector3 s = t.LocalScale();
    const scene::Vector3 p = t.LocalPosition();
    // Without rotation the cosine is 1 and the sine 0, so the general form below reduces to this
    // one and the trigonometry is skipped.
    if (t.LocalRotation() == 0) return {s.x, 0, 0, s.y, p.x, p.y};
    const double r = static_cast<double>(t.LocalRotation()) * std::numbers::pi / 180.0;
    const auto cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
    // Scale applies first, then rotation, then the shift; the columns of the matrix are therefore
    // the rotated axes times s.x and s.y.
    return {cs * s.x, -sn * s.y, sn * s.x, cs * s.y, p.x, p.y};
}

bool HitTester::Clip::Contains(scene::Vector2 world) const {
    // Tests this one clip only; the caller follows the parents. The rectangle is checked before
    // the shape, which takes a point measured from the rectangle's minimum corner.
    const scene::Vector2 local = toLocal.Apply(world);
    if (!rect.Contains(local)) return false;
    return !shaped || shaped->Shape().Contains(local - rect.Min(), rect.Size());
}

HitTester::Kind HitTester::KindOf(const scene::Component& component) {
    // Type descriptors live as long as the program, so their addresses can be kept as keys. Should
    // one type have two descriptors, it merely gets two entries with the same kind.
    const std::type_info* type = &typeid(component);
    for (const auto& [known, kind] : kinds)
        if (known == type) return kind;
    Kind kind = Kind::Other;
    // The first match wins, so the order of these casts decides the kind of a type that would pass
    // more than one of them.
    if (dynamic_cast<const Canvas*>(&component))
        kind = Kind::Canvas;
    else if (dynamic_cast<const CanvasGroup*>(&component))
        kind = Kind::Group;
    else if (dynamic_cast<const RectMask2D*>(&component))
        kind = Kind::RectMask;
    else if (dynamic_cast<const Mask*>(&component))
        kind = Kind::ShapeMask;
    else if (dynamic_cast<const Graphic*>(&component))
        kind = Kind::Graphic;
    kinds.emplace_back(type, kind);
    return kind;
}

void HitTester::EnsureBuilt() {
    if (builtGeneration != world.Generation() || AnyRootMoved()) Rebuild();
}

HitTester::Affine HitTester::ParentToWorld(const scene::GameObject& object) {
    Affine parentToWorld;
    std::vector<const scene::Transform*> chain;
    // Collects the ancestors from the nearest to the farthest, leaving out the object itself; the
    // loop below runs backwards so that the outermost transform is applied last to a point.
    for (const scene::GameObject* p = object.Parent(); p; p = p->Parent())
        chain.push_back(&p->GetTransform());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        parentToWorld = parentToWorld.Then(Affine::LocalOf(**it));
    return parentToWorld;
}

bool HitTester::AnyRootMoved() const {
    // Moving a plain scene object bumps no user-interface generation, so the roots it carries are
    // checked here: only those with a parent, which are few.
    for (const Root& root : roots) {
        const scene::GameObject& object = root.canvas->GetGameObject();
        if (!object.Parent()) continue;
        const Affine now = ParentToWorld(object);
        const Affine& was = root.parentToWorld;
        // Exact comparison of floats works because both sides come from the same computation:
        // unmoved ancestors give the same bits again.
        if (now.a != was.a || now.b != was.b || now.c != was.c || now.d != was.d || now.tx != was.tx ||
            now.ty != was.ty)
            return true;
    }
    return false;
}

std::size_t HitTester::TargetCount() {
    EnsureBuilt();
    return entries.size();
}

void HitTester::Rebuild() {
    // Noted before the walk, so a change of generation during it leads to another rebuild at the
    // next query.
    builtGeneration = world.Generation();
    roots.clear();
    clips.clear();
    entries.clear();

    struct Candidate {
        Canvas* canvas;
        std::vector<std::size_t> path;
    };
    std::vector<Candidate> found;
    for (Canvas* c : world.Canvases())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas())
            found.push_back({c, detail::TreePath(c->GetGameObject())});
    // Paths compare element by element, and entries are appended in this order. Raycast relies on
    // it to settle ties between canvases of equal sorting order.
    std::sort(found.begin(), found.end(),
              [](const Candidate& x, const Candidate& y) { return x.path < y.path; });

    for (const Candidate& k : found) {
        scene::GameObject& object = k.canvas->GetGameObject();
        const Affine parentToWorld = ParentToWorld(object);

        WalkState state;
        state.root = static_cast<int>(roots.size());
        state.rootCanvas = k.canvas;
        state.overlay = k.canvas->IsOverlay();
        state.order = k.canvas->SortingOrder();
        // The walk starts at the canvas, so groups above it would go unseen; their combined
        // verdict is fetched here as the starting value.
        state.blocks = !object.Parent() || CanvasGroup::AllowsRaycasts(*object.Parent());
        roots.push_back({k.canvas, k.canvas->EventCamera(), parentToWorld});
        Walk(object, parentToWorld, state);
    }
    // Sized here so that a raycast can fill the points by root index without allocating.
    rootPoints.resize(roots.size());
}

// The state is passed by value: what an object changes reaches its descendants but not its
// siblings.
void HitTester::Walk(scene::GameObject& object, const Affine& parentToWorld, WalkState state) {
    if (!object.ActiveInHierarchy()) return;
    const Affine toWorld = parentToWorld.Then(Affine::LocalOf(object.GetTransform()));
    const scene::Transform& transform = object.GetTransform();
    // An exact type match allows the cheap static cast; the dynamic cast is kept for types derived
    // from RectTransform and gives null for a plain transform.
    const auto* rect = &typeid(transform) == &typeid(RectTransform)
                           ? static_cast<const RectTransform*>(&transform)
                           : dynamic_cast<const RectTransform*>(&transform);

    Graphic* graphics[4];
    int graphicCount = 0;
    bool rectMasked = false;
    const Mask* shapeMask = nullptr;
    const auto components = object.Components();
    for (std::size_t i = 1; i < components.size(); ++i) {  // the transform comes first
        scene::Component* c = components[i].get();
        switch (KindOf(*c)) {
            case Kind::Canvas: {
                auto* canvas = static_cast<Canvas*>(c);
                // Entries and clips are added only after this loop, so returning here leaves
                // nothing of this object behind, whatever components came before the canvas.
                if (!canvas->IsActiveAndEnabled()) return;  // a disabled canvas hides its tree
                if (canvas != state.rootCanvas && canvas->OverrideSorting())
                    state.order = canvas->SortingOrder();
                break;
            }
            case Kind::Group: {
                auto* group = static_cast<CanvasGroup*>(c);
                // A disabled group leaves the inherited value as it was. An enabled one can only
                // narrow it, unless it ignores its parents and starts afresh.
                if (group->IsActiveAndEnabled())
                    state.blocks = group->IgnoreParentGroups() ? group->BlocksRaycasts()
                                                               : state.blocks && group->BlocksRaycasts();
                break;
            }
            case Kind::RectMask:
                rectMasked = rectMasked || (c->IsActiveAndEnabled() && rect);
                break;
            case Kind::ShapeMask:
                if (c->IsActiveAndEnabled() && rect) shapeMask = static_cast<const Mask*>(c);
                break;
            case Kind::Graphic:
                if (graphicCount < 4) graphics[graphicCount++] = static_cast<Graphic*>(c);
                break;
            case Kind::Other:
                break;
        }
    }

    Affine toLocal;
    // An object that cannot be inverted adds no targets. If it has a mask, the substitute mapping
    // sends every point to (1e30, 1e30), far outside the rectangle.
    const bool invertible = toWorld.Invert(toLocal);
    // A mask that cannot be inverted (scale 0) hides everything under it.
    const Affine clipToLocal = invertible ? toLocal : Affine{0, 0, 0, 0, 1e30f, 1e30f};
    auto clipTo = [&](const Mask* shaped) {
        // Each clip links to the one in force before it, and then becomes the current one. An
        // entry thus needs only the index of its innermost clip.
        clips.push_back({clipToLocal, rect->GetRect(), shaped, state.clip});
        state.clip = static_cast<int>(clips.size()) - 1;
    };
    // Clips go in before the entries below, so a mask also cuts the graphics on its own object,
    // regardless of component order.
    if (rectMasked) clipTo(nullptr);
    if (shapeMask) clipTo(shapeMask);
    if (rect && invertible && state.blocks) {
        for (int i = 0; i < graphicCount; ++i) {
            Graphic* g = graphics[i];
            if (!g->IsActiveAndEnabled() || !g->RaycastTarget()) continue;
            entries.push_back(
                {g, &object, toLocal, rect->GetRect(), state.clip, state.root, state.overlay, state.order});
        }
    }
    // Children follow their parent's entries, which puts them above it when the sorting keys are
    // equal.
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Walk(object.Child(i), toWorld, state);
}

RaycastResult HitTester::Raycast(scene::Vector2 screenPoint) {
    // Must come first: a rebuild may change the number of roots and resizes rootPoints, which the
    // loop below writes by index.
    EnsureBuilt();
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const CanvasCamera* camera = roots[i].camera;
        rootPoints[i] = camera && camera->IsSet() ? camera->ScreenToWorld(screenPoint) : screenPoint;
    }
    const Entry* best = nullptr;
    // The sorting key is compared before any geometry, so entries that could not win cost little.
    // Only a strictly lower key is skipped: with orders 0, 2, 2 all under the point, the third
    // entry is the result.
    for (const Entry& e : entries) {
        // Later entries draw above earlier ones of the same sorting key.
        if (best && (e.overlay < best->overlay || (e.overlay == best->overlay && e.order < best->order)))
            continue;
        const scene::Vector2 world = rootPoints[static_cast<std::size_t>(e.root)];
        const scene::Vector2 local = e.toLocal.Apply(world);
        if (!e.rect.Contains(local)) continue;
        bool clipped = false;
        // Goes from the innermost clip outwards until -1; the point must lie in every clip of the
        // chain.
        for (int c = e.clip; c >= 0 && !clipped; c = clips[static_cast<std::size_t>(c)].parent)
            clipped = !clips[static_cast<std::size_t>(c)].Contains(world);
        // The graphic's own test comes last. A refusal keeps the previous best, so a target
        // beneath can still take the hit.
        if (clipped || !e.graphic->IsRaycastLocationValid(local)) continue;
        best = &e;
    }
    RaycastResult result;
    result.ScreenPosition = screenPoint;
    // A miss still reports the screen position; the other fields keep their defaults.
    if (!best) return result;
    const scene::Vector2 world = rootPoints[static_cast<std::size_t>(best->root)];
    result.Object = best->object;
    // The mapping is flat, so the depth is taken from the object's transform.
    result.WorldPosition = {world.x, world.y, best->object->GetTransform().Position().z};
    result.HitCanvas = roots[static_cast<std::size_t>(best->root)].canvas;
    return result;
}

}  // namespace platform::ui
