#include "platform/render/renderer.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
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

Color Multiply(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
Color FromRgba(const content::Rgba& c) {
    return {c.R, c.G, c.B, c.A};
}

std::uint8_t Channel(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

/// The last part of a sprite's name, after any folder or atlas prefix.
std::string_view ShortName(std::string_view name) {
    const auto cut = name.find_last_of("/\\:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

/// Something a canvas draws, with where and how.
struct UiItem {
    scene::Component* graphic = nullptr;
    ScreenRect rect;
    Box clip;
    float alpha = 1;
    /// Screen pixels per canvas unit (font sizes scale with it).
    float scale = 1;
    bool overlay = true;
    int order = 0;
};

struct WorldItem {
    scene::Component* component = nullptr;
    ScreenRect rect;
    int order = 0;
};

}  // namespace

struct Renderer::Painter {
    Renderer& renderer;
    SDL_Surface* surface;
    int width;
    int height;
    Box full;

    explicit Painter(Renderer& r)
        : renderer(r),
          surface(r.target),
          width(r.target->w),
          height(r.target->h),
          full{0, 0, width, height} {}

    std::uint32_t* Row(int y) const {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                y * surface->pitch);
    }

    Box ToBox(const ScreenRect& r) const {
        return {static_cast<int>(std::lround(r.xMin)), height - static_cast<int>(std::lround(r.yMax)),
                static_cast<int>(std::lround(r.xMax)), height - static_cast<int>(std::lround(r.yMin))};
    }

    void Clear(Color c) const {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, Channel(c.r), Channel(c.g), Channel(c.b)));
    }

    /// A colour ready to blend: its channels and its coverage out of 256.
    struct Paint {
        std::uint32_t r = 0, g = 0, b = 0, cover = 0;
        Paint(Color c, float a)
            : r(Channel(c.r)),
              g(Channel(c.g)),
              b(Channel(c.b)),
              cover(static_cast<std::uint32_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 256))) {}
        std::uint32_t Opaque() const { return 0xff000000u | (r << 16) | (g << 8) | b; }
    };

    static void Blend(std::uint32_t& pixel, const Paint& p, std::uint32_t cover) {
        const std::uint32_t keep = 256 - cover;
        const std::uint32_t r = (p.r * cover + ((pixel >> 16) & 0xff) * keep) >> 8;
        const std::uint32_t g = (p.g * cover + ((pixel >> 8) & 0xff) * keep) >> 8;
        const std::uint32_t b = (p.b * cover + (pixel & 0xff) * keep) >> 8;
        pixel = 0xff000000u | (r << 16) | (g << 8) | b;
    }

    /// Fills a rectangle, optionally with rounded corners and a fill test in its normalised space.
    void FillRect(const ScreenRect& rect, const Box& clip, Color c, float radius,
                  const ui::Image* filled) const {
        if (c.a <= 0 || rect.Width() <= 0 || rect.Height() <= 0) return;
        const Box outer = ToBox(rect);
        const Box box = outer.Intersect(clip).Intersect(full);
        if (box.Empty()) return;
        const Paint paint(c, c.a);
        if (paint.cover == 0) return;
        const float r = std::min({radius, rect.Width() / 2, rect.Height() / 2});
        for (int y = box.y0; y < box.y1; ++y) {
            // The row's span: rounded corners pull its ends in.
            float left = static_cast<float>(box.x0), right = static_cast<float>(box.x1);
            const float py = static_cast<float>(y) + 0.5f;
            const float cy = py < outer.y0 + r ? outer.y0 + r : (py > outer.y1 - r ? outer.y1 - r : py);
            if (r > 0 && cy != py) {
                const float dy = py - cy;
                const float dx = dy * dy <= r * r ? std::sqrt(r * r - dy * dy) : -1;
                if (dx < 0) continue;
                left = std::max(left, std::ceil(static_cast<float>(outer.x0) + r - dx - 0.5f));
                right = std::min(right, std::floor(static_cast<float>(outer.x1) - r + dx - 0.5f) + 1);
            }
            const int x0 = static_cast<int>(left), x1 = static_cast<int>(right);
            if (x1 <= x0) continue;
            std::uint32_t* row = Row(y);
            if (filled) {
                const float v = (static_cast<float>(height - y) - 0.5f - rect.yMin) / rect.Height();
                for (int x = x0; x < x1; ++x) {
                    const float u = (static_cast<float>(x) + 0.5f - rect.xMin) / rect.Width();
                    if (filled->IsFilledAt({u, v})) Blend(row[x], paint, paint.cover);
                }
            } else if (paint.cover >= 256) {
                std::fill(row + x0, row + x1, paint.Opaque());
            } else {
                for (int x = x0; x < x1; ++x) Blend(row[x], paint, paint.cover);
            }
        }
    }

    /// Draws a rendered line (its alpha as coverage) with its top-left at (x, y) in surface pixels.
    void Blit(SDL_Surface* glyphs, int x, int y, const Box& clip, Color c) const {
        if (!glyphs || c.a <= 0) return;
        const Box box = Box{x, y, x + glyphs->w, y + glyphs->h}.Intersect(clip).Intersect(full);
        const Paint paint(c, c.a);
        for (int py = box.y0; py < box.y1; ++py) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(glyphs->pixels) + (py - y) * glyphs->pitch);
            std::uint32_t* row = Row(py);
            for (int px = box.x0; px < box.x1; ++px) {
                const std::uint32_t a = src[px - x] >> 24;
                if (a) Blend(row[px], paint, (paint.cover * (a + 1)) >> 8);
            }
        }
    }

    /// A line of text rendered white at a pixel size (cached), or null.
    SDL_Surface* Line(std::string_view text, int pixelSize) const {
        if (text.empty()) return nullptr;
        std::string key = fmt::format("{}\x1f{}", pixelSize, text);
        if (auto it = renderer.textCache.find(key); it != renderer.textCache.end()) return it->second;
        TTF_Font* font = renderer.Font(pixelSize);
        if (!font) return nullptr;
        SDL_Surface* rendered =
            TTF_RenderUTF8_Blended(font, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Surface* converted = nullptr;
        if (rendered) {
            converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(rendered);
        }
        // Labels are few and repeat every frame; a long run of changing texts only refills the cache.
        if (renderer.textCache.size() >= 1024) renderer.ClearTextCache();
        renderer.textCache.emplace(std::move(key), converted);
        return converted;
    }

    /// A small label near the top-left corner of a rectangle.
    void Label(std::string_view text, const ScreenRect& rect, const Box& clip, Color c) const {
        constexpr int size = 11;
        if (rect.Width() < 24 || rect.Height() < 14) return;
        const Box box = ToBox(rect).Intersect(clip);
        Blit(Line(text, size), ToBox(rect).x0 + 4, ToBox(rect).y0 + 2, box, c);
    }

    // ---- the pieces ----

    void DrawImage(const ui::Image& image, const UiItem& item) const {
        const Color tint = image.GetColor().WithAlpha(image.GetColor().a * item.alpha);
        const ui::Image* filled = image.Type() == ui::ImageType::Filled ? &image : nullptr;
        const content::SpriteAsset* sprite = image.SpriteAsset();
        if (!sprite) {
            FillRect(item.rect, item.clip, tint, 0, filled);
            return;
        }
        FillRect(item.rect, item.clip, Multiply(FromRgba(sprite->Color), tint), 6 * item.scale, filled);
        if (!filled || image.FillAmount() >= 1)
            Label(ShortName(sprite->Name), item.rect, item.clip, Color{0, 0, 0, 0.6f * tint.a});
    }

    void DrawRawImage(const ui::RawImage& raw, const UiItem& item) const {
        const Color tint = raw.GetColor().WithAlpha(raw.GetColor().a * item.alpha);
        if (!raw.HasTexture()) {
            FillRect(item.rect, item.clip, tint, 0, nullptr);
            return;
        }
        FillRect(item.rect, item.clip, Multiply(Color{0.08f, 0.08f, 0.1f, 1}, tint), 0, nullptr);
        const std::int64_t frame = raw.CurrentFrame();
        const std::string label = frame < 0 ? std::string("-") : fmt::format("{}", frame);
        const int size = std::clamp(static_cast<int>(item.rect.Height() / 8), 10, 96);
        SDL_Surface* line = Line(label, size);
        if (!line) return;
        const Box box = ToBox(item.rect);
        Blit(line, (box.x0 + box.x1 - line->w) / 2, (box.y0 + box.y1 - line->h) / 2, box.Intersect(item.clip),
             Color{0.85f, 0.85f, 0.85f, tint.a});
    }

    void DrawText(const ui::Text& text, const UiItem& item) const {
        const Color c = text.GetColor().WithAlpha(text.GetColor().a * item.alpha);
        if (c.a <= 0 || text.GetText().empty()) return;
        const float size = text.FittedFontSize();
        const std::vector<std::string> lines = text.Lines();
        const float lineHeight = ui::TextMeasuring::Current().LineHeight(size) * item.scale;
        const int pixelSize = std::max(1, static_cast<int>(std::lround(size * item.scale)));
        const float block = lineHeight * static_cast<float>(lines.size());
        const float hf = ui::HorizontalFraction(text.Alignment());
        const float vf = ui::VerticalFraction(text.Alignment());
        const Box box = ToBox(item.rect);
        const Box clip = box.Intersect(item.clip);
        float top = static_cast<float>(box.y0) + (item.rect.Height() - block) * (1 - vf);
        for (const std::string& line : lines) {
            SDL_Surface* glyphs = Line(line, pixelSize);
            if (glyphs) {
                const float x =
                    static_cast<float>(box.x0) + (item.rect.Width() - static_cast<float>(glyphs->w)) * hf;
                const float y = top + (lineHeight - static_cast<float>(glyphs->h)) / 2;
                Blit(glyphs, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), clip, c);
            }
            top += lineHeight;
        }
    }

    void DrawSkeleton(const anim::SkeletonRenderer& skeleton, const ScreenRect& rect, const Box& clip,
                      float alpha) const {
        const auto slots = skeleton.GetSkeleton().Slots();
        if (slots.empty()) return;
        const Color body = FromRgba(skeleton.GetSkeleton().GetColor());
        const anim::Skin* skin = skeleton.GetSkeleton().GetSkin();
        const std::string skinName = skin ? skin->Name() : std::string("default");
        const float strip = rect.Height() / static_cast<float>(slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // The first slot draws at the top, as the setup pose lists them.
            const float yMax = rect.yMax - strip * static_cast<float>(i);
            const ScreenRect slotRect{rect.xMin, yMax - strip, rect.xMax, yMax};
            Color c = Multiply(FromRgba(slots[i].GetColor()), body);
            c.a *= alpha;
            FillRect(slotRect, clip, c, 0, nullptr);
            Label(fmt::format("{}: {}", slots[i].Data().Name, skinName), slotRect, clip,
                  Color{0, 0, 0, 0.6f * c.a});
        }
    }

    void DrawUi(const UiItem& item) const {
        if (auto* image = dynamic_cast<const ui::Image*>(item.graphic))
            DrawImage(*image, item);
        else if (auto* raw = dynamic_cast<const ui::RawImage*>(item.graphic))
            DrawRawImage(*raw, item);
        else if (auto* text = dynamic_cast<const ui::Text*>(item.graphic))
            DrawText(*text, item);
        else if (auto* skeleton = dynamic_cast<const anim::SkeletonRenderer*>(item.graphic))
            DrawSkeleton(*skeleton, item.rect, item.clip, item.alpha);
    }
};

