#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The scene-graph resource type of a model's node tree.
inline constexpr std::uint32_t kResourceNodeType = 0xE519C933;
// Links deeper than this below the model's own node tree are not followed.
inline constexpr int kDeepestPostLink = 8;

// Reads a model's resource by its full name ("…_cres"); none when it is missing.
using ResourceRead = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& name)>;

// Whether a node named "post_trans" (in any case) lies in the model's node tree or in one it links to, at most
// eight links down. Each resource is read at most once, so links that fan out or loop end quickly.
bool linksPostTrans(const std::string& model, const ResourceRead& read);

} // namespace app
