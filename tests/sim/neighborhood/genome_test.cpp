/*
 * Checks how a map of text properties becomes a genome. Keys 0 to 15 name a gene's dominant
 * allele, and the same number plus 268435456 its recessive one, so 268435457 belongs to gene 1.
 * Other keys are skipped without an error.
 */
#include "sim/neighborhood/genome.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace wrn::sim {
namespace {

using Properties = std::map<std::string, std::string>;

TEST(GenomeFromProperties, readsDominantAndRecessiveKeys) {
    Genome genome = genomeFromProperties(
        {{"1", "A"}, {"268435457", "B"}, {"15", "C"}, {"268435471", "D"}, {"0", "E"}, {"268435456", "F"}});
    EXPECT_EQ(genome, (Genome{{0, {"E", "F"}}, {1, {"A", "B"}}, {15, {"C", "D"}}}));
}

TEST(GenomeFromProperties, makesAGeneOfOneAlleleWithTheOtherEmpty) {
    EXPECT_EQ(genomeFromProperties({{"2", "dark"}}), (Genome{{2, {"dark", ""}}}));
    EXPECT_EQ(genomeFromProperties({{"268435459", "blue"}}), (Genome{{3, {"", "blue"}}}));
}

TEST(GenomeFromProperties, passesOverKeysThatAreNoGeneNumber) {
    // Covers both edges of each range, trailing characters and keys without digits. 4294967297 is
    // 2^32 + 1 and would pass for gene 1 if cut to 32 bits.
    for (const char* key : {"16", "1x", "3 ", "", "abc", "268435455", "268435472", "0x1", "+", " ", "-", "4294967297"})
        EXPECT_TRUE(genomeFromProperties({{key, "value"}}).empty()) << '"' << key << '"';
    // A C string ends at the embedded zero, so only the string's real length shows that the key
    // was not read whole.
    EXPECT_TRUE(genomeFromProperties({{std::string("1\0", 2), "value"}}).empty());
}

TEST(GenomeFromProperties, takesWhatStrtoulReadsWhole) {
    struct Case {
        const char* key;
        std::uint32_t gene;
        bool recessive;
    };
    for (Case c : {Case{" 5", 5, false}, Case{"+5", 5, false}, Case{"\t 7", 7, false}, Case{"007", 7, false},
                   Case{" +268435460", 4, true}}) {
        Genome genome = genomeFromProperties({{c.key, "value"}});
        Gene expected = c.recessive ? Gene{"", "value"} : Gene{"value", ""};
        EXPECT_EQ(genome, (Genome{{c.gene, expected}})) << '"' << c.key << '"';
    }
}

TEST(GenomeFromProperties, aLaterKeyOfTheSameGeneWins) {
    // "007" sorts before "7".
    EXPECT_EQ(genomeFromProperties({{"007", "first"}, {"7", "second"}}), (Genome{{7, {"second", ""}}}));
}

} // namespace
} // namespace wrn::sim