namespace {

/// How a canvas tree's world points reach the screen.
struct CanvasView {
    const ui::CanvasCamera* camera = nullptr;
    Vector2 ToScreen(Vector2 p) const { return camera ? camera->WorldToScreen(p) : p; }
};

ScreenRect Bounds(const std::array<scene::Vector3, 4>& corners, const CanvasView& view) {
    ScreenRect r{1e30f, 1e30f, -1e30f, -1e30f};
    for (const auto& c : corners) {
        const Vector2 p = view.ToScreen({c.x, c.y});
        r.xMin = std::min(r.xMin, p.x);
        r.yMin = std::min(r.yMin, p.y);
        r.xMax = std::max(r.xMax, p.x);
        r.yMax = std::max(r.yMax, p.y);
    }
    return r;
}

struct Walk {
    const Renderer::Painter& painter;
    CanvasView view;
    const ui::Canvas* root = nullptr;
    std::vector<UiItem>& items;

    struct State {
        float alpha = 1;
        Box clip;
        bool overlay = true;
        int order = 0;
    };

    void Visit(scene::GameObject& object, State state) {
        if (!object.ActiveInHierarchy()) return;
        const ui::RectTransform* rect = ui::RectTransform::Find(object);
        std::vector<scene::Component*> drawn;
        bool masked = false;
        for (const auto& owned : object.Components()) {
            scene::Component* c = owned.get();
            if (auto* canvas = dynamic_cast<ui::Canvas*>(c)) {
                if (!canvas->IsActiveAndEnabled()) return;  // a disabled canvas hides its tree
                if (canvas != root && canvas->OverrideSorting()) state.order = canvas->SortingOrder();
            } else if (auto* group = dynamic_cast<ui::CanvasGroup*>(c)) {
                if (group->IsActiveAndEnabled())
                    state.alpha = group->IgnoreParentGroups() ? group->Alpha() : state.alpha * group->Alpha();
            } else if (dynamic_cast<ui::RectMask2D*>(c)) {
                masked = masked || (c->IsActiveAndEnabled() && rect);
            } else if (dynamic_cast<ui::Graphic*>(c) || dynamic_cast<anim::UiSkeleton*>(c)) {
                if (c->IsActiveAndEnabled()) drawn.push_back(c);
            }
        }
        ScreenRect screen;
        float scale = 1;
        if (rect) {
            screen = Bounds(rect->GetWorldCorners(), view);
            if (rect->Height() > 0) scale = screen.Height() / rect->Height();
        } else {
            const scene::Vector3 p = object.GetTransform().Position();
            screen = Bounds({scene::Vector3{p.x - 50, p.y - 50, 0}, scene::Vector3{p.x - 50, p.y + 50, 0},
                             scene::Vector3{p.x + 50, p.y + 50, 0}, scene::Vector3{p.x + 50, p.y - 50, 0}},
                            view);
        }
        if (masked) state.clip = state.clip.Intersect(painter.ToBox(screen));
        for (scene::Component* c : drawn)
            items.push_back({c, screen, state.clip, state.alpha, scale, state.overlay, state.order});
        for (std::size_t i = 0; i < object.ChildCount(); ++i) Visit(object.Child(i), state);
    }
};

void CollectWorld(scene::GameObject& object, const scene::Camera& camera, std::vector<WorldItem>& items) {
    if (!object.ActiveInHierarchy()) return;
    const scene::Vector3 p = object.GetTransform().Position();
    const scene::Vector3 s = object.GetTransform().LossyScale();
    auto place = [&](float w, float h) {
        const scene::Vector3 a = camera.WorldToScreenPoint({p.x - w * s.x / 2, p.y - h * s.y / 2, p.z});
        const scene::Vector3 b = camera.WorldToScreenPoint({p.x + w * s.x / 2, p.y + h * s.y / 2, p.z});
        return ScreenRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    };
    for (const auto& owned : object.Components()) {
        scene::Component* c = owned.get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* sprite = dynamic_cast<scene::SpriteRenderer*>(c)) {
            const content::SpriteAsset* asset = content::AssetCatalog::Current().FindSprite(sprite->Sprite());
            if (!asset) continue;
            // Sprites are authored at a hundred pixels to the world unit.
            items.push_back(
                {c, place(asset->Width / 100.0f, asset->Height / 100.0f), sprite->SortingOrder()});
        } else if (auto* skeleton = dynamic_cast<anim::WorldSkeleton*>(c)) {
            items.push_back({c, place(1, 1), skeleton->SortingOrder});
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectWorld(object.Child(i), camera, items);
}

}  // namespace

Renderer::Renderer() : owned(true) {
    target =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, input::Screen::Width()),
                                       std::max(1, input::Screen::Height()), 32, SDL_PIXELFORMAT_ARGB8888);
}

