#include "program.h"

#include <cstdio>

// Usage: wrn_fuzz_seeds NAME FOLDER. Writes the seeds of generator NAME into FOLDER, replacing what was there.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NAME FOLDER\n", argv[0]);
        return 2;
    }
    wrn::fuzz::SeedWriter write = wrn::fuzz::findNamed(wrn::fuzz::namedSeedWriters(), argv[1]);
    if (write == nullptr) {
        std::fprintf(stderr, "%s: no generator is named %s\n", argv[0], argv[1]);
        return 2;
    }
    return wrn::fuzz::writeSeedsInto(argv[1], argv[2], write);
}
