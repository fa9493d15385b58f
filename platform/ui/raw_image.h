#pragma once
// RawImage: a graphic that shows a texture as it is, tinted by its colour (no sprite, no fill). The
// texture may be a video player's output (media::VideoPlayer::Texture()): the image then shows that
// player's current frame, read through it each time, so it follows the player without being told.
// UvRect picks the part of the texture drawn (normalised, from the bottom-left; the whole by default).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/video_player.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

class RawImage : public Graphic {
public:
    /// The texture shown, or null for none (the image then draws its colour alone).
    const std::shared_ptr<const media::VideoTexture>& Texture() const { return texture; }
    void SetTexture(std::shared_ptr<const media::VideoTexture> value) { texture = std::move(value); }
    bool HasTexture() const { return texture != nullptr; }
    /// The source the texture shows (a clip name or an address); empty without a texture.
    std::string TextureSource() const { return texture ? texture->Source : std::string(); }
    /// The frame of the texture now shown; -1 without a texture or before its video has a frame.
    std::int64_t CurrentFrame() const { return texture ? texture->Frame : -1; }

    Rect UvRect{0, 0, 1, 1};

private:
    std::shared_ptr<const media::VideoTexture> texture;
};

}  // namespace platform::ui
