/*
 * Encodes a short sine tone once per Speex mode and wraps the packets in a container whose fields
 * have to match them.
 */
#include "seed_sink.h"
#include "support/spx_encoder.h"

#include <cmath>
#include <string>

// A few frames of a tone in each of the three modes.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    for (int mode = 0; mode < 3; ++mode) {
        const int frameSize = test::speexFrameSize(mode);
        std::vector<std::int16_t> tone(static_cast<std::size_t>(frameSize) * 4);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<std::int16_t>(std::lround(9000 * std::sin(i * 0.05)));
        test::SpxFields fields;
        fields.mode = static_cast<std::uint32_t>(mode);
        // The size counts bytes, two per 16-bit sample: with frames of 160 samples, four frames
        // are 640 samples and 1280 bytes.
        fields.decodedSize = static_cast<std::uint32_t>(tone.size() * 2);
        seeds.add("mode" + std::to_string(mode) + ".spx", test::spxContainer(fields, test::speexPackets(tone, mode)));
    }
}
