#include "seed_sink.h"
#include "support/xa_encoder.h"

#include <cmath>

// Short tones in one and two channels, and one whose data ends inside a block.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    std::vector<std::int16_t> tone(2 * 280);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(std::lround(9000 * std::sin(i * 0.07)));
    test::XaFields mono;
    seeds.add("mono.xa", test::encodeXa(tone, mono));
    test::XaFields stereo;
    stereo.channels = 2;
    stereo.rate = 44100;
    seeds.add("stereo.xa", test::encodeXa(tone, stereo));
    std::vector<std::uint8_t> early = test::encodeXa(tone, mono);
    early.resize(24 + 15 * 3 + 7);
    seeds.add("ends-early.xa", early);
}
