/*
 * Keeps running tweens in start order and moves them in two steps per Animation phase: one
 * computes and writes values and queues due callbacks, the other runs that queue. Tween states
 * live on the heap, owned by the running list and later the finished list, while an index maps ids
 * to them. Cancelling just marks a state, so it may happen inside a step or a callback; a later
 * sweep or callback pass frees it. Once its delay is over, a tween captures its start value before
 * its first write.
 */
#include "platform/tween/tween_system.h"

#include <algorithm>
#include <exception>

#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace platform::tween {

namespace {

// The slot order must mirror FromColor. Alpha tweens don't use this layout: they keep their single
// number in slot 0.
scene::Color ToColor(const Values& v) {
    return {v[0], v[1], v[2], v[3]};
}

Values FromColor(scene::Color c) {
    return {c.r, c.g, c.b, c.a};
}

// Slot k here is the component that bit k of axes and overrideMask selects, so the order x, y, z
// must hold.
Values FromVector(scene::Vector3 p) {
    return {p.x, p.y, p.z, 0};
}

/// Replaces the tweened components of `current` with those of `v`.
scene::Vector3 Merge(scene::Vector3 current, const Values& v, std::uint8_t axes) {
    // With axes 2, a current value of {5, 0, 3} and v of {0, 7, 0} give {5, 7, 3}: x and z stay
    // with whatever else moves them.
    if (axes & 1) current.x = v[0];
    if (axes & 2) current.y = v[1];
    if (axes & 4) current.z = v[2];
    return current;
}

}  // namespace

// Both hooks call back into this object, so their subscriptions are kept as members rather than
// dropped here.
TweenSystem::TweenSystem(core::RunContext& context) : loop(context.Loop()), report(context.Exceptions()) {
    hooks.push_back(loop.AddHook(core::Phase::Animation, TweenHookOrder::Advance, [this] { Advance(); }));
    hooks.push_back(
        loop.AddHook(core::Phase::Animation, TweenHookOrder::Callbacks, [this] { RunCallbacks(); }));
}

TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Current() {
    return core::RunContext::Current().Get<TweenSystem>();
}

// Ids count up from 1 and aren't reused, so a default handle's id 0 or an ended tween's id can't
// reach a newer tween. The reference taken first stays valid after the move because the state
// itself doesn't move. Capture runs before the tween is registered, so if it throws, neither list
// nor index holds a half-started tween.
TweenHandle TweenSystem::Start(std::unique_ptr<TweenState> tween) {
    TweenState& t = *tween;
    t.id = ++lastId;
    t.created = loop.Now();
    if (t.delay <= core::Duration(0)) Capture(t);
    index[t.id] = &t;
    running.push_back(std::move(tween));
    return TweenHandle(t.id);
}

// Hides a cancelled tween at once, although its state stays in the index until the next sweep or
// callback pass.
TweenState* TweenSystem::Find(TweenId id) {
    auto it = index.find(id);
    if (it == index.end() || it->second->status == TweenState::Status::Cancelled) return nullptr;
    return it->second;
}

// The object's handle isn't enough for a property that lives on a component: the component can be
// destroyed while its object lives on, and Read and Write dereference the raw component pointer.
bool TweenSystem::TargetAlive(const TweenState& t) const {
    return t.object.Get() && (!t.component || t.componentLife.Alive());
}

// Clears both lists first, so it can be called again for the same tween. The lists hold handles,
// because a descendant may be destroyed halfway through; Write skips those.
void TweenSystem::CollectTargets(TweenState& t) {
    if (t.property != Property::Alpha && t.property != Property::Color) return;
    t.graphics.clear();
    t.sprites.clear();
    scene::GameObject* object = t.object.Get();
    if (!object) return;
    const auto graphics = t.recursive ? object->GetComponentsInChildren<ui::Graphic>(true)
                                      : object->GetComponents<ui::Graphic>();
    for (ui::Graphic* g : graphics) t.graphics.emplace_back(g);
    const auto sprites = t.recursive ? object->GetComponentsInChildren<scene::SpriteRenderer>(true)
                                     : object->GetComponents<scene::SpriteRenderer>();
    for (scene::SpriteRenderer* s : sprites) t.sprites.emplace_back(s);
}

void TweenSystem::Capture(TweenState& t) {
    CollectTargets(t);
    t.from = Read(t);
    t.started = true;
}

