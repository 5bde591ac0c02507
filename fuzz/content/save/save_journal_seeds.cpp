#include "content/save/save_journal.h"
#include "seed_sink.h"

// Journals written by the save's own writer: finished, stopped part way and cut short, with and without the
// written packages' identities, and a line of the older form.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace content;
    const path neighborhoods = "/fuzz/save/Neighborhoods";
    std::vector<JournalEntry> entries = {
        {SaveTarget::replace, neighborhoods / "N001" / "N001_Neighborhood.package",
         PackageIdentity{4096, 0x0123456789abcdef}},
        {SaveTarget::create, neighborhoods / "N001" / "Lots" / "N001_Lot7.package", PackageIdentity{96, 1}},
        {SaveTarget::replace, neighborhoods / "N002" / "Characters" / "N002_User00001.package", std::nullopt},
    };
    std::string text = journalText(entries, neighborhoods);
    seeds.add("stopped-part-way.journal", text);
    seeds.add("finished.journal", text + "done\n");
    seeds.add("done-cut-short.journal", text + "do");
    seeds.add("cut-short.journal", text.substr(0, text.size() / 2));
    seeds.add("empty-finished.journal", journalText({}, neighborhoods) + "done\n");
}
