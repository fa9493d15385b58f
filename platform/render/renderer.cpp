/*
 * Draws a frame in software into a 32-bit SDL surface: first the world sprites and skeletons seen
 * by the main camera, then the canvases over them. Draw collects items in tree order, stable-sorts
 * them by sorting order and paints them through Painter, which fills upright unmasked rectangles
 * in row spans and samples the others pixel by pixel. Screen points count up from the bottom and
 * surface rows down from the top, so y flips wherever points become pixels. Masks met during the
 * canvas walk go into Painter's list, and items name them by index. Fonts and rendered lines are
 * kept between frames.
 */
#include "platform/render/renderer.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "platform/anim/skeleton_renderer.h"
#include "platform/content/asset_catalog.h"
#include "platform/core/engine_log.h"
#include "platform/core/run_context.h"
#include "platform/input/screen.h"
#include "platform/render/fonts.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/outline.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/tree_order.h"
#include "platform/ui/ui_world.h"

namespace platform::render {
namespace {

using scene::Color;
using scene::Vector2;

/// Pixels in the surface (top-left origin), maximum edges exclusive.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    // Boxes that do not meet give crossed edges (0-10 with 20-30 gives 20 to 10), which Empty
    // reports. Further intersections cannot make such a box valid again.
    Box Intersect(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

/// A rectangle in screen points (bottom-left origin).
struct ScreenRect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    float Width() const { return xMax - xMin; }
    float Height() const { return yMax - yMin; }
};

/// A rectangle as it lands on the screen (points from the bottom-left): where its own bottom-left corner
/// is, and the edges along its width and its height. Rotation, mirroring and a canvas camera all show
/// here; an upright one draws through the axis-aligned spans.
struct Quad {
    // Both edges are full vectors, not unit ones, so origin + across is the bottom-right corner.
    Vector2 origin, across, up;

    /// From its corners: bottom-left, top-left and bottom-right.
    static Quad Of(Vector2 bottomLeft, Vector2 topLeft, Vector2 bottomRight) {
        return {bottomLeft, bottomRight - bottomLeft, topLeft - bottomLeft};
    }
    // The comparisons are exact: the slightest turn, or a mirrored width, sends the rectangle to
    // per-pixel sampling.
    bool Upright() const { return across.y == 0 && up.x == 0 && across.x > 0 && up.y > 0; }
    float Width() const { return std::hypot(across.x, across.y); }
    float Height() const { return std::hypot(up.x, up.y); }
    Vector2 Size() const { return {Width(), Height()}; }
    ScreenRect Bounds() const {
        const Vector2 a = origin, b = origin + across, c = origin + up, d = origin + across + up;
        return {std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}),
                std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y})};
    }
    /// The part between fractions of its width and height (from its bottom-left corner).
    Quad Part(float u0, float v0, float u1, float v1) const {
        // Part(0, 0.5, 1, 1) is the upper half; the fractions follow the rectangle's own edges, so
        // this also holds when it is turned or mirrored.
        return {origin + across * u0 + up * v0, across * (u1 - u0), up * (v1 - v0)};
    }
    /// The same rectangle with its width running the other way.
    Quad Mirrored() const { return {origin + across, across * -1.0f, up}; }
    /// The fractions of width and height (from its bottom-left corner) at a screen point; false when the
    /// rectangle has no area.
    bool ToUv(Vector2 p, Vector2& uv) const {
        // The signed area: negative for a mirrored rectangle, which the divisions below cancel
        // out. The negated test also turns away NaN.
        const float det = across.x * up.y - across.y * up.x;
        if (!(std::fabs(det) > 1e-9f)) return false;
        const Vector2 d = p - origin;
        // Solves d = across * u + up * v. With across (10,0), up (0,20) and d (5,5), the area is
        // 200 and the result is (0.5, 0.25).
        uv = {(d.x * up.y - d.y * up.x) / det, (across.x * d.y - across.y * d.x) / det};
        return true;
    }
};

/// A sprite-shaped mask as drawn: its rectangle, its outline in screen points, and the mask above it.
struct ShapeClip {
    Quad quad;
    ui::Outline outline;
    // Index of an earlier entry in Painter::masks, or -1, so following parents comes to an end.
    int parent = -1;
};

