#pragma once
// The state of a location scene, owned by its director (LocationManager) and read by the avatar every
// step and by the location view's buttons. The values are the director's animator parameter "State".

namespace Ostrevan {

enum class SceneState {
    Exploring = 0,  // the avatar walks; exploring camera
    Map = 1,        // the whole map is shown, the pins are in map mode; the avatar stands
    Intro = 2,      // the opening of the first-visit tutorial; intro camera; the avatar stands
    Modal = 3,      // an activity, a reward or the cutscene is being opened or shown; the avatar stands
};

}  // namespace Ostrevan
