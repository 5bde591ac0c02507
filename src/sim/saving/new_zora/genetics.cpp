/*
 * Builds a child's genome by walking the gene numbers upwards, drawing an allele from each parent
 * and handing the pair to the rule for that gene: dominance, skin, or a plain coin for the order.
 * Face regions follow once the loop is done. The rules share one random generator, so adding,
 * removing or moving a draw changes the results of those after it. Skin and face write their genes
 * into the child themselves.
 */
#include "sim/saving/new_zora/genetics.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace wrn::sim {

namespace genetics {

namespace {

constexpr std::uint32_t kHairGene = 1;
constexpr std::uint32_t kPassedSkinGene = 2;
constexpr std::uint32_t kEyeGene = 3;
constexpr std::uint32_t kFaceGene = 5;
constexpr std::uint32_t kShownSkinGene = 6;
constexpr std::uint32_t kSecondParentsRegionChance = 0xAB851EB9; // about 67 in 100

// Uses the top bit of the draw: 0x80000000 gives true, 0x7FFFFFFF false.
bool coin(SimRandom& random) { return (random.next() >> 31) != 0; }

// A set coin takes the recessive allele.
const std::string& alleleByCoin(const Gene& gene, SimRandom& random) {
    return coin(random) ? gene.recessive : gene.dominant;
}

Gene orderedByCoin(const std::string& a, const std::string& b, SimRandom& random) {
    return coin(random) ? Gene{b, a} : Gene{a, b};
}

bool equalIgnoringAsciiCase(std::string_view left, std::string_view right) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [&](char l, char r) { return lower(l) == lower(r); });
}

// Pure means that the parent's two alleles are the same text, apart from ASCII case, and the
// chosen tone has value 0.
bool isPure(const Gene& shown, const content::GeneticColour& chosen) {
    return equalIgnoringAsciiCase(shown.dominant, shown.recessive) && chosen.genetic == 0;
}

// A tone picked among the catalog's tones from the smaller to the larger of the two values, in catalog order.
const content::GeneticColour& toneBetween(float a, float b, const std::vector<content::GeneticColour>& skinTones,
                                          SimRandom& random) {
    // Sorting the ends lets the parents come in either order. Both values must belong to tones in
    // skinTones, since those tones then qualify themselves and the list to pick from can't be
    // empty. With tones 0.1, 0.2, 0.4 and 0.6, the ends 0.6 and 0.2 leave three candidates.
    float low = std::min(a, b);
    float high = std::max(a, b);
    std::vector<const content::GeneticColour*> between;
    for (const content::GeneticColour& tone : skinTones)
        if (tone.genetic >= low && tone.genetic <= high) between.push_back(&tone);
    return *between[random.below(static_cast<std::uint32_t>(between.size()))];
}

} // namespace

Gene geneOf(const Genome& genome, std::uint32_t n) {
    auto found = genome.find(n);
    return found == genome.end() ? Gene{} : found->second;
}

Gene byDominance(const std::string& a, const std::string& b, const std::vector<content::GeneticColour>& colours,
                 SimRandom& random) {
    const content::GeneticColour* colourA = content::findColour(colours, a);
    const content::GeneticColour* colourB = content::findColour(colours, b);
    // Two known colours of different value settle the order without a draw: 0.7 for a and 0.3 for
    // b gives {b, a}. An unknown colour or a tie costs one draw, so the number of draws depends on
    // the parents.
    if (colourA && colourB && colourA->genetic != colourB->genetic)
        return colourA->genetic < colourB->genetic ? Gene{a, b} : Gene{b, a};
    return orderedByCoin(a, b, random);
}

Gene skinGene(const Genome& genome) {
    Gene shown = geneOf(genome, kShownSkinGene);
    Gene passed = geneOf(genome, kPassedSkinGene);
    // Each allele is filled on its own: gene 6 {"", x} with gene 2 {y, z} gives {y, x}.
    if (shown.dominant.empty()) shown.dominant = passed.dominant;
    if (shown.recessive.empty()) shown.recessive = passed.recessive;
    return shown;
}