Color Multiply(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
Color FromRgba(const content::Rgba& c) {
    return {c.R, c.G, c.B, c.A};
}

std::uint8_t Channel(float v) {
    // Clamped first so that out-of-range colours do not wrap in the byte; 0.5 gives 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

/// The last part of a sprite's or skin's name, after any folder or atlas prefix.
std::string_view ShortName(std::string_view name) {
    // "ui/icons:coin" gives "coin". A name ending in a separator gives an empty text, for which
    // Line returns null.
    const auto cut = name.find_last_of("/\\:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

/// The placeholder outline of a sprite, in screen points at `scale` points per sprite unit.
ui::Outline SpriteOutline(const content::SpriteAsset& sprite, float scale) {
    if (sprite.Shape == content::SpriteShape::Circle) return {ui::Outline::Kind::Ellipse};
    // The radius is scaled because outlines are tested in screen points, not sprite units.
    return {ui::Outline::Kind::Rounded, ui::Image::PlaceholderCornerRadius * scale};
}

/// Where something is drawn: its rectangle, the surface box it is clipped to and its innermost
/// sprite-shaped mask (-1 for none).
struct Place {
    Quad quad;
    Box clip;
    int mask = -1;
};

/// Something a canvas draws, with where and how.
struct UiItem {
    // Not owned; items are built and used within a single Draw.
    scene::Component* graphic = nullptr;
    Place place;
    float alpha = 1;
    /// Screen pixels per canvas unit (font sizes scale with it).
    float scale = 1;
    // Overlay items are painted after those of the other canvases, whatever their order.
    bool overlay = true;
    int order = 0;
};

// Something in the world, with its projected rectangle. It carries no clip or mask, as world items
// are drawn against the whole surface.
struct WorldItem {
    scene::Component* component = nullptr;
    Quad quad;
    int order = 0;
};

}  // namespace

// The drawing tools for one frame. The surface and its size are taken at construction, so it must
// be made after Draw has resized the target, and the target must not be replaced while it lives.
struct Renderer::Painter {
    Renderer& renderer;
    SDL_Surface* surface;
    int width;
    int height;
    Box full;
    /// The sprite-shaped masks of the frame, indexed by Place::mask.
    std::vector<ShapeClip> masks;

    explicit Painter(Renderer& r)
        : renderer(r),
          surface(r.target),
          width(r.target->w),
          height(r.target->h),
          full{0, 0, width, height} {}

    std::uint32_t* Row(int y) const {
        // The pitch counts bytes and may exceed the visible width, so the offset is added before
        // the cast to pixels. There is no range check: callers clip to `full` first.
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                y * surface->pitch);
    }

    Box ToBox(const ScreenRect& r) const {
        // The upper edge yMax becomes the first row: on a surface 600 high, points 100 to 150
        // become rows 450 to 500. Edges are rounded one by one rather than as a size, so
        // rectangles that share an edge neither overlap nor leave a gap.
        return {static_cast<int>(std::lround(r.xMin)), height - static_cast<int>(std::lround(r.yMax)),
                static_cast<int>(std::lround(r.xMax)), height - static_cast<int>(std::lround(r.yMin))};
    }

    void Clear(Color c) const {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, Channel(c.r), Channel(c.g), Channel(c.b)));
    }

    /// A colour ready to blend: its channels and its coverage out of 256.
    struct Paint {
        // Coverage runs to 256, not 255, so that blending can divide by a shift and full coverage
        // gives the colour exactly.
        std::uint32_t r = 0, g = 0, b = 0, cover = 0;
        Paint(Color c, float a)
            : r(Channel(c.r)),
              g(Channel(c.g)),
              b(Channel(c.b)),
              cover(static_cast<std::uint32_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 256))) {}
        std::uint32_t Opaque() const { return 0xff000000u | (r << 16) | (g << 8) | b; }
    };

    static void Blend(std::uint32_t& pixel, const Paint& p, std::uint32_t cover) {
        // `cover` must not exceed 256, or this unsigned difference wraps. White at 128 over black
        // gives 255 * 128 >> 8 = 127. The result is written fully opaque.
        const std::uint32_t keep = 256 - cover;
        const std::uint32_t r = (p.r * cover + ((pixel >> 16) & 0xff) * keep) >> 8;
        const std::uint32_t g = (p.g * cover + ((pixel >> 8) & 0xff) * keep) >> 8;
        const std::uint32_t b = (p.b * cover + (pixel & 0xff) * keep) >> 8;
        pixel = 0xff000000u | (r << 16) | (g << 8) | b;
    }

    /// Whether a screen point lies inside a mask and every mask above it.
    bool InsideMasks(int mask, Vector2 point) const {
        // With -1 the loop does not run and the point counts as inside.
        for (int m = mask; m >= 0; m = masks[static_cast<std::size_t>(m)].parent) {
            const ShapeClip& clip = masks[static_cast<std::size_t>(m)];
            Vector2 uv;
            // A mask without area hides everything under it.
            if (!clip.quad.ToUv(point, uv)) return false;
            const Vector2 size = clip.quad.Size();
            // Fractions are turned back into lengths because corner radii are in screen points.
            if (!clip.outline.Contains({uv.x * size.x, uv.y * size.y}, size)) return false;
        }
        return true;
    }

    /// Calls `paint(pixel, uv)` for each surface pixel whose centre lies in the place's rectangle (uv: the
    /// fractions of its width and height there), within `limit` and the place's clip and masks. Pixels are
    /// sampled one by one: rotated, mirrored and masked drawing come this way.
    template <class F>
    void Cover(const Place& place, const Box& limit, F&& paint) const {
        // The bounding box only limits the search; the exact test is made on each pixel below.
        const Box box = ToBox(place.quad.Bounds()).Intersect(place.clip).Intersect(limit).Intersect(full);
        Vector2 start, next;
        if (box.Empty() || !place.quad.ToUv({0, 0}, start) || !place.quad.ToUv({1, 0}, next)) return;
        Vector2 down;
        // The result needs no check: ToUv fails only for a rectangle without area, which the calls
        // above have ruled out.
        place.quad.ToUv({0, -1}, down);
        // The fractions change by a constant amount per pixel, so three samples give the steps and
        // no pixel needs a division of its own.
        const Vector2 stepX = next - start, stepY = down - start;
        for (int y = box.y0; y < box.y1; ++y) {
            // The centre of the row in screen points: row 0 of a surface 600 high lies at 599.5.
            const float sy = static_cast<float>(height - y) - 0.5f;
            std::uint32_t* row = Row(y);
            // stepY is the change for one point downwards, hence the minus sign to climb to sy.
            Vector2 uv = start + stepX * (static_cast<float>(box.x0) + 0.5f) + stepY * -sy;
            for (int x = box.x0; x < box.x1; ++x, uv += stepX) {
                // The upper limits are exclusive, so a pixel centre on an edge shared by two
                // rectangles is not painted twice.
                if (uv.x < 0 || uv.x >= 1 || uv.y < 0 || uv.y >= 1) continue;
                // Masks are tested last, because each test walks the whole chain of parents.
                if (place.mask >= 0 && !InsideMasks(place.mask, {static_cast<float>(x) + 0.5f, sy})) continue;
                paint(row[x], uv);
            }
        }
    }

    /// Fills a rectangle's outline (in screen points), optionally with a fill test in its normalised space.
    void Fill(const Place& place, Color c, const ui::Outline& outline, const ui::Image* filled) const {
        if (c.a <= 0) return;
        // Row spans can be used only when the edges follow the pixel grid and no shaped mask has
        // to be asked for each pixel.
        if (place.quad.Upright() && place.mask < 0) {
            FillUpright(place.quad.Bounds(), place.clip, c, outline, filled);
            return;
        }
        const Paint paint(c, c.a);
        if (paint.cover == 0) return;
        const Vector2 size = place.quad.Size();
        Cover(place, full, [&](std::uint32_t& pixel, Vector2 uv) {
            // Cover has already tested the plain rectangle; only other outlines need a closer
            // look.
            if (outline.Shape != ui::Outline::Kind::Rectangle &&
                !outline.Contains({uv.x * size.x, uv.y * size.y}, size))
                return;
            if (!filled || filled->IsFilledAt(uv)) Blend(pixel, paint, paint.cover);
        });
    }

    /// Fills an upright rectangle's outline row by row: the shape pulls each row's span in.
    void FillUpright(const ScreenRect& rect, const Box& clip, Color c, const ui::Outline& outline,
                     const ui::Image* filled) const {
        if (rect.Width() <= 0 || rect.Height() <= 0) return;
        // The unclipped box is kept for the shape's geometry, so that clipping cuts a circle or
        // rounded corner instead of squeezing it into the visible part.
        const Box outer = ToBox(rect);
        const Box box = outer.Intersect(clip).Intersect(full);
        if (box.Empty()) return;
        const Paint paint(c, c.a);
        if (paint.cover == 0) return;
        const bool ellipse = outline.Shape == ui::Outline::Kind::Ellipse;
        // The radius is at most half the shorter side, or opposite corners would overlap: 16 on a
        // 100 by 20 rectangle becomes 10.
        const float r = outline.Shape == ui::Outline::Kind::Rounded
                            ? std::min({outline.Radius, rect.Width() / 2, rect.Height() / 2})
                            : 0;
        const float cx = static_cast<float>(outer.x0 + outer.x1) / 2,
                    cy = static_cast<float>(outer.y0 + outer.y1) / 2;
        const float rx = static_cast<float>(outer.x1 - outer.x0) / 2,
                    ry = static_cast<float>(outer.y1 - outer.y0) / 2;
        for (int y = box.y0; y < box.y1; ++y) {
            float left = static_cast<float>(box.x0), right = static_cast<float>(box.x1);
            const float py = static_cast<float>(y) + 0.5f;
            float dx = -1;  // the half-width of the span about the shape's centre, when the shape narrows it
            float centre = cx;
            if (ellipse) {
                // The row's height within the ellipse, -1 to 1. `ry` is not zero here, since an
                // empty outer box has already returned.
                const float dy = (py - cy) / ry;
                if (dy * dy > 1) continue;
                dx = rx * std::sqrt(1 - dy * dy);
            } else if (r > 0) {
                // The row of the nearest corner circle's centre. Between the corners it equals py,
                // so dx stays negative and the row keeps its full width.
                const float ccy = py < outer.y0 + r ? outer.y0 + r : (py > outer.y1 - r ? outer.y1 - r : py);
                if (ccy != py) {
                    const float dy = py - ccy;
                    if (dy * dy > r * r) continue;
                    // The arc's half-width plus the straight part. With a width of 100 and radius
                    // 10, the top row has dy = -9.5, so dx is about 3.12 + 40 = 43.12, and pixels
                    // 7 to 92 are painted.
                    dx = std::sqrt(r * r - dy * dy) + rx - r;
                }
            }
            if (dx >= 0) {
                // Pixels whose centres lie within the span.
                left = std::max(left, std::ceil(centre - dx - 0.5f));
                right = std::min(right, std::floor(centre + dx - 0.5f) + 1);
            }
            const int x0 = static_cast<int>(left), x1 = static_cast<int>(right);
            // The span may lie wholly outside the clip.
            if (x1 <= x0) continue;
            std::uint32_t* row = Row(y);
            if (filled) {
                // The fill fractions are measured on the exact rectangle rather than the rounded
                // box, with v counted from the bottom.
                const float v = (static_cast<float>(height - y) - 0.5f - rect.yMin) / rect.Height();
                for (int x = x0; x < x1; ++x) {
                    const float u = (static_cast<float>(x) + 0.5f - rect.xMin) / rect.Width();
                    if (filled->IsFilledAt({u, v})) Blend(row[x], paint, paint.cover);
                }
            } else if (paint.cover >= 256) {
                // Full coverage needs no look at the old pixels, so the span is simply
                // overwritten.
                std::fill(row + x0, row + x1, paint.Opaque());
            } else {
                for (int x = x0; x < x1; ++x) Blend(row[x], paint, paint.cover);
            }
        }
    }

    /// Draws a rendered line (its alpha as coverage) with its top-left at `at`, in pixels from the place's
    /// top-left corner along its edges; nothing outside the place's rectangle.
    void Glyphs(SDL_Surface* glyphs, Vector2 at, const Place& place, Color c) const {
        // Null is accepted because Line returns it for empty text or when there is no font.
        if (!glyphs || c.a <= 0) return;
        const Paint paint(c, c.a);
        const auto alphaAt = [glyphs](int gx, int gy) {
            // Alpha is the top byte, as Line converts what it renders to ARGB8888. The row offset
            // is in bytes.
            return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(glyphs->pixels) +
                                                          gy * glyphs->pitch)[gx] >>
                   24;
        };
        if (place.quad.Upright() && place.mask < 0) {
            const Box rect = ToBox(place.quad.Bounds());
            // Upright text snaps to whole pixels, so its glyph pixels are copied one to one
            // without resampling.
            const int x = rect.x0 + static_cast<int>(std::lround(at.x));
            const int y = rect.y0 + static_cast<int>(std::lround(at.y));
            const Box box =
                Box{x, y, x + glyphs->w, y + glyphs->h}.Intersect(rect).Intersect(place.clip).Intersect(full);
            // For a covered pixel, a + 1 stretches alpha to 256, so a fully opaque glyph pixel
            // keeps the paint's whole coverage: 256 * 256 >> 8 = 256. Pixels with alpha 0 are
            // skipped.
            for (int py = box.y0; py < box.y1; ++py) {
                std::uint32_t* row = Row(py);
                for (int px = box.x0; px < box.x1; ++px)
                    if (const std::uint32_t a = alphaAt(px - x, py - y))
                        Blend(row[px], paint, (paint.cover * (a + 1)) >> 8);
            }
            return;
        }
        // Only the line's own part of the rectangle is visited.
        const Vector2 size = place.quad.Size();
        if (size.x <= 0 || size.y <= 0) return;
        const Quad line = place.quad.Part(at.x / size.x, 1 - (at.y + static_cast<float>(glyphs->h)) / size.y,
                                          (at.x + static_cast<float>(glyphs->w)) / size.x, 1 - at.y / size.y);
        // The whole place is passed, not the line's part, so uv stays relative to the full
        // rectangle and text outside it is cut off. The line only narrows the pixels visited.
        Cover(place, ToBox(line.Bounds()), [&](std::uint32_t& pixel, Vector2 uv) {
            // Floor, unlike a cast, sends small negative positions to -1, which the range test
            // rejects; a cast would repeat the first column.
            const auto gx = static_cast<int>(std::floor(uv.x * size.x - at.x));
            const auto gy = static_cast<int>(std::floor((1 - uv.y) * size.y - at.y));
            // The bounds of a turned line also hold pixels that are not part of it.
            if (gx < 0 || gy < 0 || gx >= glyphs->w || gy >= glyphs->h) return;
            if (const std::uint32_t a = alphaAt(gx, gy)) Blend(pixel, paint, (paint.cover * (a + 1)) >> 8);
        });
    }

    /// A line of text rendered white at a pixel size (cached), or null.
    SDL_Surface* Line(std::string_view text, int pixelSize) const {
        if (text.empty()) return nullptr;
        // The size is part of the key, so one text at two sizes has two entries. The colour is
        // not: lines are rendered white and tinted when drawn.
        std::string key = fmt::format("{}\x1f{}", pixelSize, text);
        // The entry may be null when an earlier rendering failed; it is then not tried again until
        // the cache is cleared.
        if (auto it = renderer.textCache.find(key); it != renderer.textCache.end()) return it->second;
        TTF_Font* font = renderer.Font(pixelSize);
        if (!font) return nullptr;
        SDL_Surface* rendered =
            TTF_RenderUTF8_Blended(font, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Surface* converted = nullptr;
        if (rendered) {
            // A fixed pixel layout lets Glyphs read alpha without asking for the format.
            converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(rendered);
        }
        // Labels are few and repeat every frame; a long run of changing texts only refills the cache.
        if (renderer.textCache.size() >= 1024) renderer.ClearTextCache();
        // Added after the clearing, so the new line survives it. The cache owns the surface:
        // callers must not free it, and must draw it before the next call to Line, which may clear
        // the cache.
        renderer.textCache.emplace(std::move(key), converted);
        return converted;
    }

    /// A small label near the top-left corner of a rectangle.
    void Label(std::string_view text, const Place& place, Color c) const {
        constexpr int size = 11;
        // Below this size the text would not fit, so the rectangle stays unlabelled.
        if (place.quad.Width() < 24 || place.quad.Height() < 14) return;
        Glyphs(Line(text, size), {4, 2}, place, c);
    }

    // ---- the pieces ----

    void DrawImage(const ui::Image& image, const UiItem& item) const {
        const Color tint = image.GetColor().WithAlpha(image.GetColor().a * item.alpha);
        // Other image types skip the per-pixel fill test.
        const ui::Image* filled = image.Type() == ui::ImageType::Filled ? &image : nullptr;
        const content::SpriteAsset* sprite = image.SpriteAsset();
        if (!sprite) {
            Fill(item.place, tint, {}, filled);
            return;
        }
        Fill(item.place, Multiply(FromRgba(sprite->Color), tint), SpriteOutline(*sprite, item.scale), filled);
        // A partly filled image gets no name, as the text would also appear over the part left
        // empty.
        if (!filled || image.FillAmount() >= 1)
            Label(ShortName(sprite->Name), item.place, Color{0, 0, 0, 0.6f * tint.a});
    }

    void DrawRawImage(const ui::RawImage& raw, const UiItem& item) const {
        const Color tint = raw.GetColor().WithAlpha(raw.GetColor().a * item.alpha);
        if (!raw.HasTexture()) {
            Fill(item.place, tint, {}, nullptr);
            return;
        }
        Fill(item.place, Multiply(Color{0.08f, 0.08f, 0.1f, 1}, tint), {}, nullptr);
        // The texture is shown as a dark panel with its current frame number in the middle, or "-"
        // when the number is negative.
        const std::int64_t frame = raw.CurrentFrame();
        const std::string label = frame < 0 ? std::string("-") : fmt::format("{}", frame);
        const Vector2 size = item.place.quad.Size();
        // An eighth of the height within limits: 400 gives 50, while 2000 is held at 96.
        SDL_Surface* line = Line(label, std::clamp(static_cast<int>(size.y / 8), 10, 96));
        if (!line) return;
        // Whole pixels for the position keep the digits sharp.
        Glyphs(line,
               {std::floor((size.x - static_cast<float>(line->w)) / 2),
                std::floor((size.y - static_cast<float>(line->h)) / 2)},
               item.place, Color{0.85f, 0.85f, 0.85f, tint.a});
    }

    void DrawText(const ui::Text& text, const UiItem& item) const {
        const Color c = text.GetColor().WithAlpha(text.GetColor().a * item.alpha);
        if (c.a <= 0 || text.GetText().empty()) return;
        const float size = text.FittedFontSize();
        const std::vector<std::string> lines = text.Lines();
        const float lineHeight = ui::TextMeasuring::Current().LineHeight(size) * item.scale;
        // Rounded after scaling, because fonts are opened at whole pixel sizes; at least 1, so a
        // tiny text still asks for a valid size.
        const int pixelSize = std::max(1, static_cast<int>(std::lround(size * item.scale)));
        const float block = lineHeight * static_cast<float>(lines.size());
        const float hf = ui::HorizontalFraction(text.Alignment());
        const float vf = ui::VerticalFraction(text.Alignment());
        const Vector2 area = item.place.quad.Size();
        // `top` runs downwards and vf upwards, hence 1 - vf: a block of 40 in an area of 100 at
        // 0.5 starts at 30. A block taller than the area can start above it, and Glyphs cuts what
        // sticks out.
        float top = (area.y - block) * (1 - vf);
        for (const std::string& line : lines) {
            // An empty line has no surface, but still takes up its height below.
            if (SDL_Surface* glyphs = Line(line, pixelSize))
                Glyphs(glyphs,
                       {(area.x - static_cast<float>(glyphs->w)) * hf,
                        top + (lineHeight - static_cast<float>(glyphs->h)) / 2},
                       item.place, c);
            top += lineHeight;
        }
    }

    /// A skeleton: a box per slot in its tint times the skeleton's colour (the first slot at the top),
    /// each with the slot's name, and the short names of the skin's parts written one per line from the
    /// leading side (its name when it lists no parts). A negative ScaleX mirrors the whole layout.
    void DrawSkeleton(const anim::SkeletonRenderer& drawn, const Place& where, float alpha) const {
        const anim::Skeleton& skeleton = drawn.GetSkeleton();
        const auto slots = skeleton.Slots();
        Place place = where;
        // Slots and names are both placed within this rectangle, so mirroring it once mirrors them
        // all, lettering included.
        if (skeleton.IsFlippedX()) place.quad = place.quad.Mirrored();
        const Color body = FromRgba(skeleton.GetColor());
        // Counting at least one slot avoids a division by zero for an empty skeleton.
        const float strip = 1 / static_cast<float>(std::max<std::size_t>(slots.size(), 1));
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // Slots are stacked downwards: of four, the second spans 0.5 to 0.75.
            const float top = 1 - strip * static_cast<float>(i);
            const Place slot{place.quad.Part(0, top - strip, 1, top), place.clip, place.mask};
            Color c = Multiply(FromRgba(slots[i].GetColor()), body);
            c.a *= alpha;
            Fill(slot, c, {}, nullptr);
            Label(slots[i].Data().Name, slot, Color{0, 0, 0, 0.6f * c.a});
        }
        const anim::Skin* skin = skeleton.GetSkin();
        // Without a skin only the slot boxes are drawn.
        if (!skin) return;
        std::vector<std::string_view> names;
        for (const std::string& part : skin->Parts()) names.push_back(ShortName(part));
        if (names.empty()) names.push_back(ShortName(skin->Name()));
        const Vector2 area = place.quad.Size();
        // One line more than there are names leaves room at the ends. With three names in a height
        // of 200, 50 is capped at 48, the text is 36 pixels high and the first line starts at 28.
        const float lineHeight = std::min(area.y / static_cast<float>(names.size() + 1), 48.0f);
        const int pixelSize = static_cast<int>(lineHeight * 0.75f);
        // Smaller names would not be readable, so none are written.
        if (pixelSize < 8) return;
        float top = (area.y - lineHeight * static_cast<float>(names.size())) / 2;
        const Color ink{0, 0, 0, 0.8f * alpha * body.a};
        for (std::string_view name : names) {
            SDL_Surface* glyphs = Line(name, pixelSize);
            if (glyphs)
                Glyphs(glyphs, {area.x * 0.15f, top + (lineHeight - static_cast<float>(glyphs->h)) / 2},
                       place, ink);
            top += lineHeight;
        }
    }

    void DrawUi(const UiItem& item) const {
        // The first matching type decides how the item is drawn; a component of another type draws
        // nothing.
        if (auto* image = dynamic_cast<const ui::Image*>(item.graphic))
            DrawImage(*image, item);
        else if (auto* raw = dynamic_cast<const ui::RawImage*>(item.graphic))
            DrawRawImage(*raw, item);
        else if (auto* text = dynamic_cast<const ui::Text*>(item.graphic))
            DrawText(*text, item);
        else if (auto* skeleton = dynamic_cast<const anim::SkeletonRenderer*>(item.graphic))
            DrawSkeleton(*skeleton, item.place, item.alpha);
    }
};

