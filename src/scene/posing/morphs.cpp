/*
 * Mixes the morph weights and eye values that several layered clips ask for. Each clip's channels
 * are sampled at that clip's own time and gathered as parts with its priority and weight, one list
 * per output value, and mixLayered reduces each list that is not empty to one number. Morph
 * channels reach their list through name bindings, which a caller can keep in a MorphBindings,
 * while eye channels are matched by fixed names on every call. The lists belong to the thread and
 * are cleared at the start of each mix.
 */
#include "scene/posing/morphs.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace wrn::scene {
namespace {

constexpr std::uint32_t kAbsoluteChannel = 1u << 15;
constexpr std::uint32_t kAtTimeZero = 1u << 16;
constexpr std::uint16_t kMorphTarget = 7;
constexpr std::uint16_t kEyeTarget = 9;
constexpr std::size_t kBindableMorphs = 255; // 255 is a vertex's "no morph"
constexpr std::size_t kMostIndex = 65536;    // target and channel indices are 16 bits

// Folds ASCII letters only, so matching does not depend on the locale.
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameWithoutCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i])) return false;
    return true;
}

// Also guarantees that curve 0 exists, which the sampling callers rely on.
bool usable(const anim::Channel& channel) { return (channel.flags & kAbsoluteChannel) != 0 && !channel.curves.empty(); }

// With kAtTimeZero set the clip's time is ignored and the channel gives one constant value. The
// curve index is not checked here.
float sampled(const anim::Channel& channel, std::size_t curve, float time) {
    return channel.curves[curve].sample((channel.flags & kAtTimeZero) != 0 ? 0.0f : time);
}

// The weight test is written so that NaN fails too. The returned pointer is borrowed from the
// clip, which must stay alive while it is used.
const anim::Animation* animationOf(const LayeredClip& clip) {
    if (clip.animation == nullptr || !clip.animation->animation || !(clip.weight > 0)) return nullptr;
    return clip.animation->animation.get();
}

// A non-finite sample is dropped here, before it could spread through the whole mix.
void add(std::vector<MixPart>& parts, const LayeredClip& clip, float value) {
    if (std::isfinite(value)) parts.push_back({.priority = clip.priority, .weight = clip.weight, .value = value});
}

// One list per mesh morph; lists are kept, with their room, from call to call.
struct Scratch {
    std::vector<std::vector<MixPart>> parts;
};

// One scratch per thread lets threads mix at the same time without a lock, but the next call on
// the same thread overwrites the lists.
Scratch& scratchOfThread() {
    thread_local Scratch scratch;
    return scratch;
}

bool sameNames(const std::vector<MorphName>& a, const std::vector<MorphName>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MorphName& x, const MorphName& y) {
        return x.first == y.first && x.second == y.second;
    });
}

const std::vector<MorphBindings::Binding>& cachedBindings(const Mesh& mesh, const RigAnimation& bound,
                                                          MorphBindings& cache, int key) {
    // try_emplace finds the entry or makes an empty one, and made tells which. Map nodes do not
    // move, so the returned reference survives later insertions.
    const auto [at, made] = cache.entries.try_emplace({key, bound.animation.get()});
    MorphBindings::Entry& entry = at->second;
    // The key does not identify the mesh's contents, so the names are compared on each call and a
    // change rebuilds the bindings.
    if (made || !sameNames(entry.names, mesh.morphNames)) {
        entry.animation = bound.animation;
        entry.names = mesh.morphNames;
        entry.bindings = bindMorphs(mesh, *bound.animation);
    }
    return entry.bindings;
}

void addBound(const anim::Animation& animation, std::span<const MorphBindings::Binding> bindings,
              const LayeredClip& clip, std::vector<std::vector<MixPart>>& parts, std::size_t lists) {
    for (const MorphBindings::Binding& b : bindings) {
        // A binding that points past the lists, targets or channels is skipped instead of indexed.
        if (b.morph >= lists || b.target >= animation.morphTargets.size()) continue;
        const auto& channels = animation.morphTargets[b.target].channels;
        if (b.channel >= channels.size() || channels[b.channel].curves.empty()) continue;
        add(parts[b.morph], clip, sampled(channels[b.channel], 0, clip.time));
    }
}

} // namespace

