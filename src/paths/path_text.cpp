/*
 * Converts paths to and from UTF-8 and compares names and folders by folded text. foldedName
 * builds that text, while foldsTo and foldedEndsWith compare in place, which suits a walk over
 * many entries. Folder comparisons go element by element; sameFolder first asks the file system to
 * resolve links, then has spelledWithin check both directions. A failed conversion is caught here
 * and comes back as no value, empty text or a placeholder.
 */
#include "paths/path_text.h"

#include <exception>

namespace wrn::paths {

namespace {

constexpr const char* kUnshownName = "(a name that can't be shown)";

std::optional<std::string> utf8Of(const path& p) {
    try {
        std::u8string text = p.u8string();
        return std::string(text.begin(), text.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string foldText(const std::string& text) { return lowerAscii(std::string(withoutTrailingDotsAndSpaces(text))); }

char lowerAsciiByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` is lowered here but `folded` is not, so it must come folded: "BOB" equals "bob" but not
// "Bob".
bool equalsFolded(std::string_view text, std::string_view folded) {
    if (text.size() != folded.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lowerAsciiByte(text[i]) != folded[i]) return false;
    }
    return true;
}

// The weakly canonical form, or the lexical normal form when links can't be resolved.
path comparableForm(const path& p) {
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and normalizes the rest, so a
    // folder not made yet can be compared too.
    path canonical = std::filesystem::weakly_canonical(p, error);
    if (error || canonical.empty()) return p.lexically_normal();
    return canonical;
}

} // namespace

std::string lowerAscii(std::string text) {
    for (char& c : text)
        c = lowerAsciiByte(c);
    return text;
}

std::string_view withoutTrailingDotsAndSpaces(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '.'))
        text.remove_suffix(1);
    return text;
}

bool foldsTo(std::string_view name, std::string_view folded) {
    return equalsFolded(withoutTrailingDotsAndSpaces(name), folded);
}

bool foldedEndsWith(std::string_view name, std::string_view foldedSuffix) {
    name = withoutTrailingDotsAndSpaces(name);
    // The size check has to come first, or the subtraction would wrap around for a name shorter
    // than the suffix.
    return name.size() >= foldedSuffix.size() &&
           equalsFolded(name.substr(name.size() - foldedSuffix.size()), foldedSuffix);
}

std::optional<path> pathFromUtf8(std::string_view text) {
    try {
        return path(std::u8string(text.begin(), text.end()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string utf8Text(const path& p) { return utf8Of(p).value_or(kUnshownName); }

std::string foldedName(const path& p) {
    std::optional<std::string> text = utf8Of(p);
    return text ? foldText(*text) : std::string();
}

bool spelledWithin(const path& inner, const path& outer) {
    auto innerElement = inner.begin();
    for (const path& outerElement : outer) {
        // A path spelled with a trailing slash ends in an empty element, which must not count as a
        // level.
        if (outerElement.empty()) continue;
        if (innerElement == inner.end()) return false;
        // Whole elements are compared, so "/saves2" isn't within "/saves".
        if (foldedName(*innerElement) != foldedName(outerElement)) return false;
        ++innerElement;
    }
    return true;
}

bool sameFolder(const path& a, const path& b) {
    if (a.empty() || b.empty()) return false;
    path formA = comparableForm(a);
    path formB = comparableForm(b);
    return spelledWithin(formA, formB) && spelledWithin(formB, formA);
}

path commonFolder(const std::vector<path>& paths) {
    if (paths.empty()) return {};
    path common = paths.front().lexically_normal();
    for (const path& each : paths) {
        path normal = each.lexically_normal();
        path shared;
        // "/a/B/c" and "/a/b/d" leave "/a/B". `common` can only shrink from one path to the next.
        for (auto a = common.begin(), b = normal.begin(); a != common.end() && b != normal.end(); ++a, ++b) {
            if (foldedName(*a) != foldedName(*b)) break;
            shared /= *a;
        }
        common = std::move(shared);
    }
    // Sharing nothing but the root isn't sharing a folder: "/home/x" and "/mnt/y" give the empty
    // path.
    if (common == common.root_path() || common == common.root_name()) return {};
    return common;
}

} // namespace wrn::paths
