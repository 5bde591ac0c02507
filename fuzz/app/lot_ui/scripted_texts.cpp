#include "app/lot_ui/scripted_texts.h"

#include "fuzz_target.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// The input stands for a build-script item's text table and its tip table: an item index and a tip index (each four
// bytes, little-endian), then the table's texts, each ended by a zero byte, and after a byte 1 the tip table's. The
// three-texts rule must take the item's own texts or leave it out, and read every price as a clamped decimal number.
namespace {

std::int32_t int32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
        value |= static_cast<std::uint32_t>(bytes[at + k]) << (8 * k);
    return static_cast<std::int32_t>(value);
}

// What the C library reads of the text, clamped to 32 bits.
std::int32_t referencePrice(const std::string& text) {
    const long long read = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(read, INT_MIN, INT_MAX));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    const std::int32_t index = int32At(bytes, 0);
    const std::int32_t tip = int32At(bytes, 4);
    std::vector<std::string> table;
    std::vector<std::string> tips;
    std::vector<std::string>* filling = &table;
    std::string text;
    for (std::size_t at = 8; at < bytes.size(); ++at) {
        if (bytes[at] == 0) {
            filling->push_back(std::exchange(text, {}));
        } else if (bytes[at] == 1 && filling == &table) {
            filling = &tips;
        } else {
            text.push_back(static_cast<char>(bytes[at]));
        }
    }
    for (const std::string& each : table)
        wrn::fuzz::require(app::textPrice(each) == referencePrice(each), "a price reads as the clamped number");
    const std::optional<app::ItemTexts> texts = app::threeTexts(table, index, tips, tip);
    const bool whole = index >= 0 && 3 * static_cast<std::size_t>(index) + 2 < table.size();
    wrn::fuzz::require(texts.has_value() == whole, "an item is left out exactly when its texts are missing");
    if (!texts) return 0;
    const std::size_t first = 3 * static_cast<std::size_t>(index);
    wrn::fuzz::require(texts->name == table[first + 1], "the name is the item's second text");
    wrn::fuzz::require(texts->description.starts_with(table[first + 2]), "the description is the item's third text");
    wrn::fuzz::require(texts->price == app::indexedPrice(table, index), "both reads give one price");
    return 0;
}
