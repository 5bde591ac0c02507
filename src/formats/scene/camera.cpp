/*
 * Reads camera texts line by line into Config records and answers queries about a camera at a
 * given distance. parse splits each line into words and parenthesised lists; a "camera" line opens
 * a record, and applyLine adds later lines to the newest one. Lists are spread over the zoom
 * levels by position, one field at a time. The queries locate the distance among those levels and
 * rely on their distances decreasing, which parsing does not check or sort.
 */
#include "formats/scene/camera.h"

#include "formats/hash.h"
#include "formats/leading_number.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace wrn::camera {
namespace {

bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

struct Token {
    std::string text;           // a list's text between its parentheses
    bool list = false;          // began with "("
    std::vector<float> numbers; // a list's numbers
};

// The floats of a list, read as stream extraction reads them and stopping at the first that is not one.
std::vector<float> listNumbers(const std::string& text) {
    std::istringstream in(text);
    // The classic locale fixes the decimal point as a dot whatever the program's global locale is.
    in.imbue(std::locale::classic());
    std::vector<float> numbers;
    for (float value; in >> value;)
        numbers.push_back(value);
    return numbers;
}

std::vector<Token> tokensOf(std::string_view line) {
    // A '#' cuts the line wherever it stands, even inside quotes or a list.
    line = line.substr(0, line.find('#'));
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && isSpace(static_cast<unsigned char>(line[at])))
            ++at;
        if (at == line.size()) return tokens;
        Token token;
        if (line[at] == '(') {
            std::size_t close = line.find(')', at + 1);
            // A list ends at the first ")", so lists do not nest. One left open takes the rest of
            // the line.
            std::size_t end = close == std::string_view::npos ? line.size() : close;
            token.list = true;
            token.text = std::string(line.substr(at + 1, end - at - 1));
            token.numbers = listNumbers(token.text);
            at = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            std::size_t end = at;
            // An opening parenthesis ends a word without a space, so "fov(45 50)" gives a word and
            // a list.
            while (end < line.size() && !isSpace(static_cast<unsigned char>(line[end])) && line[end] != '(')
                ++end;
            token.text = std::string(line.substr(at, end - at));
            // Quotes go only when both are in the same word. Spaces split words even between
            // quotes, so a quoted name with a space becomes two tokens that keep their quote
            // marks.
            if (token.text.size() >= 2 && token.text.front() == '"' && token.text.back() == '"')
                token.text = token.text.substr(1, token.text.size() - 2);
            at = end;
        }
        tokens.push_back(std::move(token));
    }
}

using LevelField = float ZoomLevel::*;

