#include "seed_sink.h"
#include "support/effects_samples.h"
#include "support/effects_writer.h"

#include <bit>

// The sample file, one whose effect plays a looped sequence of a model effect and shows the model itself, one
// whose effect holds itself ten times, and one of metaparticles carrying the model effect over the ground.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const effects::File sample = test::sampleEffectsFile(1);
    seeds.add("sample.fx", test::writeEffectsFile(sample));
    effects::File nest;
    nest.modelBlocks = {{.name = "lamp", .size = 1, .colour = {1, 1, 1, 1}}};
    const auto one = std::bit_cast<std::uint32_t>(1.0f);
    nest.sequences = {{.items = {{one, one, "glow"}}, .flags = 0x1}};
    effects::VisualEffect effect{.flags = 0x1, .level = 1, .extra = 0x1, .components = {}};
    for (const std::uint8_t kind : {effects::kModelKind, effects::kSequenceKind}) {
        // Only an inner effect carries a name: a named component reads back as one.
        effects::Component part{
            .name = kind == effects::kVisualEffectKind ? "nest" : "", .kind = kind, .block = 0, .scale = 1};
        part.orientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        part.detailFirst = 1;
        part.detailEnd = 5;
        part.values.fill(one);
        part.extra = one;
        effect.components.push_back(part);
    }
    effects::VisualEffect glow = effect;
    glow.components = {effect.components[0]};
    nest.effects = {effect, glow};
    seeds.add("nest.fx", test::writeEffectsFile(nest, {.names = {{"nest", 0}, {"glow", 1}}}));
    // An effect whose inner effects are all itself, beside its model: counted once per depth. Played, they would
    // nest up to the 20000 effects a player keeps, so they are at no detail the player plays (counting takes all).
    effects::VisualEffect self = glow;
    effects::Component inner = glow.components[0];
    inner.kind = effects::kVisualEffectKind;
    inner.name = "self";
    inner.detailFirst = inner.detailEnd = 5;
    self.components.insert(self.components.begin(), 10, inner);
    nest.effects = {self};
    seeds.add("self.fx", test::writeEffectsFile(nest, {.names = {{"self", 0}}}));
    // Metaparticles born on the ground, kept above it, each carrying the model effect.
    effects::MetaParticleBlock swarm;
    swarm.flags = 0x40 | 0x4000;
    swarm.lifeMin = swarm.lifeMax = 1;
    swarm.rateCurve.values = {5};
    swarm.cycleLength = 1;
    swarm.pauseMin = swarm.pauseMax = -1;
    swarm.directionMin = {-1, -1, 1};
    swarm.directionMax = {1, 1, 1};
    swarm.speedMin = swarm.speedMax = 1;
    swarm.acceleration = {0, 0, -2};
    swarm.curve2.values = {1};
    swarm.curve4.values = {1};
    swarm.effectName = "glow";
    nest.metaParticles = {swarm};
    effects::VisualEffect swarming = glow;
    swarming.flags = 0;
    swarming.components[0].kind = effects::kMetaParticleKind;
    nest.effects = {swarming, glow};
    seeds.add("swarm.fx", test::writeEffectsFile(nest, {.names = {{"swarm", 0}, {"glow", 1}}}));
}
