/*
 * Expands $-tokens by running the whole text through kTokens, one name after another. expandTokens
 * finds an occurrence, reads up to two numbers behind it, and expandToken passes them to the
 * handler of that name in kHandlers. A handler that returns no value leaves the token standing as
 * written, while an empty string removes it; some handlers also choose the picture to show.
 * PutAside keeps the unfilled tokens out of the search and must hear of every change to the text
 * before it happens, or after it in the case of a cut. The methods at the end also supply the
 * number format, the effective stack object and an object's picture.
 */
#include "sim/primitives/dialogs/text_tokens.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diag/log.h"
#include "formats/hash.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/dialogs/object_names.h"
#include "sim/vm/vm.h"

// The $-tokens of the texts behaviour shows. Tokens are searched in table order, each only after every token above
// it, so longer names that start like shorter ones stand above them; tokens the engine doesn't fill yet are put
// aside behind a 0x01 byte while the rest are searched, so that no shorter name matches inside them.
namespace wrn::sim::vm_detail {

namespace {

using TokenPicture = Execution::TokenPicture;

// A name marked filled also needs an entry in kHandlers with the same spelling; without one the
// token stays in the text.
struct TableEntry {
    std::string_view name;
    bool filled;
};

// $NeighborLocal has to stand above $Neighbor: searched the other way round, the shorter name
// would match first and leave "Local" behind in the text. As every name starts with "$", only
// names sharing a beginning can collide.
constexpr std::array<TableEntry, 50> kTokens = {{
    {"$TokenPersonalCountedLocalName", false},
    {"$TokenPersonalSingularLocalName", false},
    {"$TokenFamilyCountedLocalName", false},
    {"$TokenFamilySingularLocalName", false},
    {"$TokenPersonalCountedLocalDesc", false},
    {"$TokenPersonalSingularLocalDesc", false},
    {"$TokenFamilyCountedLocalDesc", false},
    {"$TokenFamilySingularLocalDesc", false},
    {"$FamilyAssets", false},
    {"$Family", false},
    {"$LastName", true},
    {"$NeighborLocal", true},
    {"$NeighborhoodLocal", false},
    {"$PrimaryNeighborhood", false},
    {"$Neighbor", true},
    {"$Me", true},
    {"$Object", true},
    {"$Local", true},
    {"$Money", true},
    {"$Cash", true},
    {"$TimeLocal", true},
    {"$Attrib", true},
    {"$NameAttrib", true},
    {"$NameLocal", true},
    {"$NameParam", true},
    {"$FullNameLocal", true},
    {"$FullName", true},
    {"$TokenNameLocal", false},
    {"$LotNameLocalByLotId", false},
    {"$LotNameLocal", false},
    {"$CatalogLocal", false},
    {"$DayLocal", true},
    {"$DayFlags", true},
    {"$JobTitle", true},
    {"$PrivateString", true},
    {"$BehaviorString", true},
    {"$AspirationString", true},
    {"$SemiGlobalString", true},
    {"$GlobalString", true},
    {"$SkillName", true},
    {"$WordPoints", true},
    {"$WantDescriptionLocal", false},
    {"$FearDescriptionLocal", false},
    {"$WantHelpTextLocal", false},
    {"$FearHelpTextLocal", false},
    {"$GroupName", false},
    {"$PropertyPrivateString", false},
    {"$PropertySemiGlobalString", false},
    {"$PropertyGlobalString", false},
    {"$GUIDCatalogNameLocal", true},
}};

// Tokens left standing count as well. Once the number is reached, the remaining tokens stay as
// written.
constexpr std::size_t kMostTokens = 256; // occurrences handled in one text, over all tokens
// Keeps the arithmetic in range: 99999 * 10 + 9 still fits an int before it is capped again.
constexpr int kMostNumber = 99999;       // a token's number stops growing here
constexpr char kPutAside = '\x01';
constexpr std::size_t kPictureWords = 10;  // a shorter definition has no picture
constexpr std::size_t kOwnGuidWords = 11;  // a shorter one that names no neighbor has none either
constexpr std::size_t kLeadGuidWords = 15; // a lead's definition must hold its GUID
constexpr std::uint16_t kDayNames = 153;   // of the aspiration group; entry 0 names the day of bit 6
constexpr std::uint16_t kSkillNames = 203; // of the aspiration group
constexpr std::uint16_t kWordPoints = 204; // of the word-points group
constexpr std::uint16_t kJobTitles = 147;  // of the job object's group
constexpr int kDayFlagBits = 7;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A token's two numbers (-1 when absent) and the end of its extent in the text.
struct TokenNumbers {
    int a = -1;
    int b = -1;
    std::size_t end = 0;
};

// ":" and a run of digits at `at`; a ":" without a digit behind it is no number and stays in the text.
bool readNumber(const std::string& text, std::size_t& at, int& value) {
    // On failure neither at nor value is changed. For "$Local:12" with at on the colon, value
    // becomes 12 and at moves to 9, just behind the last digit.
    if (at + 1 >= text.size() || text[at] != ':' || !isDigit(text[at + 1])) return false;
    value = 0;
    // Digits past the cap are still consumed, so ":123456" gives 99999 and leaves no digit in the
    // text.
    for (++at; at < text.size() && isDigit(text[at]); ++at)
        value = std::min(value * 10 + (text[at] - '0'), kMostNumber);
    return true;
}

TokenNumbers numbersAfter(const std::string& text, std::size_t nameEnd) {
    TokenNumbers numbers;
    numbers.end = nameEnd;
    // The second number is tried only behind a first one, so b is never set without a:
    // "$JobTitle:1:2" gives 1 and 2.
    if (readNumber(text, numbers.end, numbers.a)) readNumber(text, numbers.end, numbers.b);
    return numbers;
}

// Where a text past the limit is cut: at the limit, or back at the start of a UTF-8 sequence it would split.
std::size_t cutPoint(const std::string& text) {
    // The text must be longer than kMostTextBytes, because the byte at the limit itself is read.
    auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
    std::size_t back = 0;
    // Steps back over at most three continuation bytes, as many as a UTF-8 sequence can have. If a
    // three-byte character starts one byte before the limit, back becomes 1 and the cut falls on
    // its first byte.
    while (back < 3 && continues(kMostTextBytes - back))
        ++back;
    // Without a lead byte in front the bytes are no proper sequence, and the text is cut at the
    // limit itself.
    const bool leads = (static_cast<unsigned char>(text[kMostTextBytes - back]) & 0xC0) == 0xC0;
    return back > 0 && leads ? kMostTextBytes - back : kMostTextBytes;
}

// The tokens set aside behind 0x01 bytes while the rest are searched: one entry for every 0x01 byte of the text, in
// text order, so that each token goes back to its own place; a 0x01 byte the text had of its own stands for itself.
class PutAside {
public:
    explicit PutAside(const std::string& text) : entries_(placesIn(text), std::string(1, kPutAside)) {}