namespace {

/// How a canvas tree's world points reach the screen.
struct CanvasView {
    const ui::CanvasCamera* camera = nullptr;
    // Without a camera the canvas's world points already are screen points.
    Vector2 ToScreen(Vector2 p) const { return camera ? camera->WorldToScreen(p) : p; }
};

/// The world corners of a `size` rectangle centred on a transform's position, turned by its rotation.
std::array<scene::Vector3, 4> CornersAbout(const scene::Transform& transform, Vector2 size) {
    const scene::Vector3 p = transform.Position();
    const double turn = static_cast<double>(transform.Rotation()) * std::numbers::pi / 180.0;
    const auto cs = static_cast<float>(std::cos(turn)), sn = static_cast<float>(std::sin(turn));
    // Rotates an offset from the centre counter-clockwise and adds it to the position.
    auto at = [&](float x, float y) {
        return scene::Vector3{p.x + cs * x - sn * y, p.y + sn * x + cs * y, p.z};
    };
    const float w = size.x / 2, h = size.y / 2;
    // Bottom-left, top-left, top-right, bottom-right. Callers build a Quad from entries 0, 1 and
    // 3, so this order must stay.
    return {at(-w, -h), at(-w, h), at(w, h), at(w, -h)};
}

// Walks one canvas tree depth first, adding what it draws to `items` and its shaped masks to the
// painter. Parents come before their children, which is the drawing order among items of equal
// sorting order.
struct Walk {
    Renderer::Painter& painter;
    CanvasView view;
    const ui::Canvas* root = nullptr;
    std::vector<UiItem>& items;

