#pragma once
// Renderer: draws the active scene into an SDL surface in software and writes it as PNG.
//
// - Order: the main camera's background colour; the world's sprites and skeletons through the main camera
//   (by sorting order, then tree order); then the canvases (overlay above the others, then by sorting
//   order, nested canvases with override sorting at their own order), within a canvas in depth-first
//   tree order. Inactive objects, disabled graphics and trees under a disabled canvas are not drawn.
// - Images draw as their sprite's placeholder art (the image's outline: a rounded rectangle, or an ellipse
//   for a round sprite, in the manifest's colour with the sprite's short name), tinted by the image's
//   colour, faded by the canvas groups above, filled as the fill method and amount say; without a sprite a
//   plain rectangle. Raw images showing a video draw a dark rectangle with the frame number; texts draw
//   with the DejaVu fonts, aligned and wrapped as the Text component lays them out; skeletons draw a box
//   per slot in its tint times the skeleton's colour, with the short names of the worn skin's parts
//   written from the leading side (a negative ScaleX mirrors it all).
// - Rectangle masks clip everything under them to their rectangle's screen bounds; sprite-shaped masks to
//   their image's outline. Rotation, mirroring and canvas cameras are drawn: an upright rectangle fills
//   by spans, any other (and anything under a shaped mask) pixel by pixel, texts sampled nearest.
// - The target is any 32-bit SDL surface (a window's surface too); without one the renderer owns a
//   surface of the screen's size, resized to the screen on each Draw.

#include <SDL2/SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/scene/color.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::render {

class Renderer {
public:
    /// Draws into a surface of its own, of the screen's size.
    Renderer();
    /// Draws into `target` (not owned; must outlive the renderer).
    explicit Renderer(SDL_Surface* target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws one frame of the active scene.
    void Draw();
    SDL_Surface* Surface() const { return target; }
    /// Writes the last frame as PNG; false (and an engine log error) when it cannot be written.
    bool WritePng(const std::filesystem::path& path) const;
    /// The colour drawn at a screen pixel (from the bottom-left); transparent black outside the surface.
    scene::Color PixelAt(int x, int y) const;

    /// A font of the regular DejaVu face at a pixel size (cached), or null when it cannot be opened.
    TTF_Font* Font(int pixelSize);

    struct Painter;

private:
    void ClearTextCache();

    SDL_Surface* target = nullptr;
    bool owned = false;
    bool ttfReady = false;
    bool fontFailed = false;
    std::map<int, TTF_Font*> fonts;
    std::map<std::string, SDL_Surface*> textCache;
    friend struct Painter;
};

}  // namespace platform::render