    // The extent at `at` is about to give way to `value`, whose own 0x01 bytes stand for themselves.
    void replacing(const std::string& text, std::size_t at, std::string_view value) {
        // Call this before the text is changed, as the position among the entries is counted from
        // the bytes before at. The extent being replaced holds no 0x01 byte, so no entry has to
        // go.
        const auto count = static_cast<std::ptrdiff_t>(placesIn(value));
        entries_.insert(entries_.begin() + placesBefore(text, at), static_cast<std::size_t>(count),
                        std::string(1, kPutAside));
    }
    // The extent at `at` is about to become one 0x01 byte.
    void settingAside(const std::string& text, std::size_t at, std::string token) {
        // Also called before the replacement; the new entry goes behind those of the 0x01 bytes
        // that precede it.
        entries_.insert(entries_.begin() + placesBefore(text, at), std::move(token));
    }
    // Called after the text is shortened. The entries are in text order, so those of the bytes cut
    // off are the last ones.
    void cut(const std::string& text) { entries_.resize(placesIn(text)); }

    void putBack(std::string& text) const {
        std::size_t from = 0;
        for (const std::string& entry : entries_) {
            std::size_t at = text.find(kPutAside, from);
            if (at == std::string::npos) return;
            text.replace(at, 1, entry);
            // The search goes on behind the inserted entry. Otherwise an entry that is itself a
            // 0x01 byte would be found again and take the next token's place.
            from = at + entry.size();
        }
    }

private:
    static std::size_t placesIn(std::string_view text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), kPutAside));
    }
    static std::ptrdiff_t placesBefore(const std::string& text, std::size_t at) {
        return static_cast<std::ptrdiff_t>(placesIn(std::string_view(text).substr(0, at)));
    }

    // Holds as many entries as the text has 0x01 bytes; each change to the text has to keep the
    // two equal.
    std::vector<std::string> entries_;
};

