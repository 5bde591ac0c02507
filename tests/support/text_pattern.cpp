/*
 * Compiles an expression once and runs it against any number of texts. Matching yields iterators
 * into the caller's text, which are copied into strings before returning, so results outlive that
 * text. A moved-from pattern has given its regex away and must not be matched.
 */
#include "support/text_pattern.h"

#include <regex>

namespace wrn::test {

struct TextPattern::Compiled {
    std::regex expression;
};

namespace {

std::vector<std::string> groupsOf(const std::match_results<std::string_view::const_iterator>& found) {
    std::vector<std::string> groups;
    groups.reserve(found.size());
    // Slot 0 is the whole match. A group that took no part becomes an empty string, so positions
    // hold: (a)|(b) on b gives b, empty, b.
    for (const auto& group : found)
        groups.emplace_back(group.str());
    return groups;
}

} // namespace

// A malformed expression throws std::regex_error here, not at the first match.
TextPattern::TextPattern(const std::string& expression) : compiled_(new Compiled{std::regex(expression)}) {}
// unique_ptr needs the complete Compiled to delete it, so these members are defined after that
// type.
TextPattern::~TextPattern() = default;
TextPattern::TextPattern(TextPattern&&) noexcept = default;
TextPattern& TextPattern::operator=(TextPattern&&) noexcept = default;

std::optional<std::vector<std::string>> TextPattern::match(std::string_view text) const {
    std::match_results<std::string_view::const_iterator> found;
    if (!std::regex_match(text.begin(), text.end(), found, compiled_->expression)) return std::nullopt;
    return groupsOf(found);
}

bool TextPattern::matches(std::string_view text) const {
    return std::regex_match(text.begin(), text.end(), compiled_->expression);
}

std::optional<std::vector<std::string>> TextPattern::search(std::string_view text) const {
    std::match_results<std::string_view::const_iterator> found;
    if (!std::regex_search(text.begin(), text.end(), found, compiled_->expression)) return std::nullopt;
    return groupsOf(found);
}

std::string TextPattern::literal(std::string_view text) {
    static constexpr std::string_view kSpecial = R"(.^$|()[]{}*+?\)";
    std::string escaped;
    for (char c : text) {
        // A backslash goes before each special character: a.b(1) becomes a\.b\(1\).
        if (kSpecial.find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace wrn::test