Renderer::Renderer(SDL_Surface* surface) : target(surface) {}

Renderer::~Renderer() {
    ClearTextCache();
    for (auto& [size, font] : fonts) TTF_CloseFont(font);
    if (ttfReady) TTF_Quit();
    if (owned && target) SDL_FreeSurface(target);
}

void Renderer::ClearTextCache() {
    for (auto& [key, surface] : textCache) SDL_FreeSurface(surface);
    textCache.clear();
}

TTF_Font* Renderer::Font(int pixelSize) {
    if (auto it = fonts.find(pixelSize); it != fonts.end()) return it->second;
    if (fontFailed) return nullptr;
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
    if (owned && target && (target->w != input::Screen::Width() || target->h != input::Screen::Height()) &&
        input::Screen::Width() > 0 && input::Screen::Height() > 0) {
        SDL_FreeSurface(target);
        target = SDL_CreateRGBSurfaceWithFormat(0, input::Screen::Width(), input::Screen::Height(), 32,
                                                SDL_PIXELFORMAT_ARGB8888);
    }
    if (!target || target->format->BytesPerPixel != 4) return;
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    const Painter painter(*this);

    scene::Camera* camera = scene::Camera::Main();
    painter.Clear(camera ? camera->BackgroundColor : Color::Black());

    if (camera) {
        std::vector<WorldItem> world;
        for (scene::GameObject* root : scene::SceneManager::GetActiveScene().GetRootGameObjects())
            CollectWorld(*root, *camera, world);
        std::stable_sort(world.begin(), world.end(),
                         [](const WorldItem& x, const WorldItem& y) { return x.order < y.order; });
        for (const WorldItem& item : world) {
            if (auto* sprite = dynamic_cast<const scene::SpriteRenderer*>(item.component)) {
                const content::SpriteAsset* asset =
                    content::AssetCatalog::Current().FindSprite(sprite->Sprite());
                if (asset)
                    painter.FillRect(item.rect, painter.full,
                                     Multiply(FromRgba(asset->Color), sprite->GetColor()), 6, nullptr);
            } else if (auto* skeleton = dynamic_cast<const anim::SkeletonRenderer*>(item.component)) {
                painter.DrawSkeleton(*skeleton, item.rect, painter.full, 1);
            }
        }
    }

    struct Root {
        ui::Canvas* canvas;
        std::vector<std::size_t> path;
    };
    std::vector<Root> roots;
    if (ui::UiWorld* ui = core::RunContext::Current().Find<ui::UiWorld>())
        for (ui::Canvas* c : ui->Canvases())
            if (c->IsActiveAndEnabled() && c->IsRootCanvas())
                roots.push_back({c, ui::detail::TreePath(c->GetGameObject())});
    std::sort(roots.begin(), roots.end(), [](const Root& x, const Root& y) { return x.path < y.path; });
    std::vector<UiItem> items;
    for (const Root& root : roots) {
        const ui::CanvasCamera* eventCamera = root.canvas->EventCamera();
        Walk walk{painter, {eventCamera && eventCamera->IsSet() ? eventCamera : nullptr}, root.canvas, items};
        Walk::State state;
        state.alpha = root.canvas->GetGameObject().Parent()
                          ? ui::CanvasGroup::EffectiveAlpha(*root.canvas->GetGameObject().Parent())
                          : 1;
        state.clip = painter.full;
        state.overlay = root.canvas->IsOverlay();
        state.order = root.canvas->SortingOrder();
        walk.Visit(root.canvas->GetGameObject(), state);
    }
    std::stable_sort(items.begin(), items.end(), [](const UiItem& x, const UiItem& y) {
        return x.overlay != y.overlay ? y.overlay : x.order < y.order;
    });
    for (const UiItem& item : items) painter.DrawUi(item);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

bool Renderer::WritePng(const std::filesystem::path& path) const {
    auto& log = core::RunContext::Current().Get<core::EngineLog>();
    if (!target) {
        log.Error(fmt::format("Renderer: no frame to write to {}", path.string()));
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    if (IMG_SavePNG(target, path.string().c_str()) != 0) {
        log.Error(fmt::format("Renderer: cannot write {}: {}", path.string(), IMG_GetError()));
        return false;
    }
    return true;
}

Color Renderer::PixelAt(int x, int y) const {
    if (!target || x < 0 || y < 0 || x >= target->w || y >= target->h) return Color::Clear();
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(target->pixels) + (target->h - 1 - y) * target->pitch);
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(row[x], target->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace platform::render
