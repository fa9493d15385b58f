#pragma once
// The one route into play shared by the start-up screens and the sign-in screen: with no cub on the
// device or the account, the creator on its Name panel to make one; otherwise the selector; both behind
// the fade in purple.

namespace Ostrevan {

/// `ViewManager.OpenViewFade2` to "CubCreatorView" (creating, Name panel) or "CubSelectorView" (no
/// arguments), in `Colors.Purple`, by whether `CubStore.Cubs` holds a cub.
void OpenCubRoute();
/// The same route through the navigator's own fade (`ViewManager.OpenViewFade`).
void OpenCubRouteFade();

}  // namespace Ostrevan
