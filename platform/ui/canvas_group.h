#pragma once
// CanvasGroup: settings shared by an object and everything under it. Alpha multiplies into what is drawn
// (it never affects hit testing); Interactable false makes the selectables below ignore input;
// BlocksRaycasts false takes the tree out of pointer hit testing, so pointers reach what lies beneath.
// Nested groups combine (alphas multiply, either flag off wins) up to a group that sets
// IgnoreParentGroups. A disabled group has no effect.

#include "platform/scene/component.h"

namespace platform::ui {

class CanvasGroup : public scene::Component {
public:
    float Alpha() const { return alpha; }
    void SetAlpha(float value) { alpha = value; }
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    bool IgnoreParentGroups() const { return ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    /// The combined alpha of the groups at and above an object.
    static float EffectiveAlpha(const scene::GameObject& object);
    /// Whether the groups at and above an object let it be interacted with.
    static bool AllowsInteraction(const scene::GameObject& object);
    /// Whether the groups at and above an object let it take pointer hits.
    static bool AllowsRaycasts(const scene::GameObject& object);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace platform::ui