std::vector<MorphBindings::Binding> bindMorphs(const Mesh& mesh, const anim::Animation& animation) {
    std::vector<MorphBindings::Binding> bindings;
    // With 300 morph names only 0 to 254 can be bound; the later weights keep their values. The
    // cap also keeps the index within the binding's 8 bits.
    const std::size_t morphs = std::min(mesh.morphNames.size(), kBindableMorphs);
    const std::size_t targets = std::min(animation.morphTargets.size(), kMostIndex);
    for (std::size_t t = 0; t < targets; ++t) {
        const anim::Animation::MorphTarget& target = animation.morphTargets[t];
        if (target.type != kMorphTarget) continue;
        // With a group of "*" the channel name alone decides, so the first mesh morph of that name
        // in whichever group is taken.
        const bool anyGroup = target.name == "*";
        const std::size_t channels = std::min(target.channels.size(), kMostIndex);
        for (std::size_t c = 0; c < channels; ++c) {
            const anim::Channel& channel = target.channels[c];
            if (!usable(channel)) continue;
            for (std::size_t k = 0; k < morphs; ++k) {
                const MorphName& morph = mesh.morphNames[k];
                if (!anyGroup && !sameWithoutCase(target.name, morph.first)) continue;
                if (!sameWithoutCase(channel.name, morph.second)) continue;
                bindings.push_back({.target = static_cast<std::uint16_t>(t),
                                    .channel = static_cast<std::uint16_t>(c),
                                    .morph = static_cast<std::uint8_t>(k)});
                // One channel drives one morph at most. Several channels may still drive the same
                // morph, and each then adds its own part.
                break;
            }
        }
    }
    return bindings;
}

void mixMorphWeights(const Mesh& mesh, std::span<const LayeredClip> clips, std::vector<float>& weights,
                     MorphBindings* cache, int key) {
    const std::size_t lists = mesh.morphNames.size();
    weights.resize(lists, 0.0f);
    std::vector<std::vector<MixPart>>& parts = scratchOfThread().parts;
    // The lists only grow, so a smaller mesh leaves their room in place. Just the first ones, as
    // many as this mesh has morphs, are cleared and read.
    if (parts.size() < lists) parts.resize(lists);
    for (std::size_t k = 0; k < lists; ++k)
        parts[k].clear();
    for (const LayeredClip& clip : clips) {
        const anim::Animation* animation = animationOf(clip);
        if (animation == nullptr || animation->morphTargets.empty()) continue;
        // Without a cache, or with a negative key, the names are matched again for each clip on
        // each call.
        if (cache != nullptr && key >= 0) {
            addBound(*animation, cachedBindings(mesh, *clip.animation, *cache, key), clip, parts, lists);
        } else {
            // The temporary bindings live until addBound returns, which is as long as its span
            // needs them.
            addBound(*animation, bindMorphs(mesh, *animation), clip, parts, lists);
        }
    }
    // An empty list, or a mix that yields nothing, leaves the earlier weight standing.
    for (std::size_t k = 0; k < lists; ++k)
        if (!parts[k].empty())
            if (const auto mixed = mixLayered(parts[k])) weights[k] = *mixed;
}

void mixEyes(std::span<const LayeredClip> clips, EyeValues& eyes) {
    // Four values rarely meet more than a few clips; the lists keep their room per thread.
    thread_local std::array<std::vector<MixPart>, 4> parts;
    for (auto& list : parts)
        list.clear();
    for (const LayeredClip& clip : clips) {
        const anim::Animation* animation = animationOf(clip);
        if (animation == nullptr) continue;
        for (const anim::Animation::MorphTarget& target : animation->morphTargets) {
            if (target.type != kEyeTarget) continue;
            for (const anim::Channel& channel : target.channels) {
                if (!usable(channel)) continue;
                if (sameWithoutCase(channel.name, "eyedirection")) {
                    add(parts[0], clip, sampled(channel, 0, clip.time));
                    // The second direction value is optional: a channel with one curve drives only
                    // the first.
                    if (channel.curves.size() >= 2) add(parts[1], clip, sampled(channel, 1, clip.time));
                } else if (sameWithoutCase(channel.name, "l_eyestretch")) {
                    add(parts[2], clip, sampled(channel, 0, clip.time));
                } else if (sameWithoutCase(channel.name, "r_eyestretch")) {
                    add(parts[3], clip, sampled(channel, 0, clip.time));
                }
            }
        }
    }
    for (std::size_t e = 0; e < 4; ++e)
        if (!parts[e].empty())
            if (const auto mixed = mixLayered(parts[e])) eyes[e] = *mixed;
}

} // namespace wrn::scene