// What one token's handler reads.
struct TokenContext {
    // Made for a single handler call; the references are to the caller's objects.
    Execution& run;
    Frame& frame;
    int a;
    int b;
    TokenPicture& picture;
};

using Handler = std::optional<std::string> (*)(TokenContext&);

std::optional<std::int16_t> valueAt(const std::vector<std::int16_t>& values, int at) {
    // The -1 of an absent number ends here too, so a token that lacks its number stays in the
    // text.
    if (at < 0 || static_cast<std::size_t>(at) >= values.size()) return std::nullopt;
    return values[static_cast<std::size_t>(at)];
}

std::optional<std::int16_t> local(const TokenContext& c, int at) { return valueAt(c.frame.locals, at); }

SimObject* live(const TokenContext& c, std::int16_t id) {
    return c.run.worldOrNull ? c.run.worldOrNull->find(id) : nullptr;
}

SimObject* stackObject(const TokenContext& c) { return live(c, c.run.stackValue(c.frame)); }

// Entry index - 1 of a string table; present only with both numbers, empty below index 1 or when missing.
std::optional<std::string> tableText(CodeSource& code, std::uint32_t group, std::optional<std::int32_t> table,
                                     std::optional<std::int32_t> index) {
    if (!table || !index) return std::nullopt;
    if (*index < 1) return std::string();
    // The table number may come from a local; the cast turns a negative one into a high table
    // number, so -1 asks for table 65535.
    return code.string(group, static_cast<std::uint16_t>(*table), static_cast<std::size_t>(*index - 1)).value_or("");
}

std::optional<std::int32_t> plusOne(std::optional<std::int16_t> value) {
    if (!value) return std::nullopt;
    // Turns a count from 0 into the count from 1 that tableText expects. The sum is 32 bits wide,
    // so 32767 becomes 32768 without wrapping.
    return *value + 1;
}

std::optional<std::string> nameOf(TokenContext& c, std::optional<std::int16_t> id) {
    SimObject* object = id ? live(c, *id) : nullptr;
    // An id without a live object gives no value rather than an empty name, so the token remains
    // visible.
    if (!object) return std::nullopt;
    return c.run.objectName(*object);
}

std::optional<std::string> firstName(TokenContext& c, std::int16_t neighbor) {
    auto names = c.run.neighborNames(neighbor);
    if (!names) return std::nullopt;
    return names->first;
}

std::optional<std::string> fullNameOf(TokenContext& c, std::int16_t neighbor) {
    auto names = c.run.neighborNames(neighbor);
    if (!names) return std::nullopt;
    return fullName(names->first, names->second);
}

std::optional<std::string> pictured(TokenContext& c, std::optional<std::string> text, TokenPicture picture) {
    // The picture changes only when there is a text, and a later call overrides an earlier one.
    // Since tokens are handled in table order, $Object beats $Neighbor and $FullName beats both,
    // wherever they stand in the text.
    if (text) c.picture = picture;
    return text;
}

std::optional<std::string> me(TokenContext& c) {
    // Unlike $Object, this leaves the picture alone.
    if (!c.run.meOrNull) return std::nullopt;
    return c.run.objectName(*c.run.meOrNull);
}

std::optional<std::string> object(TokenContext& c) {
    SimObject* stack = stackObject(c);
    if (!stack) return std::nullopt;
    return pictured(c, c.run.objectName(*stack), c.run.pictureOf(*stack));
}

std::optional<std::string> neighbor(TokenContext& c) {
    std::int16_t id = c.run.stackValue(c.frame);
    return pictured(c, firstName(c, id), TokenPicture{id, 0});
}

std::optional<std::string> fullNameToken(TokenContext& c) {
    std::int16_t id = c.run.stackValue(c.frame);
    return pictured(c, fullNameOf(c, id), TokenPicture{id, 0});
}

std::optional<std::string> lastName(TokenContext& c) {
    auto names = c.run.neighborNames(c.run.stackValue(c.frame));
    if (!names) return std::nullopt;
    return names->second;
}

std::optional<std::string> neighborLocal(TokenContext& c) {
    std::optional<std::int16_t> id = local(c, c.a);
    if (!id) return std::nullopt;
    return firstName(c, *id);
}

