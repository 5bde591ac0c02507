#pragma once

#include "content/catalog/genetics_catalog.h"
#include "sim/neighborhood/genome.h"
#include "sim/vm/sim_random.h"

#include <string>
#include <utility>
#include <vector>

// A baby's genome from its parents': hair, eye and skin alleles by dominance, the shown skin tone between the
// parents' tones, and face regions taken one by one. The draws, their order and number, are the game's, so the
// same generator state and parents always give the same child.
namespace wrn::sim {

// A region name and whether the child takes it from the first parent.
using FaceRegions = std::vector<std::pair<std::string, bool>>;

// `faceRegions`, when given, receives the eight region choices.
Genome childGenome(const Genome& first, const Genome& second, const content::GeneticsCatalog& catalog,
                   SimRandom& random, FaceRegions* faceRegions);

// The steps of childGenome.
namespace genetics {

// Gene n, or one of two empty alleles when the genome lacks it.
Gene geneOf(const Genome& genome, std::uint32_t n);

// The allele of the smaller genetic value is dominant; a coin orders two alleles the colours don't decide.
Gene byDominance(const std::string& a, const std::string& b, const std::vector<content::GeneticColour>& colours,
                 SimRandom& random);

// The skin tone a parent shows (gene 6), its empty alleles taken from the tones it passes on (gene 2).
Gene skinGene(const Genome& genome);

// Genes 2 and 6 of the child.
void inheritSkin(const Genome& first, const Genome& second, const std::vector<content::GeneticColour>& skinTones,
                 SimRandom& random, Genome& child);

// Gene 5 of the child: six draws, one per region.
void inheritFace(const Genome& first, const Genome& second, SimRandom& random, Genome& child, FaceRegions* faceRegions);

} // namespace genetics

} // namespace wrn::sim
