#pragma once
// TweenSystem: the running tweens of one run context (RunContext::Get<TweenSystem>()), engine side of
// Tween. In the Animation phase it advances every tween in start order (order 0) and, after the other
// animation layers have advanced (order 500), runs the cycle and completion callbacks collected.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/core/main_loop.h"
#include "platform/core/run_context.h"
#include "platform/scene/handle.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

namespace platform::tween {

struct TweenHookOrder {
    static constexpr int Advance = 0;
    static constexpr int Callbacks = 500;
};

enum class Property : std::uint8_t {
    CanvasAlpha,
    Alpha,
    Color,
    Position,
    LocalPosition,
    AnchoredPosition,
    Scale,
    Rotation,
    Size,
    Value,
};

/// Up to four components (x, y, z, w or r, g, b, a).
using Values = std::array<float, 4>;

struct Callback {
    std::function<void()> fn;
    core::LifetimeRef owner;
    explicit operator bool() const { return static_cast<bool>(fn); }
};

struct TweenState {
    enum class Status : std::uint8_t { Running, Finished, Cancelled };

    TweenId id = 0;
    Property property = Property::Value;
    /// The components this tween writes (bit i for component i).
    std::uint8_t axes = 1;
    scene::Handle<scene::GameObject> object;
    /// The canvas group or rect transform the property lives on, when it is a component's.
    scene::Component* component = nullptr;
    core::LifetimeRef componentLife;
    Values from{}, to{}, fromOverride{};
    std::uint8_t overrideMask = 0;
    bool started = false;
    bool recursive = true;
    core::Duration created{0}, delay{0}, duration{0};
    Ease ease = Ease::Linear;
    int cycles = 1;  // -1: forever
    bool pingPong = false;
    int cyclesReported = 0;
    std::vector<scene::Handle<ui::Graphic>> graphics;
    std::vector<scene::Handle<scene::SpriteRenderer>> sprites;
    std::function<void(const Values&)> onStep;
    Callback onComplete, onCycle;
    Status status = Status::Running;
};

class TweenSystem {
public:
    explicit TweenSystem(core::RunContext& context);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    static TweenSystem& Current();

    /// Starts a tween (its start value read now unless it waits for a delay).
    TweenHandle Start(std::unique_ptr<TweenState> tween);
    /// A running tween, or one whose callbacks are still due this frame; null otherwise.
    TweenState* Find(TweenId id);
    /// Reads the start value and (for alpha and colour) the objects it writes.
    void Capture(TweenState& tween);
    void CollectTargets(TweenState& tween);

    void Cancel(TweenId id);
    void Cancel(const scene::GameObject& object);
    void CancelAll();
    bool IsTweening(const scene::GameObject& object) const;
    std::size_t Count() const;

private:
    struct Due {
        TweenId id;
        bool complete;
    };
    void Advance();
    void RunCallbacks();
    bool TargetAlive(const TweenState& t) const;
    Values Read(const TweenState& t) const;
    void Write(TweenState& t, const Values& v);

    core::MainLoop& loop;
    core::ExceptionReport& report;
    std::vector<core::Subscription> hooks;
    TweenId lastId = 0;
    std::vector<std::unique_ptr<TweenState>> running;
    std::vector<std::unique_ptr<TweenState>> finished;
    std::unordered_map<TweenId, TweenState*> index;
    std::vector<Due> due;
};

}  // namespace platform::tween