// Alpha and colour tweens take one start value for all their targets: that of the first graphic,
// or of the first sprite when there is no graphic, or white when there is neither.
Values TweenSystem::Read(const TweenState& t) const {
    scene::GameObject* object = t.object.Get();
    if (!object) return {};
    scene::Transform& transform = object->GetTransform();
    switch (t.property) {
        case Property::CanvasAlpha:
            return {static_cast<const ui::CanvasGroup*>(t.component)->Alpha(), 0, 0, 0};
        case Property::Alpha:
        case Property::Color: {
            scene::Color c = scene::Color::White();
            if (!t.graphics.empty() && t.graphics.front().Get())
                c = t.graphics.front()->GetColor();
            else if (!t.sprites.empty() && t.sprites.front().Get())
                c = t.sprites.front()->GetColor();
            return t.property == Property::Alpha ? Values{c.a, 0, 0, 0} : FromColor(c);
        }
        case Property::Position:
            return FromVector(transform.Position());
        case Property::LocalPosition:
            return FromVector(transform.LocalPosition());
        case Property::AnchoredPosition: {
            const scene::Vector2 p = static_cast<const ui::RectTransform*>(t.component)->AnchoredPosition();
            return {p.x, p.y, 0, 0};
        }
        case Property::Scale:
            return FromVector(transform.LocalScale());
        case Property::Rotation:
            return {transform.LocalRotation(), 0, 0, 0};
        case Property::Size: {
            const scene::Vector2 s = static_cast<const ui::RectTransform*>(t.component)->Size();
            return {s.x, s.y, 0, 0};
        }
        // A value tween has no property to read, so its given start value is handed back and
        // Capture leaves it unchanged.
        case Property::Value:
            return t.from;
    }
    return {};
}

// Vector properties are read again right before writing and merged by axis, so an x tween and a y
// tween on one object can run together.
void TweenSystem::Write(TweenState& t, const Values& v) {
    scene::GameObject* object = t.object.Get();
    if (!object) return;
    scene::Transform& transform = object->GetTransform();
    switch (t.property) {
        case Property::CanvasAlpha:
            static_cast<ui::CanvasGroup*>(t.component)->SetAlpha(v[0]);
            return;
        case Property::Alpha:
            for (auto& g : t.graphics)
                if (ui::Graphic* p = g.Get()) p->SetAlpha(v[0]);
            for (auto& s : t.sprites)
                if (scene::SpriteRenderer* p = s.Get()) p->SetColor(p->GetColor().WithAlpha(v[0]));
            return;
        case Property::Color:
            for (auto& g : t.graphics)
                if (ui::Graphic* p = g.Get()) p->SetColor(ToColor(v));
            for (auto& s : t.sprites)
                if (scene::SpriteRenderer* p = s.Get()) p->SetColor(ToColor(v));
            return;
        case Property::Position:
            transform.SetPosition(Merge(transform.Position(), v, t.axes));
            return;
        case Property::LocalPosition:
            transform.SetLocalPosition(Merge(transform.LocalPosition(), v, t.axes));
            return;
        case Property::AnchoredPosition: {
            auto* rect = static_cast<ui::RectTransform*>(t.component);
            rect->SetAnchoredPosition(Merge(rect->AnchoredPosition(), v, t.axes).XY());
            return;
        }
        case Property::Scale:
            transform.SetLocalScale(Merge(transform.LocalScale(), v, t.axes));
            return;
        case Property::Rotation:
            transform.SetLocalRotation(v[0]);
            return;
        case Property::Size: {
            auto* rect = static_cast<ui::RectTransform*>(t.component);
            rect->SetSize(Merge(rect->Size(), v, t.axes).XY());
            return;
        }
        case Property::Value:
            if (t.onStep) t.onStep(v);
            return;
    }
}

