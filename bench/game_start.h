#pragma once
// The game's first run started in this process, as the app starts it: the embedded backend in
// `folder`/cloud, the data folder `folder`/data, the built-in assets and "UIScene" loading.

#include <filesystem>

namespace Ostrevan::Bench {

/// Needs the run context; leaves the first frame to the caller.
void StartFirstRun(const std::filesystem::path& folder);

}  // namespace Ostrevan::Bench