    // What a parent hands down. Visit takes it by value, so changes reach an object's descendants
    // but not its siblings.
    struct State {
        float alpha = 1;
        Box clip;
        int mask = -1;
        bool overlay = true;
        int order = 0;
    };

    void Visit(scene::GameObject& object, State state) {
        if (!object.ActiveInHierarchy()) return;
        const ui::RectTransform* rect = ui::RectTransform::Find(object);
        // Graphics are gathered first and added after the loop, so a group or sorting canvas
        // counts even when it comes later in the component list.
        std::vector<scene::Component*> drawn;
        bool rectMasked = false;
        const ui::Mask* shapeMask = nullptr;
        for (const auto& owned : object.Components()) {
            scene::Component* c = owned.get();
            if (auto* canvas = dynamic_cast<ui::Canvas*>(c)) {
                if (!canvas->IsActiveAndEnabled()) return;  // a disabled canvas hides its tree
                // The root's own order was already put into the state by Draw.
                if (canvas != root && canvas->OverrideSorting()) state.order = canvas->SortingOrder();
            } else if (auto* group = dynamic_cast<ui::CanvasGroup*>(c)) {
                // Groups multiply: 0.8 under a parent at 0.5 gives 0.4. One that ignores its
                // parents stays at 0.8.
                if (group->IsActiveAndEnabled())
                    state.alpha = group->IgnoreParentGroups() ? group->Alpha() : state.alpha * group->Alpha();
            } else if (dynamic_cast<ui::RectMask2D*>(c)) {
                // A mask without a rectangle has nothing to clip to and is passed over.
                rectMasked = rectMasked || (c->IsActiveAndEnabled() && rect);
            } else if (auto* mask = dynamic_cast<ui::Mask*>(c)) {
                if (mask->IsActiveAndEnabled() && rect) shapeMask = mask;
            } else if (dynamic_cast<ui::Graphic*>(c) || dynamic_cast<anim::UiSkeleton*>(c)) {
                if (c->IsActiveAndEnabled()) drawn.push_back(c);
            }
        }
        // The mask's graphic can be left undrawn and still shape what lies below it.
        if (shapeMask && !shapeMask->ShowMaskGraphic)
            std::erase(drawn, static_cast<const scene::Component*>(shapeMask->MaskGraphic()));
        // An object without a rectangle of its own is given 100 by 100 units about its position.
        const auto corners = rect ? rect->GetWorldCorners() : CornersAbout(object.GetTransform(), {100, 100});
        const Quad quad = Quad::Of(view.ToScreen(corners[0].XY()), view.ToScreen(corners[1].XY()),
                                   view.ToScreen(corners[3].XY()));
        // Screen length per canvas unit, taken from the height: a rectangle 50 units high that
        // covers 100 points gives 2. A height of zero falls back to 1 to avoid the division.
        const float scale = rect && rect->Height() > 0 ? quad.Height() / rect->Height() : 1;
        // Items are added before this object's masks enter the state, so a mask does not clip
        // graphics on its own object.
        for (scene::Component* c : drawn)
            items.push_back(
                {c, {quad, state.clip, state.mask}, state.alpha, scale, state.overlay, state.order});

        // Masks clip what lies under them: a box always (the cheap test), a shape where one is needed.
        if (rectMasked || shapeMask) state.clip = state.clip.Intersect(painter.ToBox(quad.Bounds()));
        if (shapeMask) {
            const ui::Outline outline = shapeMask->Shape();
            // An upright rectangular mask is fully expressed by the clip box, and leaving it out
            // of the list keeps the faster row drawing available below it.
            if (!quad.Upright() || outline.Shape != ui::Outline::Kind::Rectangle) {
                // The outline is scaled from canvas units to screen points, and the mask so far
                // becomes the parent, so nested masks all apply.
                painter.masks.push_back({quad, outline.Scaled(scale), state.mask});
                state.mask = static_cast<int>(painter.masks.size()) - 1;
            }
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) Visit(object.Child(i), state);
    }
};

// Gathers the sprites and skeletons of a subtree with their projected rectangles, parents before
// children.
void CollectWorld(scene::GameObject& object, const scene::Camera& camera, std::vector<WorldItem>& items) {
    if (!object.ActiveInHierarchy()) return;
    const scene::Vector3 s = object.GetTransform().LossyScale();
    auto place = [&](float w, float h) {
        // A negative scale gives a negative size, which swaps the corners and so yields a mirrored
        // rectangle.
        const auto corners = CornersAbout(object.GetTransform(), {w * s.x, h * s.y});
        auto at = [&](int i) {
            return scene::Vector3(camera.WorldToScreenPoint(corners[static_cast<std::size_t>(i)])).XY();
        };
        // Three corners are enough, as the fourth follows from the parallelogram.
        return Quad::Of(at(0), at(1), at(3));
    };
    for (const auto& owned : object.Components()) {
        scene::Component* c = owned.get();
        // A disabled component is skipped alone; the object's other components and children are
        // still visited.
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* sprite = dynamic_cast<scene::SpriteRenderer*>(c)) {
            const content::SpriteAsset* asset = content::AssetCatalog::Current().FindSprite(sprite->Sprite());
            // A sprite the catalog does not know is not drawn.
            if (!asset) continue;
            // Sprites are authored at a hundred pixels to the world unit.
            items.push_back(
                {c, place(asset->Width / 100.0f, asset->Height / 100.0f), sprite->SortingOrder()});
        } else if (auto* skeleton = dynamic_cast<anim::WorldSkeleton*>(c)) {
            // A skeleton takes up one world unit each way, times the object's scale.
            items.push_back({c, place(1, 1), skeleton->SortingOrder});
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectWorld(object.Child(i), camera, items);
}

}  // namespace

Renderer::Renderer() : owned(true) {
    // At least one pixel each way, so a screen size of zero still gives a surface; Draw adapts it
    // later.
    target =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, input::Screen::Width()),
                                       std::max(1, input::Screen::Height()), 32, SDL_PIXELFORMAT_ARGB8888);
}

