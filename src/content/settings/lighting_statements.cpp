/*
 * Gives the lighting language its meaning: splits a line into tokens, converts them to numbers,
 * triples and truths, and applies them to the Lighting being built. statement handles the words
 * that work anywhere and passes the rest to stateStatement while a state is open. `current` links
 * the two: "lightingState" points it at a map entry and "end" clears it. Malformed or unknown
 * statements are mostly passed over in silence, and numbers that can't be used become 0.
 */
#include "content/settings/lighting_reader.h"

#include "formats/hash.h"
#include "formats/leading_number.h"

#include <charconv>
#include <cmath>

namespace wrn::content::lighting_detail {
namespace {

// The range from tab to carriage return takes in '\r', so Windows line ends never become part of
// an unquoted word.
bool isBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

float finiteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

// One decimal float after blanks: sign, digits, point, exponent; nothing when none can be read.
std::optional<float> decimalAt(std::string_view text, std::size_t& at) {
    while (at < text.size() && isBlank(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = at < text.size() && text[at] == '-';
    // std::from_chars takes a minus but no plus, so a '+' is stepped over while a '-' is left for
    // it to read.
    std::size_t digits = at + (at < text.size() && (text[at] == '+' || negative) ? 1 : 0);
    // Only digits or a point may follow the sign: no "inf" or "nan" here.
    if (digits == text.size() || !((text[digits] >= '0' && text[digits] <= '9') || text[digits] == '.'))
        return std::nullopt;
    float value = 0;
    auto [end, error] = std::from_chars(text.data() + (negative ? at : digits), text.data() + text.size(), value);
    // An out-of-range number leaves `value` at 0 but still moves `at` past it: in "1e99 2" the
    // first float is 0 and the 2 is read next.
    if (error != std::errc() && error != std::errc::result_out_of_range) return std::nullopt;
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

// The state statement that takes (option, value) pairs from token 3 on.
template <typename Apply> void optionPairs(const Tokens& tokens, Apply apply) {
    // An option without a value at the end of the line is ignored.
    for (std::size_t at = 2; at + 1 < tokens.size(); at += 2)
        apply(tokens[at], tokens[at + 1]);
}

} // namespace

// The tokens are views into `line`, so its text must outlive them.
void tokensOf(std::string_view line, Tokens& tokens) {
    tokens.clear();
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && isBlank(static_cast<unsigned char>(line[at])))
            ++at;
        if (at == line.size()) return;
        std::size_t end;
        if (line[at] == '"') {
            end = line.find('"', at + 1);
            // Quotes are dropped, and "" gives an empty token. Without a closing quote the token
            // runs to the end of the line.
            tokens.push_back(line.substr(at + 1, (end == std::string_view::npos ? line.size() : end) - at - 1));
            at = end == std::string_view::npos ? line.size() : end + 1;
            continue;
        }
        if (line[at] == '(') {
            // Kept as one token with its blanks and parentheses. The first ')' ends it, so groups
            // don't nest.
            end = line.find(')', at);
            end = end == std::string_view::npos ? line.size() : end + 1;
        } else {
            end = at;
            // A '(' ends a word without any blank: "light(1 0 0)" gives "light" and "(1 0 0)". A
            // quote inside a word is just a character of it.
            while (end < line.size() && !isBlank(static_cast<unsigned char>(line[end])) && line[end] != '(')
                ++end;
        }
        tokens.push_back(line.substr(at, end - at));
        at = end;
    }
}

float numberOf(std::string_view text) { return finiteOrZero(detail::strtofC(text)); }

Triple tripleOf(std::string_view text) {
    std::string copy(text);
    for (char& c : copy)
        if (c == '(' || c == ')' || c == ',') c = ' ';
    Triple triple{};
    std::size_t at = 0;
    for (float& value : triple) {
        std::optional<float> read = decimalAt(copy, at);
        // Stops at the first piece that isn't a number and leaves the rest 0: "(1, x, 3)" gives 1,
        // 0, 0.
        if (!read) break;
        value = finiteOrZero(*read);
    }
    return triple;
}

bool truthOf(std::string_view text) {
    if (hash::lowered(text) == "true") return true;
    float value = detail::strtofC(text);
    // Infinity and NaN count as false although they are not zero.
    return std::isfinite(value) && value != 0;
}

std::string_view insideOf(std::string_view token) {
    // Takes off one pair only; "()" gives empty text.
    if (token.size() >= 2 && token.front() == '(' && token.back() == ')') return token.substr(1, token.size() - 2);
    return token;
}

void Reader::statement(const Tokens& tokens, const std::filesystem::path& file, int depth) {
    std::string_view word = tokens[0];
    std::size_t count = tokens.size();
    if (word == "define" && count >= 3) {
        // From the next line on, recordLine takes everything until "enddef", so no second
        // recording can start over this one.
        recording.emplace(std::string(tokens[1]), Macro{std::string(insideOf(tokens[2])), {}});
    } else if (word == "undefine" && count >= 2) {
        macros.erase(std::string(tokens[1]));
    } else if (word == "create" && count >= 3) {
        // The name and argument are copied into strings of their own, which expand uses across all
        // the macro's lines.
        expand(std::string(tokens[1]), std::string(insideOf(tokens[2])), file, depth);
    } else if (word == "lightAttribOverride" && count >= 4) {
        setAttribute(tokens);
    } else if (word == "lightingState" && count >= 2) {
        // Naming a state again reopens it with its contents kept. `current` stays valid as more
        // states are added, since std::map doesn't move its entries.
        auto [state, created] = lighting.states.try_emplace(std::string(tokens[1]));
        current = &state->second;
        // The base is copied only into a new state and must already have been read, in that exact
        // spelling; later changes to it don't reach the copy. The colon has to be a token of its
        // own, with a blank on both sides.
        if (created && count >= 4 && tokens[2] == ":") {
            auto base = lighting.states.find(std::string(tokens[3]));
            if (base != lighting.states.end()) *current = base->second;
        }
    } else if (word == "end") {
        current = nullptr;
    } else if ((word == "set" || word == "setf" || word == "seti" || word == "setb") && count >= 3) {
        // A "$name" is resolved now: after "set a $b", a later change of b leaves a as it was. The
        // four words store the same text, and its type is decided by whoever reads it.
        lighting.values.insert_or_assign(std::string(tokens[1]), valueOf(tokens[2]));
    } else if ((word == "include" || word == "sinclude") && count >= 2) {
        // The target is used as written, without looking up a "$name".
        include(tokens[1], file, depth);
    } else if (current) {
        stateStatement(tokens);
    }
}

bool Reader::stateStatement(const Tokens& tokens) {
    // The caller makes sure that a state is open.
    Lighting::State& state = *current;
    std::string_view word = tokens[0];
    std::size_t count = tokens.size();
    auto number = [this](std::string_view token) { return numberOf(valueOf(token)); };
    auto scaled = [](Triple triple, float scale) {
        for (float& value : triple)
            value *= scale;
        return triple;
    };
    if (word == "light" && count >= 5) {
        // Replaces a light of the same name as a whole. Here only the intensity may be a "$name";
        // the triples are read as written.
        state.lights[std::string(tokens[1])] = {tripleOf(tokens[2]), tripleOf(tokens[3]), number(tokens[4])};
    } else if (word == "skylight" && count >= 2) {
        state.skylight = scaled(tripleOf(tokens[1]), count >= 3 ? number(tokens[2]) : 1.0f);
    } else if (word == "portalSaturation" && count >= 2) {
        state.portalSaturation = number(tokens[1]);
    } else if (word == "projectiveShadowStrength" && count >= 2) {
        state.projectiveShadowStrength = number(tokens[1]);
    } else if (word == "transitionTimes" && count >= 3) {
        state.transitionTimes = std::pair{number(tokens[1]), number(tokens[2])};
    } else if (word == "environment" && count >= 3) {
        state.environment = scaled(tripleOf(tokens[1]), number(tokens[2]));
    } else if (word == "lightMap" && count >= 2) {
        auto instance = static_cast<std::uint32_t>(detail::strtoulC(valueOf(tokens[1])));
        // Instance 0 means no picture, which lets a state drop the one it copied from its base.
        // The options apply either way.
        state.lightMap = instance ? std::optional(instance) : std::nullopt;
        optionPairs(tokens, [&](std::string_view option, std::string_view value) {
            if (option == "-strength") state.lightMapStrength = number(value);
            if (option == "-tint") state.lightMapTint = tripleOf(value);
        });
    } else if (word == "modifiers" && count >= 4) {
        Lighting::Modifier& modifier = state.modifiers[std::string(tokens[1])];
        // Values not given keep what the entry held: on a new one, "modifiers lamp 0 2" gives 0,
        // 2, 1, 1.
        for (std::size_t index = 0; index < 4 && index + 2 < count; ++index)
            modifier.values[index] = number(tokens[index + 2]);
    } else if (word == "unlitRoomColor" && count >= 2) {
        // Colour and threshold are set together, so leaving out the threshold resets it to 0.
        float threshold = 0;
        optionPairs(tokens, [&](std::string_view option, std::string_view value) {
            if (option == "-threshold") threshold = number(value);
        });
        state.unlitRoomColor = std::pair{tripleOf(tokens[1]), threshold};
    } else if (word == "diffParam" && count >= 3) {
        // Looked up before its form is judged, so a named value can hold a triple as well as a
        // single number.
        std::string value = valueOf(tokens[2]);
        if (value.starts_with('(')) {
            Triple triple = tripleOf(value);
            state.diffParams[std::string(tokens[1])] = {triple[0], triple[1], triple[2]};
        } else {
            state.diffParams[std::string(tokens[1])] = {numberOf(value)};
        }
    } else {
        return false;
    }
    return true;
}

void Reader::setAttribute(const Tokens& tokens) {
    using Attributes = Lighting::LightAttributes;
    // The entry comes into being even when the attribute word below is unknown, and light() then
    // returns one with nothing set.
    Attributes& attributes = lighting.lightAttributes[hash::lowered(tokens[1])];
    std::string_view word = tokens[2];
    std::string value = valueOf(tokens[3]);

    // Attributes that take one float, each tied to its field, so a further one needs just a row
    // here.
    static const std::pair<std::string_view, std::optional<float> Attributes::*> kFloats[] = {
        {"intensity", &Attributes::intensity},
        {"falloffRate", &Attributes::falloffRate},
        {"relSpecIntensity", &Attributes::relSpecIntensity},
        {"range", &Attributes::range},
        {"coneAngle", &Attributes::coneAngle},
        {"conePenumbra", &Attributes::conePenumbra},
        {"diffusionSourceIntensity", &Attributes::diffusionSourceIntensity},
        {"diffusionSourceFalloff", &Attributes::diffusionSourceFalloff},
        {"diffusionSourceDirectionalFalloff", &Attributes::diffusionSourceDirectionalFalloff},
        {"diffusionSourceWallIntensityScale", &Attributes::diffusionSourceWallIntensityScale},
        {"diffusionSourceFloorIntensityScale", &Attributes::diffusionSourceFloorIntensityScale},
        {"diffusionSourceInterFloorFalloff", &Attributes::diffusionSourceInterFloorFalloff},
    };
    // Attribute words must match in letter case, unlike the lamp kind. Fields not named stay as
    // they were, so overrides for one lamp add up across lines and files.
    for (const auto& [name, field] : kFloats)
        if (word == name) attributes.*field = numberOf(value);
    // Written like a triple, with the third number dropped.
    auto pairOf = [](const Triple& triple) { return std::pair{triple[0], triple[1]}; };
    if (word == "color") attributes.color = tripleOf(value);
    if (word == "diffusionSourceColor") attributes.diffusionSourceColor = tripleOf(value);
    if (word == "diffusionSourceMin") attributes.diffusionSourceMin = pairOf(tripleOf(value));
    if (word == "diffusionSourceMax") attributes.diffusionSourceMax = pairOf(tripleOf(value));
    if (word == "diffusionSourceIsDirectional") attributes.diffusionSourceIsDirectional = truthOf(value);
}

} // namespace wrn::content::lighting_detail
