#include "seed_sink.h"

#include <string>

// A marker as a run writes it, and the odd ones the reader skips or refuses.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("marker.txt", "pid=4321\ncreated=1735787045\nversion=0.1.0+abc\nstarted=2025-01-02 03:04:05\n"
                            "log=wrenhold-20250102-030405.log\n");
    seeds.add("odd.txt", "pid=abc\na=1\na=2\n\nno separator\n=empty key\ncreated=-5\n");
    seeds.add("large.txt", "pid=1\n" + std::string(5000, 'x'));
    seeds.add("crlf.txt", "pid=7\r\nlog=../../x\r\n");
}