Renderer::Renderer(SDL_Surface* surface) : target(surface) {}

Renderer::~Renderer() {
    ClearTextCache();
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [size, font] : fonts) TTF_CloseFont(font);
    if (ttfReady) TTF_Quit();
    // A surface handed in by the caller is left for the caller to free.
    if (owned && target) SDL_FreeSurface(target);
}

void Renderer::ClearTextCache() {
    // Entries may be null after a failed rendering; SDL_FreeSurface ignores those.
    for (auto& [key, surface] : textCache) SDL_FreeSurface(surface);
    textCache.clear();
}

TTF_Font* Renderer::Font(int pixelSize) {
    if (auto it = fonts.find(pixelSize); it != fonts.end()) return it->second;
    // One failure stops further attempts at new sizes, so the error is logged once rather than
    // every frame. Sizes already open keep working.
    if (fontFailed) return nullptr;
    // The font library is started by the first text that needs it, and ttfReady makes the
    // destructor shut it down only in that case.
    if (!ttfReady) ttfReady = TTF_Init() == 0;
    TTF_Font* font = ttfReady ? TTF_OpenFont(std::string(Fonts::Regular).c_str(), pixelSize) : nullptr;
    if (!font) {
        // Texts then draw nothing; the rest of the frame still draws.
        fontFailed = true;
        core::RunContext::Current().Get<core::EngineLog>().Error(
            fmt::format("Renderer: cannot open font {}: {}", Fonts::Regular, TTF_GetError()));
        return nullptr;
    }
    fonts.emplace(pixelSize, font);
    return font;
}