void TweenSystem::Advance() {
    const core::Duration now = loop.Now();
    const std::size_t count = running.size();  // tweens started by a step wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        // The reference survives a step that starts a tween: the vector may reallocate, but the
        // state it points to stays put.
        TweenState& t = *running[i];
        if (t.status != TweenState::Status::Running) continue;
        if (!TargetAlive(t)) {
            t.status = TweenState::Status::Cancelled;  // dies with its target, uncompleted
            continue;
        }
        const core::Duration elapsed = now - t.created;
        if (elapsed < t.delay) continue;
        if (!t.started) Capture(t);
        const core::Duration active = elapsed - t.delay;

        // Overrides go onto a copy, slot by slot: mask 1 replaces x and keeps the captured y and
        // z.
        Values from = t.from;
        for (int k = 0; k < 4; ++k)
            if (t.overrideMask & (1 << k))
                from[static_cast<std::size_t>(k)] = t.fromOverride[static_cast<std::size_t>(k)];

        // A ping-pong cycle is two legs. With a leg of 250 ms and 2 cycles, a cycle is 500 ms and
        // the tween ends at 1000 ms.
        const std::int64_t leg = std::max<std::int64_t>(t.duration.count(), 0);
        const std::int64_t cycle = leg * (t.pingPong ? 2 : 1);
        bool done = false;
        int cyclesDone = 0;
        float share = 0;  // of the way from `from` to `to`
        // A zero duration finishes at once, even for an endless tween, which then counts one
        // cycle. This also keeps the divisions below from dividing by zero.
        if (leg == 0 || (t.cycles > 0 && active.count() >= cycle * t.cycles)) {
            done = true;
            cyclesDone = std::max(t.cycles, 1);
        } else {
            const std::int64_t a = active.count();
            cyclesDone = static_cast<int>(a / cycle);
            const std::int64_t within = a % cycle;
            // Mirroring happens before easing, so the way back retraces the same curve. With a 250
            // ms leg, 300 ms in gives 50 / 250 = 0.2, mirrored to 0.8. Exactly at 250 ms the
            // mirrored value is 1, the far end.
            const bool back = within >= leg;
            double r = static_cast<double>(back ? within - leg : within) / static_cast<double>(leg);
            if (back) r = 1 - r;
            share = Evaluate(t.ease, static_cast<float>(r));
        }
        Values value{};
        // The last step copies an end value instead of interpolating, so rounding can't leave it
        // slightly off.
        const bool endsAtStart = t.pingPong || EndValue(t.ease) == 0;
        for (std::size_t k = 0; k < 4; ++k)
            value[k] = done ? (endsAtStart ? from[k] : t.to[k]) : from[k] + (t.to[k] - from[k]) * share;
        // A throwing step is reported and the tween goes on; the tweens after it still advance.
        try {
            Write(t, value);
        } catch (...) {
            report.Report(std::current_exception());
        }
        if (t.status != TweenState::Status::Running) continue;  // its own step cancelled it
        // A long frame may pass several cycle ends, and each gets its own entry. The final cycle's
        // entry is queued before the completion, so the cycle callback runs first.
        if (t.onCycle)
            for (; t.cyclesReported < cyclesDone; ++t.cyclesReported) due.push_back({t.id, false});
        if (done) {
            t.status = TweenState::Status::Finished;
            due.push_back({t.id, true});
        }
    }
    // Finished tweens wait for their callbacks; cancelled ones go now.
    std::vector<std::unique_ptr<TweenState>> keep;
    keep.reserve(running.size());
    // Moving the survivors in sequence preserves start order, including tweens that steps started
    // during this pass. Cancelled states are destroyed when the old list goes out of scope, after
    // their index entries are gone.
    for (auto& t : running) {
        if (t->status == TweenState::Status::Running)
            keep.push_back(std::move(t));
        else if (t->status == TweenState::Status::Finished)
            finished.push_back(std::move(t));
        else
            index.erase(t->id);
    }
    running.swap(keep);
}

void TweenSystem::RunCallbacks() {
    // The batch is taken out of the member first; clearing puts the moved-from vector back into a
    // known empty state.
    const std::vector<Due> batch = std::move(due);
    due.clear();
    for (const Due& d : batch) {
        // Looked up for each entry, not once for the batch, since an earlier callback may have
        // cancelled this tween.
        TweenState* t = Find(d.id);
        if (!t) continue;  // cancelled in between
        const Callback& c = d.complete ? t->onComplete : t->onCycle;
        if (!c || !c.owner.Alive()) continue;
        try {
            c.fn();
        } catch (...) {
            report.Report(std::current_exception());
        }
    }
    // Finished tweens must stay in the index until the whole batch has run, or Find would miss
    // them and their completions would be lost.
    for (auto& t : finished) index.erase(t->id);
    finished.clear();
}

// Also reaches a finished tween whose completion is still queued, which then isn't called.
void TweenSystem::Cancel(TweenId id) {
    if (auto it = index.find(id); it != index.end()) it->second->status = TweenState::Status::Cancelled;
}

// Compares the owning object, so tweens on its canvas group or rect transform are included.
// Marking without erasing keeps the iteration valid.
void TweenSystem::Cancel(const scene::GameObject& object) {
    for (auto& [id, t] : index)
        if (t->object.Get() == &object) t->status = TweenState::Status::Cancelled;
}

void TweenSystem::CancelAll() {
    for (auto& [id, t] : index) t->status = TweenState::Status::Cancelled;
}

bool TweenSystem::IsTweening(const scene::GameObject& object) const {
    for (const auto& t : running)
        if (t->status == TweenState::Status::Running && t->object.Get() == &object) return true;
    return false;
}

// Checks the status because cancelled tweens remain in the list until the next sweep.
std::size_t TweenSystem::Count() const {
    return static_cast<std::size_t>(std::count_if(running.begin(), running.end(), [](const auto& t) {
        return t->status == TweenState::Status::Running;
    }));
}

}  // namespace platform::tween