void fillLevels(Config& config, LevelField field, const std::vector<float>& numbers) {
    // The levels grow to the longest list seen and never shrink, so the lines of a camera may come
    // in any order. With three distances and two fov values, the third level keeps its fov as it
    // was, 0 by default.
    if (config.zoomLevels.size() < numbers.size()) config.zoomLevels.resize(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        config.zoomLevels[i].*field = numbers[i];
}

// Positions count from 1 and include both ends, so 2 to 3 means tokens[1] and tokens[2]. False
// when the line is too short or one of them is a list.
bool wordsAt(const std::vector<Token>& tokens, std::size_t from, std::size_t to) {
    if (tokens.size() < to) return false;
    for (std::size_t item = from; item <= to; ++item)
        if (tokens[item - 1].list) return false;
    return true;
}

void applyClip(Config& config, const std::vector<Token>& tokens, const std::vector<const Token*>& lists) {
    // Two lists set the clips of each level, while two plain words such as "clip 0.1 500" set the
    // pair for the whole camera. A line with a single list falls to the second form, which needs
    // words in both places.
    if (lists.size() >= 2) {
        fillLevels(config, &ZoomLevel::nearClip, lists[0]->numbers);
        fillLevels(config, &ZoomLevel::farClip, lists[1]->numbers);
    } else if (wordsAt(tokens, 2, 3)) {
        float nearClip = detail::strtofC(tokens[1].text);
        float farClip = detail::strtofC(tokens[2].text);
        if (std::isfinite(nearClip) && std::isfinite(farClip)) config.clip = std::pair{nearClip, farClip};
    }
}

void applyParam(Config& config, const std::vector<Token>& tokens) {
    if (!wordsAt(tokens, 2, 3)) return;
    std::string key = hash::lowered(tokens[1].text);
    float value = detail::strtofC(tokens[2].text);
    if (!std::isfinite(value) || std::fabs(value) > 1'000'000.0f) return;
    // The limit stops new keys only; a key already present can still be given a new value when the
    // map is full.
    if (config.params.size() < kMaxParams || config.params.contains(key)) config.params[key] = value;
}

void applyConstraint(Config& config, const std::vector<Token>& tokens) {
    if (!wordsAt(tokens, 2, 5)) return;
    std::array<float, 4> values{};
    for (std::size_t i = 0; i < 4; ++i) {
        values[i] = detail::strtofC(tokens[i + 1].text);
        // Written as a negation so that NaN is refused too. The values are gathered aside, so one
        // bad number leaves an earlier constraint untouched.
        if (!(values[i] >= 0.0f && values[i] <= 0.5f)) return;
    }
    config.constraint = values;
}

// Needs at least one token, the first of them a word, which parse checks before calling. The list
// pointers refer into tokens and are used only during this call.
void applyLine(Config& config, const std::vector<Token>& tokens) {
    std::vector<const Token*> lists;
    for (const Token& token : tokens)
        if (token.list) lists.push_back(&token);
    const std::string& keyword = tokens[0].text;
    if (keyword == "zoom") {
        if (tokens.size() < 2 || lists.empty()) return;
        config.zoomNumber = detail::atoiC(tokens[1].text);
        // The order of this table is the order of the lists on a "zoom" line. Fewer lists leave
        // the remaining fields alone, and lists past the sixth are ignored.
        static constexpr LevelField kFields[] = {&ZoomLevel::distance, &ZoomLevel::fov,    &ZoomLevel::nearClip,
                                                 &ZoomLevel::farClip,  &ZoomLevel::pitch0, &ZoomLevel::pitch1};
        for (std::size_t k = 0; k < lists.size() && k < std::size(kFields); ++k)
            fillLevels(config, kFields[k], lists[k]->numbers);
    } else if (keyword == "fov") {
        if (!lists.empty()) fillLevels(config, &ZoomLevel::fov, lists[0]->numbers);
    } else if (keyword == "clip") {
        applyClip(config, tokens, lists);
    } else if (keyword == "pitch") {
        if (lists.size() < 2) return;
        fillLevels(config, &ZoomLevel::pitch0, lists[0]->numbers);
        fillLevels(config, &ZoomLevel::pitch1, lists[1]->numbers);
    } else if (keyword == "setparam") {
        applyParam(config, tokens);
    } else if (keyword == "constrain") {
        applyConstraint(config, tokens);
    } else if (keyword == "orientation") {
        if (tokens.size() < 2 || lists.empty()) return;
        config.orientationNumber = detail::atoiC(tokens[1].text);
        config.orientationValues = lists[0]->numbers;
    }
}

// The two levels a distance lies between, and how far it is from the first to the second.
struct Blend {
    std::size_t above = 0;
    std::size_t below = 0;
    float fraction = 0;
};

std::size_t firstLevelAtOrBelow(const std::vector<ZoomLevel>& levels, float distance) {
    std::size_t i = 0;
    // Returns the number of levels when the distance lies below them all. A NaN distance also runs
    // to the end, because the comparison is negated.
    while (i < levels.size() && !(levels[i].distance <= distance))
        ++i;
    return i;
}

// The levels must not be empty, or the size minus one would wrap; callers check this. With levels
// at 100, 50 and 20, distance 60 lies between the first two with fraction (100 - 60) / 50 = 0.8.
Blend blendAt(const std::vector<ZoomLevel>& levels, float distance) {
    std::size_t i = firstLevelAtOrBelow(levels, distance);
    Blend blend;
    blend.above = i == 0 ? 0 : i - 1;
    // Beyond the first level the pair is still 0 and 1, and the clamp holds the fraction at 0.
    // Beyond the last, or with a single level, both indexes meet, the span is 0 and the fraction
    // stays 0.
    blend.below = std::min(levels.size() - 1, std::max<std::size_t>(i, 1));
    float span = levels[blend.above].distance - levels[blend.below].distance;
    if (span != 0) blend.fraction = std::clamp((levels[blend.above].distance - distance) / span, 0.0f, 1.0f);
    return blend;
}

float interpolated(const Config& config, float distance, LevelField field) {
    if (config.zoomLevels.empty()) return 0;
    Blend blend = blendAt(config.zoomLevels, distance);
    float from = config.zoomLevels[blend.above].*field;
    float to = config.zoomLevels[blend.below].*field;
    return from + (to - from) * blend.fraction;
}

} // namespace

std::vector<Config> parse(std::string_view text) {
    std::vector<Config> cameras;
    for (std::size_t start = 0; start < text.size();) {
        // The minimum turns a missing final newline into the end of the text. A carriage return
        // before the newline counts as white space in tokensOf.
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::vector<Token> tokens = tokensOf(text.substr(start, end - start));
        start = end + 1;
        if (tokens.empty() || tokens[0].list) continue;
        if (tokens[0].text == "camera") {
            // A "camera" line without both names opens no record, so the lines after it still go
            // to the camera before.
            if (tokens.size() < 3) continue;
            Config config;
            config.name = tokens[1].text;
            config.secondName = tokens[2].text;
            cameras.push_back(std::move(config));
        } else if (!cameras.empty()) {
            applyLine(cameras.back(), tokens);
        }
    }
    return cameras;
}

float pitchAt(const Config& config, float distance, float mix) {
    float pitch0 = interpolated(config, distance, &ZoomLevel::pitch0);
    float pitch1 = interpolated(config, distance, &ZoomLevel::pitch1);
    // The mix is not clamped, so values outside 0 to 1 extrapolate.
    return pitch0 + (pitch1 - pitch0) * mix;
}

float fovAt(const Config& config, float distance) { return interpolated(config, distance, &ZoomLevel::fov); }

float nearClipAt(const Config& config, float distance) { return interpolated(config, distance, &ZoomLevel::nearClip); }

float effectDetailAt(const Config& config, float distance) {
    // A blend needs two levels; with fewer the answer is fixed at 1.
    if (config.zoomLevels.size() < 2) return 1;
    Blend blend = blendAt(config.zoomLevels, distance);
    // With levels at 100, 50 and 20, distance 60 gives 0 + 0.8 + 1 = 1.8, and any distance of 20
    // or less gives 3.
    return static_cast<float>(blend.above) + blend.fraction + 1;
}

std::int32_t zoomLevelAt(const Config& config, float distance) {
    std::size_t i = firstLevelAtOrBelow(config.zoomLevels, distance);
    if (i < config.zoomLevels.size()) return static_cast<std::int32_t>(i);
    // Below the last level the last index is returned, and with no levels 0 - 1 gives -1. The cast
    // comes before the subtraction so that it is done on a signed number.
    return static_cast<std::int32_t>(config.zoomLevels.size()) - 1;
}

} // namespace wrn::camera
