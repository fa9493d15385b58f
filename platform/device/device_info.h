#pragma once
// What the game asks of the device besides storage and culture: the platform kind, the app version, the
// screen, network reachability, the system copy buffer and opening web addresses. Tests set and read all
// of it; the desktop app fills it from the real machine.

#include <string>
#include <vector>

namespace platform::device {

enum class PlatformKind { Desktop, Android, IPhone };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight, PortraitUpsideDown, AutoRotation };

class DeviceInfo {
public:
    PlatformKind Platform = PlatformKind::Desktop;
    bool IsAndroid() const { return Platform == PlatformKind::Android; }
    std::string AppVersion = "1.0.0";

    /// Screen size in pixels; screen points are pixels from the bottom-left.
    int ScreenWidth = 1920;
    int ScreenHeight = 1080;
    ScreenOrientation Orientation = ScreenOrientation::LandscapeLeft;
    /// Sets the orientation; a portrait request swaps a landscape size and the reverse.
    void SetOrientation(ScreenOrientation orientation);

    NetworkReachability Reachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    /// The system copy buffer.
    std::string Clipboard;

    /// Opens a web address in the system browser; every address is recorded, and the desktop app also
    /// hands it to its opener.
    void OpenURL(const std::string& url);
    const std::vector<std::string>& OpenedUrls() const { return openedUrls; }
    void SetUrlOpener(void (*opener)(const std::string&)) { this->opener = opener; }

private:
    std::vector<std::string> openedUrls;
    void (*opener)(const std::string&) = nullptr;
};

}  // namespace platform::device