void Renderer::Draw() {
    // Only an owned surface follows the screen size. While a screen dimension is zero the old
    // surface is kept.
    if (owned && target && (target->w != input::Screen::Width() || target->h != input::Screen::Height()) &&
        input::Screen::Width() > 0 && input::Screen::Height() > 0) {
        SDL_FreeSurface(target);
        target = SDL_CreateRGBSurfaceWithFormat(0, input::Screen::Width(), input::Screen::Height(), 32,
                                                SDL_PIXELFORMAT_ARGB8888);
    }
    // Pixels are addressed as 32-bit values throughout, so other depths are not drawn at all.
    if (!target || target->format->BytesPerPixel != 4) return;
    // Some surfaces have valid pixels only while locked, so this comes before all drawing and is
    // undone at the end.
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    Painter painter(*this);

    scene::Camera* camera = scene::Camera::Main();
    // Without a main camera the frame starts black and the world is skipped, but canvases are
    // still drawn.
    painter.Clear(camera ? camera->BackgroundColor : Color::Black());

    if (camera) {
        std::vector<WorldItem> world;
        for (scene::GameObject* root : scene::SceneManager::GetActiveScene().GetRootGameObjects())
            CollectWorld(*root, *camera, world);
        // A stable sort keeps tree order among equal sorting orders, so later siblings cover
        // earlier ones.
        std::stable_sort(world.begin(), world.end(),
                         [](const WorldItem& x, const WorldItem& y) { return x.order < y.order; });
        for (const WorldItem& item : world) {
            if (auto* sprite = dynamic_cast<const scene::SpriteRenderer*>(item.component)) {
                const content::SpriteAsset* asset =
                    content::AssetCatalog::Current().FindSprite(sprite->Sprite());
                if (asset)
                    painter.Fill({item.quad, painter.full},
                                 Multiply(FromRgba(asset->Color), sprite->GetColor()),
                                 SpriteOutline(*asset, 1), nullptr);
            } else if (auto* skeleton = dynamic_cast<const anim::SkeletonRenderer*>(item.component)) {
                painter.DrawSkeleton(*skeleton, {item.quad, painter.full}, 1);
            }
        }
    }

    struct Root {
        ui::Canvas* canvas;
        std::vector<std::size_t> path;
    };
    std::vector<Root> roots;
    // A run without a UI world simply has no canvases.
    if (ui::UiWorld* ui = core::RunContext::Current().Find<ui::UiWorld>())
        for (ui::Canvas* c : ui->Canvases())
            if (c->IsActiveAndEnabled() && c->IsRootCanvas())
                roots.push_back({c, ui::detail::TreePath(c->GetGameObject())});
    // Paths compare element by element, so {0, 5} comes before {1}. This makes canvases of equal
    // order follow the tree, not the order in which the UI world lists them.
    std::sort(roots.begin(), roots.end(), [](const Root& x, const Root& y) { return x.path < y.path; });
    std::vector<UiItem> items;
    for (const Root& root : roots) {
        const ui::CanvasCamera* eventCamera = root.canvas->EventCamera();
        // A camera that is not set counts as none, and points then pass through unchanged.
        Walk walk{painter, {eventCamera && eventCamera->IsSet() ? eventCamera : nullptr}, root.canvas, items};
        Walk::State state;
        // The walk starts at the canvas itself, so groups on objects above it have to be folded in
        // here.
        state.alpha = root.canvas->GetGameObject().Parent()
                          ? ui::CanvasGroup::EffectiveAlpha(*root.canvas->GetGameObject().Parent())
                          : 1;
        state.clip = painter.full;
        state.overlay = root.canvas->IsOverlay();
        state.order = root.canvas->SortingOrder();
        walk.Visit(root.canvas->GetGameObject(), state);
    }
    // Canvases drawn through a camera go first, under the overlays; within each kind the sorting
    // order decides. Stability keeps the order of the walk for ties.
    std::stable_sort(items.begin(), items.end(), [](const UiItem& x, const UiItem& y) {
        return x.overlay != y.overlay ? y.overlay : x.order < y.order;
    });
    // Painting waits until all trees have been walked, because sorting can interleave items of
    // different canvases.
    for (const UiItem& item : items) painter.DrawUi(item);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

bool Renderer::WritePng(const std::filesystem::path& path) const {
    auto& log = core::RunContext::Current().Get<core::EngineLog>();
    if (!target) {
        log.Error(fmt::format("Renderer: no frame to write to {}", path.string()));
        return false;
    }
    // Repeated calls are harmless, and a failure here shows up as an error from the save below.
    IMG_Init(IMG_INIT_PNG);
    if (IMG_SavePNG(target, path.string().c_str()) != 0) {
        log.Error(fmt::format("Renderer: cannot write {}: {}", path.string(), IMG_GetError()));
        return false;
    }
    return true;
}

Color Renderer::PixelAt(int x, int y) const {
    // Positions outside the frame, or a missing frame, read as clear instead of touching memory.
    if (!target || x < 0 || y < 0 || x >= target->w || y >= target->h) return Color::Clear();
    // y counts from the bottom like screen points, so 0 is the last row in memory.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(target->pixels) + (target->h - 1 - y) * target->pitch);
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    // Decoding goes through the surface's own format, so the channels come out right for a surface
    // passed in too.
    SDL_GetRGBA(row[x], target->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace platform::render