std::optional<std::string> fullNameLocal(TokenContext& c) {
    std::optional<std::int16_t> id = local(c, c.a);
    std::optional<std::string> name = id ? fullNameOf(c, *id) : std::nullopt;
    // With no such local, or no neighbor under its id, the stack object's neighbor is named
    // instead.
    return name ? name : fullNameOf(c, c.run.stackValue(c.frame));
}

std::optional<std::int16_t> stackAttribute(TokenContext& c, int at) {
    SimObject* stack = stackObject(c);
    if (!stack) return std::nullopt;
    return valueAt(stack->attributes, at);
}

// These three differ only in where the object id comes from: the frame's locals, its parameters or
// the stack object's attributes.
std::optional<std::string> nameLocal(TokenContext& c) { return nameOf(c, local(c, c.a)); }
std::optional<std::string> nameParam(TokenContext& c) { return nameOf(c, valueAt(c.frame.params, c.a)); }
std::optional<std::string> nameAttrib(TokenContext& c) { return nameOf(c, stackAttribute(c, c.a)); }

std::optional<std::string> groupedValue(std::optional<std::int64_t> value) {
    if (!value) return std::nullopt;
    return grouped(*value);
}

std::optional<std::string> localToken(TokenContext& c) { return groupedValue(local(c, c.a)); }
std::optional<std::string> attrib(TokenContext& c) { return groupedValue(stackAttribute(c, c.a)); }

std::optional<std::string> cash(TokenContext& c) {
    std::optional<std::int16_t> low = local(c, c.a), high = local(c, c.a + 1);
    if (!low || !high) return std::nullopt;
    // The amount is spread over two neighboring locals, the second counting ten thousands: 2345
    // and 1 give "12,345".
    return grouped(std::int64_t{*low} + 10000 * std::int64_t{*high});
}

std::optional<std::string> money(TokenContext& c) {
    std::optional<std::int16_t> amount = local(c, c.a), times = local(c, c.a + 1);
    if (!amount || !times) return std::nullopt;
    // A factor of 0 counts as 1, so the amount is shown as it is and not as nothing; 500 with a
    // factor of 3 gives "1,500". The 64-bit factor keeps the product of two 16-bit values in
    // range.
    const std::int64_t factor = *times == 0 || *times == 1 ? 1 : *times;
    return grouped(*amount * factor);
}

std::optional<std::string> timeLocal(TokenContext& c) {
    std::optional<std::int16_t> hour = local(c, c.a);
    if (!hour || *hour < 0 || *hour > 23) return std::nullopt;
    // Hours 0 and 12 are both shown as 12: 0 gives "12:00 am", 12 gives "12:00 pm" and 15 gives
    // "3:00 pm".
    const int shown = *hour % 12 == 0 ? 12 : *hour % 12;
    return std::to_string(shown) + ":00 " + (*hour < 12 ? "am" : "pm");
}

std::optional<std::string> dayLocal(TokenContext& c) {
    // A local of 0 reads entry 0 of the day names, the one dayFlags uses for bit 6.
    return tableText(c.run.code, kAspirationTextGroup, kDayNames, plusOne(local(c, c.a)));
}

std::optional<std::string> dayFlags(TokenContext& c) {
    std::optional<std::int16_t> flags = local(c, c.a);
    if (!flags) return std::nullopt;
    std::string days;
    for (int bit = 0; bit < kDayFlagBits; ++bit) {
        if (!(*flags & (1 << bit))) continue;
        // Bits 0 to 5 take indexes 2 to 7 and bit 6 wraps to index 1. Flags 0x41 therefore list
        // entry 1 and then entry 0, with a comma between.
        const int index = bit == kDayFlagBits - 1 ? 1 : bit + 2;
        if (!days.empty()) days += ", ";
        // The dereference is sound because table and index are both given, and tableText then
        // returns a string even for a missing entry.
        days += *tableText(c.run.code, kAspirationTextGroup, kDayNames, index);
    }
    // Flags with none of the seven bits set give an empty string, which removes the token.
    return days;
}

std::optional<std::string> skillName(TokenContext& c) {
    std::optional<std::int16_t> skill = local(c, c.a);
    // tableText would answer an empty string below 1; returning here keeps the token in the text
    // instead.
    if (!skill || *skill < 1) return std::nullopt;
    return tableText(c.run.code, kAspirationTextGroup, kSkillNames, *skill);
}

