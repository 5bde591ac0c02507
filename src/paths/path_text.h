#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Path text and folder comparison shared by the game and the launcher. Names compare by their folded form
// (ASCII letters lower-cased, trailing spaces and dots dropped), never by the user's locale.
namespace wrn::paths {

using std::filesystem::path;

// The path whose text is the given UTF-8 bytes; none when the conversion fails.
std::optional<path> pathFromUtf8(std::string_view text);

// The path's text as UTF-8, for messages and settings; a fixed placeholder when it can't be converted.
std::string utf8Text(const path& p);

// The text with A to Z lower-cased and every other byte as it is: the one case rule for names, never the locale's.
std::string lowerAscii(std::string text);

// The text without its trailing spaces and dots, the part of a name that folding keeps.
std::string_view withoutTrailingDotsAndSpaces(std::string_view text);

// Whether the name's folded form is `folded` (given folded), or ends with it, without building the folded text.
bool foldsTo(std::string_view name, std::string_view folded);
bool foldedEndsWith(std::string_view name, std::string_view foldedSuffix);

// The whole text of the path with trailing spaces and dots removed and A to Z lower-cased; empty when the
// text can't be converted.
std::string foldedName(const path& p);

// Whether `inner` is `outer` or lies below it, by spelling alone (no file-system access).
bool spelledWithin(const path& inner, const path& outer);

// Whether both paths name the same folder, links resolved where the path exists.
bool sameFolder(const path& a, const path& b);

// The deepest folder all the paths share (spelled as the first path spells it), or the empty path.
path commonFolder(const std::vector<path>& paths);

} // namespace wrn::paths
