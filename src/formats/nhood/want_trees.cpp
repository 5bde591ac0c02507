/*
 * Builds a want tree in one pass from left to right over the text, without building a general XML
 * document. The scanner cuts out one tag at a time and acts on its name, guided by three pieces of
 * state: the stack of open nodes, the depth inside a left-out subtree and the open condition
 * group. Nodes lie in one vector and refer to each other by index. Broken input raises no error:
 * an unclosed tag or comment ends the scan, and what was gathered so far is the result.
 */
#include "formats/nhood/want_trees.h"

#include <array>
#include <optional>

namespace wrn::want_trees {

namespace {

bool isSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Other spellings, such as "TRUE" or "1", count as false, and so does a missing attribute, which
// arrives here as empty text.
bool truth(std::string_view text) {
    text = trim(text);
    return text == "True" || text == "true";
}

int digitValue(char c, unsigned base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decimal or "0x" hexadecimal with an optional "-"; the magnitude wraps into 32 bits as the game's reader does.
std::optional<std::int32_t> number(std::string_view text) {
    text = trim(text);
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    unsigned base = 10;
    // A bare "0x" is too short for this branch, stays decimal and fails at the "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char c : text) {
        int digit = digitValue(c, base);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        // Checked after every digit, which keeps the magnitude below 2^32, so the next
        // multiplication by 16 cannot overflow 64 bits.
        if (magnitude >= (std::uint64_t(1) << 32)) return std::nullopt;
    }
    // The bits are reinterpreted as signed: "0xFFFFFFFF" gives -1. Negating while still unsigned
    // turns "-5" into 0xFFFFFFFB, which is -5, and avoids signed overflow for "-2147483648".
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

// Unreadable text and a real 0 look the same to the callers.
std::int32_t numberOr0(std::string_view text) { return number(text).value_or(0); }

// The attribute's raw value: the name must follow whitespace and be followed at once by `="`.
std::string_view attribute(std::string_view tag, std::string_view name) {
    // Looking for "key" in `monkey="a" key="b"` first hits the end of "monkey", rejects it because
    // no whitespace precedes it, and goes on to find b. The result is a view into the tag; a
    // missing attribute and an empty value both give an empty view.
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        std::size_t after = at + name.size();
        if (at == 0 || !isSpace(tag[at - 1])) continue;
        if (tag.substr(after, 2) != "=\"") continue;
        std::size_t start = after + 2;
        std::size_t end = tag.find('"', start);
        if (end == std::string_view::npos) return {};
        return tag.substr(start, end - start);
    }
    return {};
}

// The order must match the cases in group(), since a position in this list is what openGroup
// holds.
constexpr std::array<std::string_view, 7> kGroupNames{
    "age", "aspiration", "mood", "personality", "relationship", "aspirationScore", "personData",
};

Ads& group(Node& node, std::size_t which) {
    switch (which) {
    case 0:
        return node.age;
    case 1:
        return node.aspiration;
    case 2:
        return node.mood;
    case 3:
        return node.personality;
    case 4:
        return node.relationship;
    case 5:
        return node.aspirationScore;
    default:
        return node.personData;
    }
}

void setTreeProperty(Tree& tree, std::string_view key, std::string_view value) {
    if (key == "id")
        tree.id = numberOr0(value);
    else if (key == "folder")
        tree.folder = std::string(trim(value));
}

// Unknown keys are ignored, and a repeated key overwrites the earlier value. A scoreOverride
// counts as given even when its text is no number; its value is then 0.
void setNodeProperty(Node& node, std::string_view key, std::string_view value) {
    if (key == "wantId")
        node.wantId = numberOr0(value);
    else if (key == "id")
        node.id = numberOr0(value);
    else if (key == "lifetime")
        node.lifetime = numberOr0(value);
    else if (key == "objectField")
        node.objectField = numberOr0(value);
    else if (key == "integerField")
        node.integerField = numberOr0(value);
    else if (key == "minScore")
        node.minScore = numberOr0(value);
    else if (key == "maxScore")
        node.maxScore = numberOr0(value);
    else if (key == "visible")
        node.visible = truth(value);
    else if (key == "regeneration")
        node.regeneration = truth(value);
    else if (key == "inheritSubject")
        node.inheritSubject = truth(value);
    else if (key == "scoreOverride")
        node.scoreOverride = {numberOr0(value), true};
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text(text) {}

    Tree run() {
        std::size_t at = 0;
        while (true) {
            std::size_t open = text.find('<', at);
            if (open == std::string_view::npos) break;
            // A comment is skipped as a whole, so that tags and ">" inside it have no effect.
            if (text.substr(open, 4) == "<!--") {
                std::size_t end = text.find("-->", open + 4);
                if (end == std::string_view::npos) break;
                at = end + 3;
                continue;
            }
            std::size_t close = text.find('>', open + 1);
            if (close == std::string_view::npos) break;
            std::optional<std::size_t> next = act(text.substr(open + 1, close - open - 1), close + 1);
            if (!next) break;
            at = *next;
        }
        return std::move(tree);
    }

private:
    static std::string_view nameOf(std::string_view tag) {
        // Starting at 1 keeps a leading "/" in the name, so a closing tag gives "/wantNode", while
        // "ads/" ends at its slash and gives "ads".
        std::size_t end = 1;
        while (end < tag.size() && !isSpace(tag[end]) && tag[end] != '/')
            ++end;
        return tag.substr(0, std::min(end, tag.size()));
    }

    // Where the scan goes on after the tag, or nothing when it ends.
    std::optional<std::size_t> act(std::string_view tag, std::size_t after) {
        std::string_view name = nameOf(tag);
        // Both wantNode tags are handled before the skipDepth test, because nesting must be
        // counted inside a left-out subtree too; otherwise its end could not be found.
        if (name == "wantNode") {
            openNode();
        } else if (name == "/wantNode") {
            closeNode();
        } else if (skipDepth > 0) {
            // Inside a left-out subtree.
        } else if (name.size() >= 3 && name.substr(0, 3) == "Any") {
            // The property's value is the text up to the next "<". The scan resumes at that "<",
            // so the tag there is still seen.
            std::size_t end = text.find('<', after);
            if (end == std::string_view::npos) return std::nullopt;
            property(attribute(tag, "key"), text.substr(after, end - after));
            return end;
        } else if (name == "ads") {
            ads(tag);
        } else if (name == "/ads") {
            openGroup.reset();
        } else if (name == "range") {
            if (Ads* ads = currentGroup()) {
                ads->min = numberOr0(attribute(tag, "min"));
                ads->max = numberOr0(attribute(tag, "max"));
                ads->index = numberOr0(attribute(tag, "index"));
            }
        } else if (name == "bool") {
            Ads* ads = currentGroup();
            if (ads && truth(attribute(tag, "value")) && ads->keys.size() < kMaxKeys)
                ads->keys.emplace_back(attribute(tag, "key"));
        }
        return after;
    }

    void openNode() {
        openGroup.reset();
        if (skipDepth > 0) {
            ++skipDepth;
            return;
        }
        // A node is left out when 64 nodes are open, when the tree holds 4096, or when it would be
        // a second root.
        bool roomForIt = stack.size() < kMaxOpenNodes && tree.nodes.size() < kMaxNodes;
        if (!roomForIt || (stack.empty() && !tree.nodes.empty())) {
            // Counts the refused node itself. If it has one child, the depth goes 1, 2, 1, 0, and
            // normal reading resumes after its closing tag.
            skipDepth = 1;
            return;
        }
        // The index is the place the node takes when it is pushed below. Indexes stay valid when
        // the vector grows; pointers to nodes would not.
        auto index = static_cast<std::int32_t>(tree.nodes.size());
        Node node;
        if (!stack.empty()) {
            node.parent = stack.back();
            tree.nodes[static_cast<std::size_t>(stack.back())].children.push_back(index);
        }
        tree.nodes.push_back(std::move(node));
        stack.push_back(index);
    }

    void closeNode() {
        // The open group belongs to the innermost node. After a child closes, its parent needs a
        // new "ads" tag before a range or bool counts again.
        openGroup.reset();
        if (skipDepth > 0)
            --skipDepth;
        else if (!stack.empty())
            stack.pop_back();
    }

    void property(std::string_view key, std::string_view value) {
        // With no node open, the property belongs to the tree itself.
        if (stack.empty())
            setTreeProperty(tree, key, value);
        else
            setNodeProperty(tree.nodes[static_cast<std::size_t>(stack.back())], key, value);
    }

    void ads(std::string_view tag) {
        if (stack.empty()) return;
        // Reset before the lookup, so that after an unknown key the ranges and bools that follow
        // are dropped instead of landing in the previous group.
        openGroup.reset();
        std::string_view key = attribute(tag, "key");
        for (std::size_t which = 0; which < kGroupNames.size(); ++which) {
            if (key != kGroupNames[which]) continue;
            openGroup = which;
            Ads& ads = *currentGroup();
            ads.weight = numberOr0(attribute(tag, "weight"));
            ads.superZero = truth(attribute(tag, "superZero"));
            return;
        }
    }

    // The pointer leads into tree.nodes and must not be kept past the next openNode, which may
    // move the nodes.
    Ads* currentGroup() {
        if (!openGroup || stack.empty()) return nullptr;
        return &group(tree.nodes[static_cast<std::size_t>(stack.back())], *openGroup);
    }

    std::string_view text;
    Tree tree;
    std::vector<std::int32_t> stack; // the open nodes, innermost last
    std::size_t skipDepth = 0;
    std::optional<std::size_t> openGroup; // into kGroupNames, of the innermost open node
};

} // namespace

Tree parse(std::string_view text) { return Scanner(text).run(); }

} // namespace wrn::want_trees