void inheritSkin(const Genome& first, const Genome& second, const std::vector<content::GeneticColour>& skinTones,
                 SimRandom& random, Genome& child) {
    // These need to be named locals, because m and f below are references into them.
    Gene firstSkin = skinGene(first);
    Gene secondSkin = skinGene(second);
    const std::string& m = alleleByCoin(firstSkin, random);
    const std::string& f = alleleByCoin(secondSkin, random);
    const content::GeneticColour* toneM = content::findColour(skinTones, m);
    const content::GeneticColour* toneF = content::findColour(skinTones, f);
    // With a tone the catalog lacks, just gene 2 is set. skinGene falls back to gene 2 when such a
    // child is itself a parent.
    if (!toneM || !toneF) {
        child[kPassedSkinGene] = orderedByCoin(m, f, random);
        return;
    }
    // Neither tone is pale: gene 2 keeps both alleles in parent order without a coin, and gene 6
    // gets one drawn tone as both alleles.
    if (toneM->genetic != 0 && toneF->genetic != 0) {
        child[kPassedSkinGene] = Gene{m, f};
        const content::GeneticColour& shown = toneBetween(toneM->genetic, toneF->genetic, skinTones, random);
        child[kShownSkinGene] = Gene{shown.family, shown.family};
        return;
    }
    // A pale tone (value 0) shows only when it comes from a parent that carries nothing else.
    bool firstPure = isPure(firstSkin, *toneM);
    // When exactly one parent is pure, its allele leads without a draw. If m has value 0 from a
    // parent with two equal alleles and f has value 0.5, the pair is {m, f}; had m's parent
    // carried two different alleles, neither would be pure and a coin would decide.
    bool secondPure = isPure(secondSkin, *toneF);
    Gene pair = firstPure != secondPure ? (firstPure ? Gene{m, f} : Gene{f, m}) : orderedByCoin(m, f, random);
    child[kPassedSkinGene] = pair;
    child[kShownSkinGene] = pair;
}

void inheritFace(const Genome& first, const Genome& second, SimRandom& random, Genome& child,
                 FaceRegions* faceRegions) {
    static constexpr std::array<std::string_view, 6> kRegions{"nose", "brow", "mouth", "eyes", "jaw", "ears"};
    std::string firstText = geneOf(first, kFaceGene).dominant;
    std::string secondText = geneOf(second, kFaceGene).dominant;
    std::string text;
    for (std::string_view region : kRegions) {
        // A region counts as held when its name occurs anywhere in the parent's dominant text; the
        // recessive allele isn't read.
        bool inFirst = firstText.find(region) != std::string::npos;
        bool inSecond = secondText.find(region) != std::string::npos;
        // Set: the region comes from the second parent.
        bool fromSecond = inFirst || !inSecond ? coin(random) : random.next() < kSecondParentsRegionChance;
        // Cheek and cheekbones follow mouth and eyes without draws of their own, so six draws fill
        // eight entries.
        if (faceRegions) {
            faceRegions->emplace_back(region, !fromSecond);
            if (region == "mouth") faceRegions->emplace_back("cheek", !fromSecond);
            if (region == "eyes") faceRegions->emplace_back("cheekbones", !fromSecond);
        }
        // The chosen parent must hold the region for the child to get it: if only the first has
        // "nose" and the second is chosen, "nose" is left out.
        if (fromSecond ? inSecond : inFirst) text.append(region).push_back(',');
    }
    child[kFaceGene] = Gene{text, ""};
}

} // namespace genetics

Genome childGenome(const Genome& first, const Genome& second, const content::GeneticsCatalog& catalog,
                   SimRandom& random, FaceRegions* faceRegions) {
    using namespace genetics;
    Genome child;
    for (std::uint32_t i = 1; i <= kLastGene; ++i) {
        // A gene neither parent holds costs no draw. If one parent lacks it, two empty alleles
        // stand in, so the child may get an empty allele beside a real one.
        if (!first.contains(i) && !second.contains(i)) continue;
        // Both coins are drawn for every gene either parent holds, also those that aren't passed on this way.
        std::string a = alleleByCoin(geneOf(first, i), random);
        // The allele has to be copied: alleleByCoin returns a reference into the temporary Gene,
        // which ends with this statement.
        std::string b = alleleByCoin(geneOf(second, i), random);
        switch (i) {
        case kHairGene:
            child[i] = byDominance(a, b, catalog.hairs, random);
            break;
        case kPassedSkinGene:
            // Leaves a and b unused, as inheritSkin draws its own alleles. Skin is passed on only
            // when at least one parent holds gene 2.
            inheritSkin(first, second, catalog.skins, random, child);
            break;
        case kEyeGene:
            child[i] = byDominance(a, b, catalog.eyes, random);
            break;
        case 4:
        case kFaceGene:
        case kShownSkinGene:
        case 11:
            break; // face and shown skin come from their own rules; 4 and 11 are never passed on
        default:
            child[i] = orderedByCoin(a, b, random);
            break;
        }
    }
    // Runs even when neither parent holds gene 5; the six draws are still made and the child gets
    // an empty text.
    inheritFace(first, second, random, child, faceRegions);
    return child;
}

} // namespace wrn::sim
