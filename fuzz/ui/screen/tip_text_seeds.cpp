#include "seed_sink.h"

// Tip mark-up of each kind, numbers with and without their prefix, and animated picture lines.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("plain.txt", "T|B");
    seeds.add("six_parts.txt", "T|B|X|1a|2b|L");
    seeds.add("popup.txt", "T|B|1|2|A99D0001");
    seeds.add("title.txt", "Just a title");
    seeds.add("numbers.txt", " \t0x1f");
    seeds.add("digits.txt", "12zz");
    seeds.add("ping_pong.txt", "kFrameRate=10\nkLoopCount=2\nkPingPong=TRUE");
    seeds.add("holds.txt", "kType=kPixelStrip\nkFirstFrameHold=200\nkLastFrameHold=100\nkLoopCount=1");
    seeds.add("limits.txt", "kFrameCount=70000\nkDelay=abc\nkDuration=12ab\nkStartFrameOffset=4294967295\n"
                            "kRandomStartFrame=true\nkFrameRate=0");
}
