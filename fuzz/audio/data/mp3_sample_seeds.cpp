#include "seed_sink.h"
#include "support/mp3_encoder.h"

#include <cmath>

// Short tones in one and two channels, one behind an ID3 tag, and one frame behind a Xing frame that claims more.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    std::vector<std::int16_t> tone(2 * 2304);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(std::lround(9000 * std::sin(i * 0.05)));
    std::vector<std::uint8_t> mono = test::encodeMp3(tone, 1, 22050);
    seeds.add("mono.mp3", mono);
    seeds.add("stereo.mp3", test::encodeMp3(tone, 2, 44100));
    std::vector<std::uint8_t> tagged{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0};
    tagged.insert(tagged.end(), mono.begin(), mono.end());
    seeds.add("id3.mp3", tagged);
    std::vector<std::uint8_t> plain = test::encodeMp3(tone, 1, 22050, test::Mp3Tag::none);
    std::vector<std::uint8_t> forged = test::xingFrame(plain, 1000000);
    forged.insert(forged.end(), plain.begin(),
                  plain.begin() + static_cast<std::ptrdiff_t>(test::mp3FrameLength(plain)));
    seeds.add("xing.mp3", forged);
}
