/*
 * Assembles two small movies from hand-written block bits. MadBits collects the codes of a frame,
 * videoChunk wraps them with a tag and a picture size, and concatenated joins the chunks in
 * playing order. The key frame comes first because the predicted frames after it build on an
 * earlier picture.
 */
#include "seed_sink.h"
#include "support/mad_writer.h"

// A key frame, predicted frames with every block map and a shown one, and an audio header with its data.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::MadBits;
    // A 32 by 32 picture is four macroblocks of 16 by 16, each with six blocks, so both frames
    // have to write four groups of six.
    MadBits key;
    for (int m = 0; m < 4; ++m) {
        key.dc(10 * m - 20).code(test::kRun0Level1).code(test::kRun1Level1, true).endOfBlock();
        for (int block = 1; block < 6; ++block)
            key.dc(block * 7).escape(-3, 2).code(test::kRun3Level1).endOfBlock();
    }
    MadBits predicted;
    predicted.allPredicted().vector(5, -3);
    for (int block = 0; block < 6; ++block)
        predicted.motion(block - 2);
    // A set bit marks a predicted block, lowest bit first: 0b100101 has bits 0, 2 and 5 set, so
    // those blocks get a motion call and blocks 1, 3 and 4 a flat one. Another map needs the calls
    // reordered to match.
    predicted.blockMap(0b100101).vector(-16, 16).motion(1).flatBlock(4).motion(-1).flatBlock(0).flatBlock(9).motion(0);
    predicted.allCoded();
    for (int block = 0; block < 6; ++block)
        predicted.dc(block).code(test::kRun1Level18).endOfBlock();
    predicted.allPredicted().vector(0, 0).motion(0).motion(0).motion(0).motion(0).motion(0).motion(0);
    seeds.add("video.mad", test::concatenated({
                               test::videoChunk("MADk", 32, 32, 6, key),
                               test::videoChunk("MADm", 32, 32, 6, predicted),
                               test::videoChunk("MADe", 32, 32, 30, predicted),
                               test::videoChunk("MADm", 32, 32, 1, predicted),
                           }));
    // At 16 by 16 the picture is a single macroblock, which the six flat blocks fill.
    seeds.add(
        "with-audio.mad",
        test::concatenated({
            test::madChunk("SCHl",
                           test::audioHeaderBody({test::audioItem(0x80, 1, 1), test::audioItem(0x82, 2, 1),
                                                  test::audioItem(0x84, 22050, 2), test::audioItem(0x85, 4410, 4)})),
            test::videoChunk("MADk", 16, 16, 3,
                             MadBits().flatBlock(1).flatBlock(2).flatBlock(3).flatBlock(4).flatBlock(5).flatBlock(6)),
            test::madChunk("SCDl", {1, 2, 3, 4}),
        }));
}
