/*
 * Holds the failures and addresses that players look up when a prepare finishes, and drives the
 * registered players. The constructor hooks Run into the Animation phase, and Run calls Advance on
 * each player. The list holds plain pointers it does not own, so a player has to unregister before
 * it goes away.
 */
#include "platform/media/video_service.h"

#include <algorithm>

#include "platform/media/video_player.h"

namespace platform::media {

VideoService::VideoService(core::RunContext& context) : loop(context.Loop()) {
    hook = loop.AddHook(core::Phase::Animation, HookOrder, [this] { Run(); });
}

VideoService::~VideoService() = default;

VideoService& VideoService::Current() {
    return core::RunContext::Current().Get<VideoService>();
}

void VideoService::FailPrepare(std::string source, std::string message) {
    failures[std::move(source)] = std::move(message);
}

void VideoService::ClearFailure(std::string_view source) {
    if (auto it = failures.find(source); it != failures.end()) failures.erase(it);
}

const std::string* VideoService::FailureFor(std::string_view source) const {
    auto it = failures.find(source);
    return it == failures.end() ? nullptr : &it->second;
}

void VideoService::RegisterAddress(std::string url, VideoClip clip) {
    addresses.insert_or_assign(std::move(url), std::move(clip));
}

const VideoClip* VideoService::FindAddress(std::string_view url) const {
    auto it = addresses.find(url);
    return it == addresses.end() ? nullptr : &it->second;
}

void VideoService::Register(VideoPlayer& player) {
    // A second entry for the same player would advance it twice a frame.
    if (player.registered) return;
    player.registered = true;
    players.push_back(&player);
}

void VideoService::Unregister(VideoPlayer& player) {
    if (!player.registered) return;
    player.registered = false;
    std::erase(players, &player);
}

void VideoService::Run() {
    // A copy: an end handler may start, stop or deactivate players.
    const std::vector<VideoPlayer*> snapshot = players;
    for (VideoPlayer* player : snapshot) {
        // The end handler of an earlier player may have unregistered this one after the copy was
        // made.
        if (!player->registered) continue;
        try {
            player->Advance();
        } catch (...) {
            // A throwing handler is reported to the loop, and the players after it still advance.
            loop.Report(std::current_exception());
        }
    }
}

}  // namespace platform::media
