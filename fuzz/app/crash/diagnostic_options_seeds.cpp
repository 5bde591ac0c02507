#include "command_line.h"
#include "seed_sink.h"

// The taking-out table's lines: every option, repeats, options without values and a send that ends the reading.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("all.bin", joinedCommandLine({"prog", "I", "--menu", "--no-crash-dialog", "--log-folder", "L",
                                            "--crash-test", "abort", "--user", "U"}));
    seeds.add("repeated.bin", joinedCommandLine({"prog", "--log-folder", "A", "--log-folder", "B"}));
    seeds.add("last.bin", joinedCommandLine({"prog", "I", "--log-folder"}));
    seeds.add("send_last.bin", joinedCommandLine({"prog", "I", "--send-report"}));
    seeds.add("send.bin", joinedCommandLine({"prog", "--crash-test", "abort", "--send-report", "F", "--log-folder"}));
    seeds.add("empty.bin", "");
}
