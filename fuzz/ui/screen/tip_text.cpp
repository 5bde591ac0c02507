#include "ui/screen/screen.h"
#include "ui/widgets/animated_bitmap.h"

#include "fuzz_target.h"

#include <string>
#include <string_view>
#include <vector>

// A tip's mark-up and its numbers, and the same bytes as an animated picture's "key=value" lines over a strip of
// one to eight frames: every time gives a frame of the strip or of the count the lines set.
namespace {

constexpr std::int64_t kTimes[] = {0, 1, 99, 100, 250, 1000, 33333, 3600000, std::int64_t{1} << 40};

std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const wrn::ui::TipText tip = wrn::ui::splitTip(text);
    wrn::fuzz::require(tip.kind >= 0 && tip.kind <= 2, "a tip kind outside 0..2");
    wrn::fuzz::require(tip.kind == 2 || tip.popup == 0, "a popup on a tip of another kind");
    wrn::fuzz::require(tip.title.size() + tip.body.size() + tip.extra.size() <= size, "tip parts past the text");
    (void)wrn::ui::hexNumber(text);

    const std::vector<std::string> lines = linesOf(text);
    const int frames = size == 0 ? 1 : data[0] % 8 + 1;
    wrn::ui::AnimatedBitmap bitmap(lines, frames * 16, 16, 15);
    bitmap.play(size == 0 ? 0 : data[size - 1]);
    const int count = std::max(bitmap.frameCount, 1);
    for (std::int64_t time : kTimes) {
        const wrn::ui::AnimatedBitmap::Shown shown = bitmap.at(time);
        wrn::fuzz::require(shown.frame >= 0 && shown.frame < count, "a frame outside the strip");
        (void)bitmap.alpha(shown.frame);
    }
    return 0;
}
