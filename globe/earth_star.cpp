/*
 * Sets a star's resting look once and leaves the twinkle to two endless tweens, so no code here
 * runs per frame.
 */
#include "globe/earth_star.h"

#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "state/extension.h"

namespace Ostrevan {

using platform::tween::Tween;

void EarthStar::Start() {
    // One draw serves both tweens: size and alpha stay in step, while stars differ from one
    // another.
    const float delay = platform::core::RunContext::Current().Rand().Range(0.0f, MaxDelaySeconds);
    GetTransform().SetLocalScale(platform::scene::Vector3(RestScale, RestScale, RestScale));
    if (auto* image = GetComponent<platform::ui::Image>()) Extension::SetAlpha(*image, RestAlpha);
    Tween::Scale(GetGameObject(), 1, TwinkleSeconds).SetDelay(delay).SetLoopPingPong(-1);
    Tween::Alpha(GetGameObject(), 1, TwinkleSeconds).SetDelay(delay).SetLoopPingPong(-1);
}

}  // namespace Ostrevan
