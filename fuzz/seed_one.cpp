#include "program.h"

#include <cstdio>

// Usage: <generator> FOLDER. Writes the target's seeds into FOLDER, replacing what was there.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    return wrn::fuzz::writeSeedsInto(argv[0], argv[1], &wrn::fuzz::writeSeeds);
}