std::optional<std::string> wordPoints(TokenContext& c) {
    std::optional<std::int16_t> points = local(c, c.a);
    if (!points) return std::nullopt;
    // Picks the wording for a count: index 1 for exactly 1, index 3 above 4, and index 2 for
    // everything else, 0 and negative numbers included. The number itself isn't part of the
    // result.
    const int index = *points == 1 ? 1 : *points > 4 ? 3 : 2;
    return tableText(c.run.code, kWordPointsTextGroup, kWordPoints, index);
}

std::optional<std::string> jobTitle(TokenContext& c) {
    std::optional<std::int16_t> title = local(c, c.a), job = local(c, c.b);
    // The local chosen by the second number is the id of a live object, whose group holds the
    // title table. Both locals must exist before it is looked up.
    SimObject* holder = title && job ? live(c, *job) : nullptr;
    if (!holder) return std::nullopt;
    return tableText(c.run.code, holder->group, kJobTitles, plusOne(title));
}

std::optional<std::string> stringOf(TokenContext& c, std::uint32_t group) {
    // The first number chooses the local that holds the table, the second the local that holds the
    // index, which already counts from 1.
    return tableText(c.run.code, group, local(c, c.a), local(c, c.b));
}

std::optional<std::string> globalString(TokenContext& c) { return stringOf(c, kGlobalGroup); }
std::optional<std::string> behaviorString(TokenContext& c) { return stringOf(c, kBehaviorTextGroup); }
std::optional<std::string> aspirationString(TokenContext& c) { return stringOf(c, kAspirationTextGroup); }

std::optional<std::string> privateString(TokenContext& c) {
    SimObject* stack = stackObject(c);
    // Without a group to read from, the token is removed; with one, a missing local still leaves
    // it standing.
    if (!stack || stack->group == 0) return std::string();
    return stringOf(c, stack->group);
}

std::optional<std::string> semiGlobalString(TokenContext& c) {
    SimObject* stack = stackObject(c);
    const std::uint32_t group = stack ? c.run.code.semiGlobalGroup(stack->group) : 0;
    // Covers both a missing stack object and a group that has no semi-global one.
    if (group == 0) return std::string();
    return stringOf(c, group);
}

std::optional<std::string> catalogNameLocal(TokenContext& c) {
    std::optional<std::int16_t> low = local(c, c.a), high = local(c, c.b);
    if (!low || !high) return std::nullopt;
    // Joined as unsigned halves, like the GUID pairs of the type picker, so that a negative low
    // local doesn't fill the high half with ones.
    const std::uint32_t guid = static_cast<std::uint16_t>(*low) | std::uint32_t{static_cast<std::uint16_t>(*high)}
                                                                      << 16;
    // catalogName gives an empty string for an unknown type, so this check is what keeps such a
    // token in the text.
    if (!c.run.code.objectType(guid)) return std::nullopt;
    return c.run.catalogName(guid);
}

struct FilledToken {
    std::string_view name;
    Handler handler;
};

// Looked up by the exact name from kTokens, so the order here doesn't matter, unlike there.
constexpr std::array<FilledToken, 26> kHandlers = {{
    {"$LastName", lastName},
    {"$NeighborLocal", neighborLocal},
    {"$Neighbor", neighbor},
    {"$Me", me},
    {"$Object", object},
    {"$Local", localToken},
    {"$Money", money},
    {"$Cash", cash},
    {"$TimeLocal", timeLocal},
    {"$Attrib", attrib},
    {"$NameAttrib", nameAttrib},
    {"$NameLocal", nameLocal},
    {"$NameParam", nameParam},
    {"$FullNameLocal", fullNameLocal},
    {"$FullName", fullNameToken},
    {"$DayLocal", dayLocal},
    {"$DayFlags", dayFlags},
    {"$JobTitle", jobTitle},
    {"$PrivateString", privateString},
    {"$BehaviorString", behaviorString},
    {"$AspirationString", aspirationString},
    {"$SemiGlobalString", semiGlobalString},
    {"$GlobalString", globalString},
    {"$SkillName", skillName},
    {"$WordPoints", wordPoints},
    {"$GUIDCatalogNameLocal", catalogNameLocal},
}};

} // namespace

