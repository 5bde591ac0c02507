/*
 * Shows a small window with a heading, a line of text and a bar whose segment keeps sweeping until
 * another thread sets a flag. showWhile runs the whole life of it: it starts video, makes the
 * window and renderer, draws the two texts into textures once, then renders frame after frame.
 * When one of the first steps fails it just waits for the flag, so the caller sees the same
 * behaviour either way. The layout is kept in window units and scaled by the pixel density, and
 * the bar's position follows from the elapsed time alone.
 */
#include "app/crash/progress_window.h"

#include "app/crash/message_boxes.h"
#include "ui/fonts/fonts.h"
#include "ui/fonts/noto_faces.h"

#include <SDL3/SDL.h>
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <span>
#include <thread>
#include <vector>

namespace app::crash {
namespace {

constexpr auto kUnshownPoll = std::chrono::milliseconds(50);
// Holds the loop to about 60 frames a second at most.
constexpr auto kFramePause = std::chrono::milliseconds(16);
// These positions and font sizes are in window units, before the density is applied.
constexpr float kHeadingTop = 16;
constexpr float kTextTop = 46;
constexpr int kHeadingSize = 17;
constexpr int kTextSize = 13;

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};

// One grey level per theme, used for red, green and blue alike.
struct Grey {
    Uint8 dark;
    Uint8 light;
    Uint8 of(bool isDark) const { return isDark ? dark : light; }
};
constexpr Grey kBackground{43, 244};
constexpr Grey kTextGrey{180, 95};
constexpr Grey kTrackGrey{68, 221};

// The acquire load pairs with the release store of the thread that sets the flag, so what it wrote
// before is visible once this returns.
void waitOut(const std::atomic<bool>& done) {
    while (!done.load(std::memory_order_acquire))
        std::this_thread::sleep_for(kUnshownPoll);
}

// The two texts, or none when the fonts can't be made.
struct Texts {
    Texture heading;
    Texture text;
};

// The fonts live only inside this call; the textures hold their own pixels and outlast them. When
// the fonts throw, both textures are null and the window shows its bar without words.
Texts textsOf(SDL_Renderer* renderer, float density, const std::string& heading, const std::string& text) {
    const std::span<const std::uint8_t> regular = wrn::ui::notoSansRegular();
    const std::span<const std::uint8_t> semiBold = wrn::ui::notoSansSemiBold();
    try {
        wrn::ui::Fonts fonts(progressFontStyles(density),
                             {{regular.begin(), regular.end()}, {semiBold.begin(), semiBold.end()}});
        return {textTexture(renderer, fonts, "Heading", heading), textTexture(renderer, fonts, "Text", text)};
    } catch (const std::exception&) {
        return {};
    }
}

// Draws the texture at its own pixel size, since the fonts were already made for the density. The
// colour is multiplied into the texture's own, so one texture serves both themes.
void drawText(SDL_Renderer* renderer, SDL_Texture* texture, float x, float y, Uint8 r, Uint8 g, Uint8 b) {
    if (!texture) return;
    float w = 0;
    float h = 0;
    SDL_GetTextureSize(texture, &w, &h);
    SDL_SetTextureColorMod(texture, r, g, b);
    const SDL_FRect place{x, y, w, h};
    SDL_RenderTexture(renderer, texture, nullptr, &place);
}

void fill(SDL_Renderer* renderer, const PixelRect& rect) {
    const SDL_FRect filled{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRect(renderer, &filled);
}

// The order is the layering: background, texts, track, then the segment over the track. Nothing
// appears on screen until the final present.
void drawFrame(SDL_Renderer* renderer, const Texts& texts, float s, bool dark, double seconds) {
    SDL_SetRenderDrawColor(renderer, kBackground.of(dark), kBackground.of(dark), kBackground.of(dark), 255);
    SDL_RenderClear(renderer);
    if (dark)
        drawText(renderer, texts.heading.get(), kProgressMargin * s, kHeadingTop * s, 240, 240, 240);
    else
        drawText(renderer, texts.heading.get(), kProgressMargin * s, kHeadingTop * s, 29, 29, 31);
    const Uint8 textGrey = kTextGrey.of(dark);
    drawText(renderer, texts.text.get(), kProgressMargin * s, kTextTop * s, textGrey, textGrey, textGrey);
    const PixelRect track = progressTrack(s);
    SDL_SetRenderDrawColor(renderer, kTrackGrey.of(dark), kTrackGrey.of(dark), kTrackGrey.of(dark), 255);
    fill(renderer, track);
    if (const std::optional<PixelRect> segment = progressSegment(seconds, track)) {
        SDL_SetRenderDrawColor(renderer, 47, 111, 222, 255);
        fill(renderer, *segment);
    }
    SDL_RenderPresent(renderer);
}

} // namespace

// At density 2 this gives x 40, y 164, width (380 - 40) * 2 = 680 and height 12.
PixelRect progressTrack(float density) {
    return {kProgressMargin * density, kTrackTop * density, (kProgressWidth - 2 * kProgressMargin) * density,
            kTrackHeight * density};
}

// In each sweep the segment's left edge runs from one segment width before the track to the
// track's right end, so it slides in and out fully. At density 1 the track starts at 20 and is 340
// wide, the segment 102: after 0.7 s f is 0.5 and the segment covers 139 to 241.
std::optional<PixelRect> progressSegment(double seconds, const PixelRect& track) {
    const double sweeps = seconds / kSweepSeconds;
    const double f = sweeps - std::floor(sweeps);
    const double t = kSegmentShare * track.w;
    const double x = track.x - t + (track.w + t) * f;
    // The cut to the track. At f 0.1 in the same example the segment would span -37.8 to 64.2, and
    // 20 to 64.2 is kept.
    const double left = std::max<double>(x, track.x);
    const double right = std::min<double>(x + t, track.x + track.w);
    // At the start of a sweep the segment ends just where the track begins, so nothing of it is
    // left to draw.
    if (right - left <= 0) return std::nullopt;
    return PixelRect{static_cast<float>(left), track.y, static_cast<float>(right - left), track.h};
}

// Sizes are rounded to whole pixels: at density 1.25 the heading's 21.25 becomes 21 and the text's
// 16.25 becomes 16.
std::string progressFontStyles(float density) {
    return fmt::format("[Font Styles]\nHeading = \"Noto Sans SemiBold\", \"{}\"\nText = \"Noto Sans\", \"{}\"\n",
                       std::lround(kHeadingSize * density), std::lround(kTextSize * density));
}

void TextureDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

Texture textTexture(SDL_Renderer* renderer, wrn::ui::Fonts& fonts, std::string_view style, std::string_view text) {
    wrn::ui::TextImage image = fonts.draw(fonts.style(style), text);
    wrn::tga::Pixels& pixels = image.pixels;
    // The surface below reads width * height * 4 bytes through a bare pointer, so a shorter buffer
    // has to be turned away here.
    if (pixels.width == 0 || pixels.height == 0 || pixels.rgba.size() < std::size_t{pixels.width} * pixels.height * 4)
        return nullptr;
    // The surface borrows the picture's pixels instead of copying them, so `image` must live until
    // the texture is made.
    SDL_Surface* surface =
        SDL_CreateSurfaceFrom(static_cast<int>(pixels.width), static_cast<int>(pixels.height), SDL_PIXELFORMAT_RGBA32,
                              pixels.rgba.data(), static_cast<int>(pixels.width * 4));
    if (!surface) return nullptr;
    Texture texture(SDL_CreateTextureFromSurface(renderer, surface));
    SDL_DestroySurface(surface);
    return texture;
}

void showWhile(const std::string& heading, const std::string& text, const std::atomic<bool>& done) {
    MessageBoxes& boxes = messageBoxes();
    // Declared before the window, renderer and textures so that it is destroyed after them: video
    // must not stop while they exist. For the same reason the textures come after their renderer.
    const Video video(boxes);
    // Asks for the state again, as video may have been running before or have just been started.
    if (!boxes.videoRunning()) return waitOut(done);
    const std::unique_ptr<SDL_Window, WindowDeleter> window(SDL_CreateWindow(
        "Wrenhold", kProgressWidth, kProgressHeight, SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIGH_PIXEL_DENSITY));
    const std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(window ? SDL_CreateRenderer(window.get(), nullptr)
                                                                         : nullptr);
    if (!renderer) return waitOut(done);
    const float density = SDL_GetWindowPixelDensity(window.get());
    // SDL reports 0 when it can't tell the density; the layout would then shrink to nothing.
    const float s = density > 0 ? density : 1.0f;
    const bool dark = boxes.systemTheme() == SDL_SYSTEM_THEME_DARK;
    const Texts texts = textsOf(renderer.get(), s, heading, text);
    const auto start = std::chrono::steady_clock::now();
    while (!done.load(std::memory_order_acquire)) {
        SDL_Event event;
        // Events are taken and dropped. Emptying the queue keeps the window responsive to the
        // desktop, and a request to close it has no effect.
        while (SDL_PollEvent(&event)) {
        }
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - start;
        drawFrame(renderer.get(), texts, s, dark, since.count());
        std::this_thread::sleep_for(kFramePause);
    }
}

} // namespace app::crash
