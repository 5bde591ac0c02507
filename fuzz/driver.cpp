#include "program.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

// Stands in for libFuzzer's main in the normal build: feeds every file under the given folders (and every file
// named) through the named target once, so the seeds and kept crashers run as tests under the sanitizers.
namespace {

std::vector<std::filesystem::path> inputsUnder(const std::filesystem::path& place) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(place)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(place))
            if (entry.is_regular_file()) files.push_back(entry.path());
    } else if (std::filesystem::is_regular_file(place)) {
        files.push_back(place);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// Under ASan, one allocation past 1 GiB fails the run as memory growth fails a fuzzing run: the inputs are small,
// so a reader that asks for that much was misled by a claimed size.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=1024"; }

// Usage: wrn_fuzz_targets NAME PLACE... Runs target NAME once over every file under each PLACE.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s NAME [FOLDER or FILE]...\n", argv[0]);
        return 2;
    }
    wrn::fuzz::Target target = wrn::fuzz::findNamed(wrn::fuzz::namedTargets(), argv[1]);
    if (target == nullptr) {
        std::fprintf(stderr, "%s: no target is named %s\n", argv[0], argv[1]);
        return 2;
    }
    std::size_t ran = 0;
    for (int i = 2; i < argc; ++i) {
        for (const std::filesystem::path& file : inputsUnder(argv[i])) {
            std::vector<std::uint8_t> bytes = contentsOf(file);
            // Named before it runs, so a crash's report says which input it was.
            std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
            std::fflush(stdout);
            // As libFuzzer does: a heap copy of exactly its size, so a read one byte past the input is caught,
            // and a real pointer even for an empty input.
            std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size()]);
            std::copy(bytes.begin(), bytes.end(), exact.get());
            target(exact.get(), bytes.size());
            ++ran;
        }
    }
    if (ran == 0) {
        std::fprintf(stderr, "%s: no inputs found for %s, nothing was checked\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%zu inputs ran\n", ran);
    return 0;
}