std::string grouped(std::int64_t value) {
    // The magnitude in unsigned arithmetic, so that the lowest value has one too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string text = value < 0 ? "-" : "";
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // A comma goes before a digit when the digits still to come, itself included, are a
        // multiple of three: 1234567 gets them before 2 and 5.
        if (at > 0 && (digits.size() - at) % 3 == 0) text += ',';
        text += digits[at];
    }
    return text;
}

std::int16_t Execution::stackValue(const Frame& frame) const {
    // The top frame of the thread decides; the stack object of the frame passed in counts only
    // when the thread has no frames.
    return thread.frames.empty() ? frame.stackObject : thread.frames.back().stackObject;
}

std::string Execution::expandTokens(std::string text, Frame& frame, TokenPicture& picture) {
    std::size_t handled = 0;
    // Created before anything is replaced, so that 0x01 bytes already in the text have their
    // entries.
    PutAside putAside(text);
    for (const TableEntry& token : kTokens) {
        const std::string name = hash::lowered(token.name);
        // The search runs on a lowered copy, which makes names match in any case. Its offsets are
        // used on text itself, so lowering must keep every byte at its place.
        std::string lower = hash::lowered(text);
        // The search resumes one byte behind the start of the last match, so inserted text is
        // searched as well, and its tokens with names further down the table are expanded in their
        // turn. The cap on handled ends the loop for a value that keeps bringing its own name
        // back.
        for (std::size_t at = lower.find(name); at != std::string::npos && handled < kMostTokens;
             at = lower.find(name, at + 1)) {
            const TokenNumbers numbers = numbersAfter(text, at + name.size());
            const std::size_t length = numbers.end - at;
            if (!token.filled) {
                WRN_WARN_ONCE("text notification: the " + std::string(token.name) + " token isn't filled in yet");
                // Must come before the replacement, which destroys both the token's text and the
                // offset that places its entry.
                putAside.settingAside(text, at, text.substr(at, length));
                text.replace(at, length, 1, kPutAside);
            } else if (std::optional<std::string> value =
                           expandToken(token.name, numbers.a, numbers.b, frame, picture)) {
                putAside.replacing(text, at, *value);
                text.replace(at, length, *value);
                if (text.size() > kMostTextBytes) {
                    WRN_WARN_ONCE("text notification: a text grew past 4 KB and was cut there");
                    // After the cut at may lie beyond the end of the text; find then reports no
                    // match and the loop ends.
                    text.resize(cutPoint(text));
                    putAside.cut(text);
                }
            }
            ++handled;
            // Any replacement shifts the offsets, so the lowered copy is made anew before the next
            // search.
            lower = hash::lowered(text);
        }
    }
    // Waits until all names have been searched, as the restored tokens could otherwise match a
    // shorter name.
    putAside.putBack(text);
    return text;
}

std::optional<std::string> Execution::expandToken(std::string_view name, int a, int b, Frame& frame,
                                                  TokenPicture& picture) {
    for (const FilledToken& token : kHandlers)
        if (token.name == name) {
            TokenContext context{*this, frame, a, b, picture};
            return token.handler(context);
        }
    // Reached for a name marked filled that has no handler; the caller leaves such a token
    // standing.
    return std::nullopt;
}

Execution::TokenPicture Execution::pictureOf(const SimObject& object) {
    const std::vector<std::uint16_t>& words = object.definition.words;
    if (words.size() < kPictureWords) return {};
    const std::uint32_t guid = guidOf(object);
    // A person is shown as the neighbor with the same GUID. Id 0 is skipped because it stands for
    // no neighbor in a picture, and someone without a match goes on to the object's picture below.
    if (isPerson(object) && worldOrNull && worldOrNull->neighborhood)
        for (const auto& [id, record] : worldOrNull->neighborhood->neighbors)
            if (id != 0 && record.guid == guid) return {id, 0};
    if (words.size() < kOwnGuidWords) return {};
    // An object of a single tile is shown by its own GUID.
    if (!isMultiTile(object.definition)) return {0, guid};
    const ObjectType* type = code.objectType(guid);
    const ObjectType* lead = type ? code.multiTileMaster(*type) : nullptr;
    // Without a known type or lead, a tile of a larger object falls back to its own GUID.
    if (!lead) return {0, guid};
    if (lead->definition.words.size() < kLeadGuidWords) return {};
    return {0, guidOf(*lead)};
}

} // namespace wrn::sim::vm_detail
