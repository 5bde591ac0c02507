#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The game's want trees: for each want a tree of nodes with its id, score range, flags and groups of
// conditions ("ads"), written as small XML-like texts.
namespace wrn::want_trees {

inline constexpr std::size_t kMaxNodes = 4096;
inline constexpr std::size_t kMaxOpenNodes = 64;
inline constexpr std::size_t kMaxKeys = 32; // per condition group

// One condition group.
struct Ads {
    std::int32_t weight = 0;
    bool superZero = false;
    std::vector<std::string> keys; // the true "bool" keys, at most kMaxKeys
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t index = 0;

    friend bool operator==(const Ads&, const Ads&) = default;
};

struct ScoreOverride {
    std::int32_t value = 0;
    bool given = false;

    friend bool operator==(const ScoreOverride&, const ScoreOverride&) = default;
};

struct Node {
    std::int32_t wantId = 0;
    std::int32_t id = 0;
    bool visible = false;
    bool regeneration = false;
    std::int32_t lifetime = 0;
    std::int32_t objectField = 0;
    std::int32_t integerField = 0;
    bool inheritSubject = false;
    std::int32_t minScore = 0;
    std::int32_t maxScore = 0;
    ScoreOverride scoreOverride;
    Ads age;
    Ads aspiration;
    Ads mood;
    Ads personality;
    Ads relationship;
    Ads aspirationScore;
    Ads personData;
    std::int32_t parent = -1; // index into Tree::nodes; -1 for the root
    std::vector<std::int32_t> children;

    friend bool operator==(const Node&, const Node&) = default;
};

struct Tree {
    std::int32_t id = 0;
    std::string folder;      // trimmed
    std::vector<Node> nodes; // document order, the root first; at most kMaxNodes

    friend bool operator==(const Tree&, const Tree&) = default;
};

// Looks only at the tags it knows and skips the rest; never throws.
Tree parse(std::string_view text);

} // namespace wrn::want_trees
