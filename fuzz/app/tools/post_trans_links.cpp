#include "app/tools/post_stretch.h"
#include "formats/scenegraph/scenegraph_nodes.h"

#include "fuzz_target.h"

#include <cctype>
#include <cstddef>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kResources = 6;
constexpr std::size_t kMostReferenceReads = 20000;

// "m0_cres" to "m5_cres" are the input's pieces; any other name is missing.
std::optional<std::vector<std::uint8_t>> served(const std::vector<std::vector<std::uint8_t>>& pieces,
                                                const std::string& name) {
    for (int i = 0; i < kResources; ++i)
        if (name == "m" + std::to_string(i) + "_cres") return pieces[static_cast<std::size_t>(i)];
    return std::nullopt;
}

std::string lowerCased(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The walk that follows every link again, read by read; none when it would read more than the cap.
std::optional<bool> everyLinkAgain(const std::string& model, const app::ResourceRead& read) {
    std::vector<std::pair<std::string, int>> work{{model, 0}};
    std::size_t reads = 0;
    while (!work.empty()) {
        const auto [name, depth] = work.back();
        work.pop_back();
        if (depth > app::kDeepestPostLink) continue;
        if (++reads > kMostReferenceReads) return std::nullopt;
        const std::optional<std::vector<std::uint8_t>> bytes = read(name + "_cres");
        if (!bytes) continue;
        wrn::scenegraph::ResourceNode tree;
        try {
            tree = wrn::scenegraph::parseResourceNode(*bytes);
        } catch (const std::exception&) {
            continue;
        }
        for (const wrn::scenegraph::SceneNode& node : tree.nodes) {
            if (lowerCased(node.name) == "post_trans") return true;
            if (node.kind == wrn::scenegraph::kNodeUnnamedResource && !node.name.empty()) {
                std::string link = node.name;
                if (link.size() >= 5 && link.compare(link.size() - 5, 5, "_cres") == 0) link.resize(link.size() - 5);
                work.emplace_back(link, depth + 1);
            }
        }
    }
    return false;
}

} // namespace

// The input as six resources that may link to each other: the walk ends, reads each name at most once and answers
// as the walk that follows every link again does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::vector<std::uint8_t>> pieces =
        wrn::fuzz::lengthPrefixedPieces(wrn::fuzz::bytesOf(data, size), kResources);
    std::map<std::string, int> reads;
    const bool found = app::linksPostTrans("m0", [&](const std::string& name) {
        ++reads[name];
        return served(pieces, name);
    });
    for (const auto& [name, count] : reads)
        wrn::fuzz::require(count == 1, "a resource was read twice in one query");
    const std::optional<bool> reference =
        everyLinkAgain("m0", [&](const std::string& name) { return served(pieces, name); });
    if (reference) wrn::fuzz::require(found == *reference, "the answer differs from following every link again");
    return 0;
}
