#include "app/neighborhood_ui/lot_cards_input.h"
#include "app/neighborhood_ui/neighborhood_ui.h"

#include "formats/package/package_writer.h"
#include "fuzz_target.h"

#include <set>
#include <sstream>
#include <string>

// The records step and the cards step over a package made from the input's records, in a folder that holds
// nothing else: never a crash, and every card belongs to a lot description of the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace lotcards = wrn::fuzz::lotcards;
    std::ostringstream stream;
    wrn::dbpf::PackageWriter writer(stream);
    std::set<std::uint32_t> lots;
    for (const lotcards::Record& record : lotcards::records(wrn::fuzz::bytesOf(data, size))) {
        writer.add({record.type, 0xFFFFFFFF, record.instance, 0}, record.bytes, wrn::dbpf::Compression::None,
                   std::uint32_t(record.bytes.size()));
        if (record.type == lotcards::kTypes[0]) lots.insert(record.instance);
    }
    writer.finish(0);
    const std::string text = stream.str();
    wrn::dbpf::Package package(std::vector<std::uint8_t>(text.begin(), text.end()));
    const app::NeighborhoodUi::Cards cards =
        app::neighborhood_ui_detail::cardsFromPackage(package, "/nonexistent/wrenhold-fuzz/N001");
    for (const auto& [lot, card] : cards) {
        wrn::fuzz::require(lots.contains(lot), "a card of no lot description");
        wrn::fuzz::require(card.apartments <= 4, "more than four apartments");
    }
    return 0;
}
