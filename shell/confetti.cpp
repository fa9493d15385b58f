/*
 * Looks the animator up once; without one, Play() does nothing.
 */
#include "shell/confetti.h"

namespace Ostrevan {

void Confetti::Awake() {
    animator = GetComponent<platform::anim::Animator>();
}

void Confetti::Play() {
    if (animator) animator->Play("Confetti");
}

}  // namespace Ostrevan
