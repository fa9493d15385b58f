/*
 * Forwards to Global and Analytics, so shell code can use both without including the backend
 * headers.
 */
#include "shell/screen_opened.h"

#include "backend/analytics.h"
#include "backend/global.h"

namespace Ostrevan {

double ShellTimeFromStart() {
    return Global::TimeFromStart();
}

void SendScreenOpened(std::string_view screen, std::string_view fromScene) {
    Analytics::LogEvent_ScreenOpened(screen, fromScene);
}

}  // namespace Ostrevan
