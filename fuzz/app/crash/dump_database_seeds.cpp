#include "seed_sink.h"

#include <string>
#include <vector>

namespace {

std::string pieces(const std::vector<std::string>& parts) {
    std::string input;
    for (const std::string& part : parts) {
        input.push_back(static_cast<char>(part.size() & 0xFF));
        input.push_back(static_cast<char>(part.size() >> 8));
        input += part;
    }
    return input;
}

} // namespace

// Dumps named as the handler names them, with side files that read and that don't, and names that try to leave.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("listed.bin",
              pieces({"0f8fad5b-d9cb-469f-a165-70867728950e", "1735787045\n", "7C9E6679-7425-40DE-944B-E07FC1F90AE7",
                      "12x", "3b241101-e2bb-4255-8caf-4136c566a962", "", "not-a-uuid", "5"}));
    seeds.add("leaving.bin", pieces({"..", "1", "../keep", "2", ".", "3", "x/../../keep", "4"}));
}
