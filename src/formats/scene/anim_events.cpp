/*
 * Evaluates a curve at a given time and picks typed data out of event texts. Curve::sample finds
 * the pair of keys around the time and blends them with the tangents that parsing has already
 * scaled. The three event functions each test the event's kind first, then search its text, and
 * return nothing when the kind or the value does not fit.
 */
#include "formats/scene/anim.h"

#include <charconv>
#include <limits>
#include <string_view>

// Curve sampling and the event texts the rest of the system acts on.
namespace wrn::anim {
namespace {

// Keeps the division in Curve::sample from meeting a zero or negative interval when two keys share
// a time or run backwards.
constexpr float kShortestInterval = 0.000001f;

bool isBoundary(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ';';
}

bool endsValue(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ';'; }

std::string_view valueFrom(std::string_view text, std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && !endsValue(text[end]))
        ++end;
    return text.substr(start, end - start);
}

// The value of the first `key=` that starts the text or follows white space or ';'; empty when there is none.
std::string keyedValue(std::string_view text, std::string_view key) {
    // A match inside a longer word is passed over and the search resumes one character on. In
    // "myop=a;op=b" the key "op" yields "b".
    for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
        std::size_t after = at + key.size();
        bool starts = at == 0 || isBoundary(text[at - 1]);
        if (starts && after < text.size() && text[after] == '=') return std::string(valueFrom(text, after + 1));
    }
    return {};
}

} // namespace

float Curve::sample(float x) const {
    if (keys.empty()) return 0;
    if (keys.size() == 1 || x <= keys.front().time) return keys.front().value;
    if (x >= keys.back().time) return keys.back().value;
    // The ends bracket x, so halving keeps both indexes inside the list even when times are out of order.
    std::size_t low = 0;
    std::size_t high = keys.size() - 1;
    while (high - low > 1) {
        std::size_t middle = low + (high - low) / 2;
        if (keys[middle].time > x)
            high = middle;
        else
            low = middle;
    }
    const Key& a = keys[high - 1];
    const Key& b = keys[high];
    float span = b.time - a.time;
    if (span < kShortestInterval) span = kShortestInterval;
    float s = (x - a.time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    // The tangents already include the interval length, so they are not multiplied by the span.
    // Halfway, the two values weigh 0.5 each and the tangents 0.125 and -0.125.
    return a.value * (2 * s3 - 3 * s2 + 1) + a.outTangent * (s3 - 2 * s2 + s) + b.value * (3 * s2 - 2 * s3) +
           b.inTangent * (s3 - s2);
}

std::optional<EffectEvent> effectEvent(const Event& event) {
    if (event.kind != kEffectEvent) return std::nullopt;
    EffectEvent effect{keyedValue(event.text, "effectName"), keyedValue(event.text, "boneName"),
                       keyedValue(event.text, "op")};
    if (effect.effectName.empty()) return std::nullopt;
    return effect;
}

std::optional<std::int32_t> rurAzirurEventId(const Event& event) {
    if (event.kind != kRurAzirurEvent) return std::nullopt;
    constexpr std::string_view kKey = "event=";
    std::string_view text = event.text;
    // Unlike keyedValue, this takes the first match anywhere, even inside a longer word.
    std::size_t at = text.find(kKey);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view number = text.substr(at + kKey.size());
    std::int32_t id = 0;
    // Parsing stops at the first character that is not part of the number, so "event=12;x" gives
    // 12. A leading space or plus sign, or a value beyond 32 bits, gives nothing.
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), id);
    if (error != std::errc{}) return std::nullopt;
    return id;
}

std::optional<std::string> soundEventName(const Event& event) {
    if (event.kind != kSoundEvent) return std::nullopt;
    constexpr std::string_view kKey = "sound_name=";
    std::string_view text = event.text;
    std::size_t at = text.find(kKey);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view name = valueFrom(text, at + kKey.size());
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

} // namespace wrn::anim
