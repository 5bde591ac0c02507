#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::test {

// A regular expression (ECMAScript) compiled once here: <regex> takes seconds to compile in every sanitized
// translation unit that includes it.
class TextPattern {
public:
    explicit TextPattern(const std::string& expression);
    ~TextPattern();
    TextPattern(TextPattern&&) noexcept;
    TextPattern& operator=(TextPattern&&) noexcept;

    // The whole text matches: the whole match first, then each group.
    std::optional<std::vector<std::string>> match(std::string_view text) const;
    bool matches(std::string_view text) const;
    // The first match anywhere in the text, as match() gives it.
    std::optional<std::vector<std::string>> search(std::string_view text) const;

    // An expression that matches `text` and nothing else.
    static std::string literal(std::string_view text);

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

} // namespace wrn::test
