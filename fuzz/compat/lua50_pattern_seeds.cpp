#include "seed_sink.h"

#include <string>

namespace {

// The call selector, the subject's length, the subject, then the pattern.
std::string patternInput(char call, const std::string& subject, const std::string& pattern) {
    return std::string(1, call) + static_cast<char>(subject.size()) + subject + pattern;
}

} // namespace

// One input per pattern feature: classes, sets, quantifiers, anchors, captures, back references and balances.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("classes", patternInput(0, "key = value 42", "(%a+)%s*=%s*(%w+)"));
    seeds.add("sets", patternInput(1, "x-]ab^", "[%a-%]^]+"));
    seeds.add("quantifiers", patternInput(2, "aaab", "a-b?a*.+"));
    seeds.add("anchors", patternInput(0, "  trim  ", "^%s*(.-)%s*$"));
    seeds.add("positions", patternInput(3, "hello", "()ll()"));
    seeds.add("backreference", patternInput(2, "say 'hi' ok", "([\"'])(.-)%1"));
    seeds.add("balance", patternInput(4, "f(a(b)c)d", "%b()"));
    seeds.add("deep", patternInput(0, std::string(200, 'a'), std::string(120, 'a') + "?"));
}
