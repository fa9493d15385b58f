/*
 * Works out the combined effect of the groups at and above an object, using one upward walk that
 * the three static queries share with different visitors. No result is cached here, so each query
 * sees the groups' current values. Changes that can alter hit testing invalidate UiWorld.
 */
#include "platform/ui/canvas_group.h"

#include "platform/scene/game_object.h"
#include "platform/ui/ui_world.h"

namespace platform::ui {

namespace {

/// Visits the enabled groups from the object upwards until one ignores its parents or `visit` says stop.
template <class F>
void VisitGroups(const scene::GameObject& object, F&& visit) {
    for (const scene::GameObject* o = &object; o; o = o->Parent()) {
        bool stop = false;
        for (const auto& c : o->Components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->IsActiveAndEnabled()) continue;
            if (!visit(*group) || group->IgnoreParentGroups()) stop = true;
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetBlocksRaycasts(bool value) {
    // Setting the same value again returns early, so cached hit-test data is not dropped for
    // nothing.
    if (blocksRaycasts == value) return;
    blocksRaycasts = value;
    UiWorld::Current().Invalidate();
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (ignoreParentGroups == value) return;
    ignoreParentGroups = value;
    UiWorld::Current().Invalidate();
}

void CanvasGroup::OnEnable() {
    UiWorld::Current().Invalidate();
}

void CanvasGroup::OnDisable() {
    UiWorld::Current().Invalidate();
}

// Two groups of alpha 0.5 on the path give 0.25. A group that ignores its parents still
// contributes its own alpha, because it is visited before the walk stops; with no groups the
// result is 1.
float CanvasGroup::EffectiveAlpha(const scene::GameObject& object) {
    float a = 1;
    VisitGroups(object, [&a](const CanvasGroup& g) {
        a *= g.Alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const scene::GameObject& object) {
    bool allowed = true;
    VisitGroups(object, [&allowed](const CanvasGroup& g) { return allowed = g.Interactable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const scene::GameObject& object) {
    bool allowed = true;
    VisitGroups(object, [&allowed](const CanvasGroup& g) { return allowed = g.BlocksRaycasts(); });
    return allowed;
}

}  // namespace platform::ui
