/*
 * Reads the packs' lighting texts into one Lighting. readLighting lists one text per data folder
 * in pack-number order, then a single Reader goes through them, so later settings land on top of
 * earlier ones. Text flows from readFile to readText to handleLine, where a line is recorded into
 * a macro, taken as a condition, or passed to statement. Includes and macro expansions come back
 * in through readFile and handleLine one level deeper. The line and byte counts run through the
 * whole read, and take() moves the result out, so it must be the last call on a reader.
 */
#include "content/settings/lighting.h"

#include "content/settings/lighting_reader.h"
#include "content/settings/user_props.h"
#include "diag/log.h"
#include "formats/hash.h"
#include "paths/path_text.h"

#include <algorithm>
#include <system_error>

namespace wrn::content {

namespace lighting_detail {
namespace {

namespace fs = std::filesystem;

// Far past any real lighting text; what lies beyond is past the byte limit anyway.
constexpr std::uintmax_t kMaxFileRead = kMaxLightingBytes + 1;

const std::string kTooLong = "lighting: the settings files are too long, the rest is left out";

// `text` with every occurrence replaced, left to right, into `out`; false when the result would pass `limit`
// bytes, which is checked before each piece is added.
bool replaceWithin(std::string_view text, const std::string& needle, const std::string& replacement, std::size_t limit,
                   std::string& out) {
    // `out` must not be the string that `text` views, since it is cleared before `text` is
    // searched.
    out.clear();
    std::size_t at = 0;
    for (std::size_t found = text.find(needle); found != std::string_view::npos; found = text.find(needle, at)) {
        if (out.size() + (found - at) + replacement.size() > limit) return false;
        out.append(text, at, found - at).append(replacement);
        // The search goes on after the needle in `text`, not in `out`, so a replacement that
        // contains the needle isn't expanded again. The needle must not be empty or `at` would
        // stop advancing; expand's needles start with '&'.
        at = found + needle.size();
    }
    if (out.size() + (text.size() - at) > limit) return false;
    out.append(text, at, std::string_view::npos);
    return true;
}

} // namespace

// Walks up from the package to the first folder named "res" in any letter case, and that folder
// alone decides. "X/TZData/Res/Objects/a.package" gives "X/TZData", while a "Res" under any other
// folder gives nothing, even if a fitting pair lies further up. The loop ends at the root, whose
// parent is itself.
std::optional<fs::path> dataFolderOf(const fs::path& package) {
    for (fs::path folder = package.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
        if (hash::lowered(folder.filename().string()) != "res") continue;
        fs::path data = folder.parent_path();
        if (data.has_relative_path() && hash::lowered(data.filename().string()) == "tzdata") return data;
        return std::nullopt;
    }
    return std::nullopt;
}

// Checked before a line is taken: with a limit of 3 lines the fourth is refused. Bytes may reach
// the limit exactly, and the line that passes it is still handled, since its size is added only
// once it has been let in.
bool Reader::pastLimits() const { return lineCount >= limits.lines || byteCount > limits.bytes; }

void Reader::stopForLimits() { WRN_WARN_ONCE(kTooLong); }

void Reader::readFile(const fs::path& file, int depth) {
    // `reading` holds the files now open further up the include chain, compared by path as
    // spelled. A loop through differing spellings ends at the depth limit instead.
    if (depth > kMaxLightingDepth || reading.contains(file)) return;
    std::error_code error;
    fs::file_status status = fs::status(file, error);
    // A missing file may be reported as an error too. It is let through here so that the regular
    // file test below drops it without a warning.
    if (error && error != std::errc::no_such_file_or_directory) {
        WRN_WARN_ONCE("lighting: a file that can't be read is left out: " + diag::utf8(file));
        return;
    }
    if (!fs::is_regular_file(status)) return;
    std::uintmax_t size = fs::file_size(file, error);
    // The size is capped before the read, so a huge file never asks for more than kMaxFileRead
    // bytes. A failed size query is treated as a failed read.
    std::optional<std::string> text =
        error ? std::nullopt : user_props_detail::readBytes(file, std::min(size, kMaxFileRead));
    if (!text) {
        WRN_WARN_ONCE("lighting: a file that can't be read is left out: " + diag::utf8(file));
        return;
    }
    reading.insert(file);
    readText(*text, file, depth);
    // Taken out again once read, so the same file may be included several times in a row, just not
    // from within itself.
    reading.erase(file);
}

void Reader::readText(std::string_view text, const fs::path& file, int depth) {
    for (std::size_t start = 0; start < text.size();) {
        // The counts are never reset, so once a nested file or macro passes a limit, the loops
        // that led to it stop at their next line as well.
        if (pastLimits()) return stopForLimits();
        std::size_t end = std::min(text.find('\n', start), text.size());
        handleLine(text.substr(start, end - start), file, depth);
        // Without a final newline `end` is the text size and `start` goes one past it, which ends
        // the loop; a final newline adds no empty line.
        start = end + 1;
    }
}

void Reader::handleLine(std::string_view line, const fs::path& file, int depth) {
    ++lineCount;
    // Counted before the comment is cut, so blank and comment lines use up the limits too.
    byteCount += line.size();
    // The cut takes no notice of quotes: a '#' inside a quoted token also ends the line.
    line = line.substr(0, line.find('#'));
    // Depth is at most kMaxLightingDepth + 1 here, the last slot, because readFile and expand
    // refuse anything deeper. Lines run by this one use the next slot, so these tokens stay intact
    // while they do.
    Tokens& tokens = tokensByDepth.at(std::size_t(depth));
    tokensOf(line, tokens);
    // The order matters. Recording comes first, so conditions inside a macro are stored and judged
    // at each expansion. Conditions come before the activity test, so that "else" and "endif" are
    // seen in skipped regions. Lines without tokens end here and never enter a macro.
    if (tokens.empty() || recordLine(tokens, line) || handleCondition(tokens) || !conditionsActive()) return;
    statement(tokens, file, depth);
}

// While a macro is recorded, every line goes into it until "enddef".
bool Reader::recordLine(const Tokens& tokens, std::string_view line) {
    if (!recording) return false;
    if (tokens[0] == "enddef") {
        // Replaces an earlier macro of the same name. An expansion still running through the old
        // one holds its own pointer to it.
        macros.insert_or_assign(recording->first, std::make_shared<const Macro>(std::move(recording->second)));
        recording.reset();
    } else if (recording->second.lines.size() < kMaxMacroLines) {
        // Lines past the maximum are dropped, but recording goes on to "enddef", so they don't run
        // as statements. A "define" met here is stored as an ordinary line, and the first "enddef"
        // ends the recording.
        recording->second.lines.emplace_back(line);
    }
    return true;
}

bool Reader::conditionsActive() const { return inactiveConditions == 0; }

// Conditions are followed on every line, inside skipped regions too, so the stack stays balanced.
bool Reader::handleCondition(const Tokens& tokens) {
    std::string_view word = tokens[0];
    if (word == "if" && tokens.size() >= 2) {
        // In a skipped region the condition counts as false without being looked up. If the outer
        // "if" is false, an inner one raises the count to 2; its "else" lowers it to 1, so the
        // region stays skipped.
        bool condition = conditionsActive() && truthOf(valueOf(insideOf(tokens[1])));
        conditions.push_back({condition, condition});
        inactiveConditions += condition ? 0 : 1;
        return true;
    }
    if ((word == "elseif" || word == "else") && !conditions.empty()) {
        Condition& top = conditions.back();
        // The old branch is taken out of the count here and the new one added below, which keeps
        // the count equal to the number of inactive entries on the stack.
        inactiveConditions -= top.active ? 0 : 1;
        // An earlier branch has run, so this one and those after it stay off.
        if (top.taken) {
            top.active = false;
        } else if (word == "else") {
            top.active = true;
        } else {
            top.active = tokens.size() >= 2 && truthOf(valueOf(insideOf(tokens[1])));
        }
        top.taken = top.taken || top.active;
        inactiveConditions += top.active ? 0 : 1;
        return true;
    }
    if (word == "endif") {
        if (!conditions.empty()) {
            inactiveConditions -= conditions.back().active ? 0 : 1;
            conditions.pop_back();
        }
        // An "endif" with nothing open is swallowed.
        return true;
    }
    return false;
}

void Reader::include(std::string_view target, const fs::path& file, int depth) {
    if (!followIncludes) return;
    fs::path named(target);
    // Relative to the including file, with ".." folded away: "../Common/a.txt" in "Res/Lights"
    // becomes "Res/Common/a.txt". `reading` thus gets one spelling for such detours.
    fs::path resolved = (file.parent_path() / named).lexically_normal();
    // An include may only name a file of the install: never an absolute path, never one that climbs out of it or
    // leads out through a link. A missing file does nothing.
    const bool absolute = named.is_absolute() || named.has_root_name();
    std::error_code error;
    if (!absolute && !fs::exists(resolved, error) && !error) return;
    if (absolute || !install.holds(resolved)) {
        WRN_WARN_ONCE("lighting: an include outside the install is left out");
        return;
    }
    readFile(resolved, depth + 1);
}

void Reader::expand(const std::string& name, const std::string& argument, const fs::path& file, int depth) {
    if (depth > kMaxLightingDepth) return;
    auto found = macros.find(name);
    if (found == macros.end()) return;
    std::shared_ptr<const Macro> macro = found->second; // a recorded line may redefine or remove the macro
    // With parameter "x" and argument "5", "&{x}b &x" becomes "5b 5". The plain form needs no word
    // end after it: "&xy" becomes "5y".
    std::string braced = "&{" + macro->params + "}";
    std::string plain = "&" + macro->params;
    // Lines are expanded into room kept by depth, as the line's tokens are, so a deep expansion allocates little.
    auto& [once, twice] = expansionsByDepth.at(std::size_t(depth));
    for (const std::string& recorded : macro->lines) {
        std::string_view line = recorded;
        bool fits = line.size() <= kMaxMacroLine;
        if (fits && line.find('&') != std::string_view::npos) {
            fits = replaceWithin(line, braced, argument, kMaxMacroLine, once) &&
                   replaceWithin(once, plain, argument, kMaxMacroLine, twice);
            // `line` now views `twice`, which stays unchanged while the line runs, as deeper
            // expansions have their own pair.
            line = twice;
        }
        if (!fits) {
            WRN_WARN_ONCE("lighting: a macro line expanding past 64 KB is left out");
            // A left-out line is charged as a full-length one, so macros made of such lines still
            // run into the limit: with the default limits, 1024 of them are enough.
            byteCount += kMaxMacroLine;
            if (pastLimits()) return stopForLimits();
            continue;
        }
        if (pastLimits()) return stopForLimits();
        handleLine(line, file, depth + 1);
    }
}

std::string Reader::valueOf(std::string_view token) const {
    // A "$name" token gives the stored value, or empty text when there is none; other tokens stand
    // for themselves. The result is not looked up again.
    if (!token.starts_with('$')) return std::string(token);
    auto found = lighting.values.find(std::string(token.substr(1)));
    return found == lighting.values.end() ? std::string() : found->second;
}

namespace {

// The install as the packs spell it: the folder that holds every pack's data folder.
fs::path installRootOf(const std::vector<fs::path>& dataFolders) {
    std::vector<fs::path> packs;
    for (const fs::path& data : dataFolders)
        packs.push_back(data.parent_path());
    return paths::commonFolder(packs);
}

} // namespace

} // namespace lighting_detail

// Keys are stored lower-cased by setAttribute, so the name is lowered to match. The pointer leads
// into this Lighting and must not outlive it.
const Lighting::LightAttributes* Lighting::light(std::string_view name) const {
    auto found = lightAttributes.find(hash::lowered(name));
    return found == lightAttributes.end() ? nullptr : &found->second;
}

float Lighting::number(const std::string& name, float fallback) const {
    // Value names are matched in their exact letter case, unlike lamp kinds.
    auto found = values.find(name);
    return found == values.end() ? fallback : lighting_detail::numberOf(found->second);
}

Lighting readLighting(const std::vector<Product>& products) {
    namespace fs = std::filesystem;
    std::vector<Product> ordered = products;
    // Stable, so packs with equal numbers keep their given order; the highest number is read last
    // and overrides the rest.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Product& a, const Product& b) { return a.number < b.number; });
    std::vector<fs::path> files;
    std::vector<fs::path> dataFolders;
    for (const Product& product : ordered) {
        for (const fs::path& package : product.objectPackages) {
            std::optional<fs::path> data = lighting_detail::dataFolderOf(package);
            if (!data) continue;
            dataFolders.push_back(*data);
            fs::path file = *data / "Res" / "Lights" / "Lighting.txt";
            // A pack's packages usually share one data folder; its text is kept once, at its first
            // place in the order.
            if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
        }
    }
    lighting_detail::Reader reader(lighting_detail::installRootOf(dataFolders), true);
    for (const fs::path& file : files)
        reader.readFile(file, 0);
    return reader.take();
}

Lighting readLightingText(std::string_view text) {
    // Conditions and macros work as in files; the empty install root is never consulted, because
    // include returns first.
    lighting_detail::Reader reader({}, false);
    reader.readText(text, {}, 0);
    return reader.take();
}

} // namespace wrn::content
