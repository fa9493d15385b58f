#pragma once
// The shell's two calls into the start-up services: the seconds since the app started, for the start-up
// log lines of the navigators, and the "Screen_Opened" analytics event, sent once per view or scene
// switch.

#include <string_view>

namespace Ostrevan {

/// Seconds since the app started (`Global.TimeFromStart`).
double ShellTimeFromStart();

/// Sends "Screen_Opened" with "screen" and "fromScene".
void SendScreenOpened(std::string_view screen, std::string_view fromScene);

}  // namespace Ostrevan
