#include "seed_sink.h"
#include "support/effects_samples.h"
#include "support/effects_writer.h"

#include <bit>

// The sample file, one whose effect plays a looped sequence of a model effect and shows the model itself, and one
// whose effect holds itself ten times.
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
    // An effect whose inner effects are all itself, beside its model: counted once per depth.
    effects::VisualEffect self = glow;
    effects::Component inner = glow.components[0];
    inner.kind = effects::kVisualEffectKind;
    inner.name = "self";
    self.components.insert(self.components.begin(), 10, inner);
    nest.effects = {self};
    seeds.add("self.fx", test::writeEffectsFile(nest, {.names = {{"self", 0}}}));
}
