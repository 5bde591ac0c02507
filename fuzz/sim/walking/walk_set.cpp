#include "sim/walking/walk_set.h"
#include "sim/walking/headings.h"

#include "fuzz_target.h"

#include <cmath>
#include <string>
#include <string_view>

// The input is the Zora's age, sex and species (one byte each) and then the three walk-set lines, split at newlines.
// The lookup finds a made-up clip for most names, of a kind and turn drawn from the name.
namespace {

std::optional<wrn::sim::LocoClip> madeUpClip(const std::string& name) {
    if (name.size() % 3 == 0) return std::nullopt;
    wrn::sim::LocoClip clip;
    clip.name = name;
    clip.kind = static_cast<std::uint16_t>(name.size() % 2 ? name.size() % 11 : 100 + name.size() % 3);
    clip.speed = name.size() % 4 ? 0.001f : 0.0f;
    clip.turn = static_cast<float>(name.size() % 9) * wrn::sim::kQuarterPi - wrn::sim::kPi;
    return clip;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    int age = data[0];
    int sex = data[1] % 3;
    int species = data[2] % 5;
    std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
    wrn::sim::WalkSetLines lines;
    for (std::string& line : lines) {
        std::size_t end = text.find('\n');
        line = std::string(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    std::vector<wrn::sim::LocoClip> clips = wrn::sim::walkSetClips(lines, age, sex, madeUpClip, species);
    for (const wrn::sim::LocoClip& clip : clips) {
        wrn::fuzz::require(clip.kind != 0, "a clip of kind 0 was kept");
        wrn::fuzz::require(clip.kind != 100 || clip.speed > 0.0f, "a still plain loop was kept");
    }
    float to = static_cast<float>(size % 16) * wrn::sim::kQuarterPi / 2;
    wrn::sim::walkSetTurn(clips, 0.0f, to);
    for (std::uint16_t kind : {6, 7, 9})
        wrn::sim::walkSetTurnClips(clips, kind, 0.0f, to);
    wrn::sim::settlePose(&lines, age, sex, madeUpClip, species);
    return 0;
}
