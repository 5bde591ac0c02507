#pragma once

#include "app/neighborhood_ui/neighborhood_options.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {

// The neighborhood screen's graphics options page as a test scripts it: the calls in order and the click answers by
// window.
class FakeNeighborhoodOptions final : public app::NeighborhoodOptions {
public:
    void load(std::int32_t window) override {
        host = window;
        calls.push_back("load");
    }
    void remove() override {
        host = -1;
        calls.push_back("remove");
    }
    std::optional<std::int32_t> clicked(std::int32_t window) override {
        const auto found = answers.find(window);
        if (found == answers.end()) return std::nullopt;
        calls.push_back("clicked");
        return found->second;
    }
    void close() override { calls.push_back("close"); }

    std::int32_t host = -1;
    std::vector<std::string> calls;
    std::map<std::int32_t, std::int32_t> answers; // a page takes these windows' clicks with this code
};

} // namespace wrn::test
