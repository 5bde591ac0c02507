#pragma once

#include "content/settings/lighting.h"
#include "paths/install_bounds.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The one reader that a whole lighting read goes through. Nothing is reset between files: named values,
// macros, open conditions, the current state and an unfinished macro recording carry on into the next file.
namespace wrn::content::lighting_detail {

struct Macro {
    std::string params;
    std::vector<std::string> lines;
};

struct Condition {
    bool active = false;
    bool taken = false;
};

using Tokens = std::vector<std::string_view>;

// What one whole read may take before the rest is left out. Smaller ones only stop it sooner.
struct ReadLimits {
    std::uint64_t lines = kMaxLightingLines;
    std::uint64_t bytes = kMaxLightingBytes;
};

class Reader {
public:
    // `installRoot` bounds includes; empty when includes are not followed.
    explicit Reader(const std::filesystem::path& installRoot, bool followIncludes, ReadLimits limits = {})
        : install(installRoot), followIncludes(followIncludes), limits(limits) {}

    void readFile(const std::filesystem::path& file, int depth);
    void readText(std::string_view text, const std::filesystem::path& file, int depth);
    Lighting take() { return std::move(lighting); }

private:
    bool pastLimits() const;
    void stopForLimits();
    void handleLine(std::string_view line, const std::filesystem::path& file, int depth);
    bool recordLine(const Tokens& tokens, std::string_view line);
    bool handleCondition(const Tokens& tokens);
    bool conditionsActive() const;
    void statement(const Tokens& tokens, const std::filesystem::path& file, int depth);
    bool stateStatement(const Tokens& tokens);
    void include(std::string_view target, const std::filesystem::path& file, int depth);
    void expand(const std::string& name, const std::string& argument, const std::filesystem::path& file, int depth);
    void setAttribute(const Tokens& tokens);
    std::string valueOf(std::string_view token) const;

    Lighting lighting;
    std::set<std::filesystem::path> reading;                    // against include loops
    std::map<std::string, std::shared_ptr<const Macro>> macros; // shared, so an expansion copies no lines
    Lighting::State* current = nullptr;
    std::optional<std::pair<std::string, Macro>> recording;
    std::vector<Condition> conditions;
    std::size_t inactiveConditions = 0; // how many of them are not active, so a line needn't look at them all
    // Each line's tokens, kept by depth so that their room is reused: a nested line is always one deeper.
    std::array<Tokens, kMaxLightingDepth + 2> tokensByDepth;
    std::array<std::pair<std::string, std::string>, kMaxLightingDepth + 2> expansionsByDepth; // after each replacement
    std::uint64_t lineCount = 0;
    std::uint64_t byteCount = 0;
    paths::InstallBounds install;
    bool followIncludes;
    ReadLimits limits;
};

// The conversions of the lighting language.
void tokensOf(std::string_view line, Tokens& tokens); // replaces what `tokens` held
float numberOf(std::string_view text);                // strtof; infinite or NaN gives 0
Triple tripleOf(std::string_view text);               // up to three decimal floats, "(", ")" and "," as blanks
bool truthOf(std::string_view text);
std::string_view insideOf(std::string_view token);

} // namespace wrn::content::lighting_detail
