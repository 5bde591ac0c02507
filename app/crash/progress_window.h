#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Texture;

namespace wrn::ui {
class Fonts;
}

namespace app::crash {

// The progress window in window coordinates; every position and size is multiplied by the pixel density.
inline constexpr int kProgressWidth = 380;
inline constexpr int kProgressHeight = 118;
inline constexpr float kProgressMargin = 20;
inline constexpr float kTrackTop = 82;
inline constexpr float kTrackHeight = 6;
inline constexpr float kSegmentShare = 0.3f; // of the track's width
inline constexpr double kSweepSeconds = 1.4;

struct PixelRect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    bool operator==(const PixelRect&) const = default;
};

// The bar's track at this pixel density.
PixelRect progressTrack(float density);

// The moving segment `seconds` after the window opened, cut to the track; nothing where none of it lies on it.
std::optional<PixelRect> progressSegment(double seconds, const PixelRect& track);

// The font styles of the window's two texts at this pixel density.
std::string progressFontStyles(float density);

struct TextureDeleter {
    void operator()(SDL_Texture* texture) const;
};
using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;

// The text drawn in the named style, as a texture on the renderer; none for an empty or short picture.
Texture textTexture(SDL_Renderer* renderer, wrn::ui::Fonts& fonts, std::string_view style, std::string_view text);

// Shows the small progress window with its heading, text and moving bar until `done`, then closes it. Without
// video or a window it only waits, looking every 50 ms.
void showWhile(const std::string& heading, const std::string& text, const std::atomic<bool>& done);

} // namespace app::crash
