/*
 * Sets scene instances aside for the models an effect may show and later assigns them to what a
 * player is showing. reserve must come first: it places up to modelCounts' number of instances and
 * records their scene indices in the member instances, keyed by lower-case model name. place then
 * hands those indices out in the order the player visits its models and lists the leftovers as
 * well, so it adds nothing to the scene itself.
 */
#include "scene/effects/effect_models.h"

#include "diag/log.h"
#include "formats/effects/effects.h"
#include "scene/builder/scene_builder.h"
#include "scene/effects/effect_player.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace wrn::scene {
namespace {

constexpr float kNearOne = 1.0f / 262144; // 2^-18

// The game links effect models by their resource name; the models themselves are built without the suffix.
std::string resourceName(const std::string& model) {
    constexpr std::size_t kSuffix = 5;
    // The size test keeps the subtraction from wrapping below zero. The suffix is matched in any
    // case, so "Lamp_CRES" gives "Lamp".
    if (model.size() >= kSuffix && effects::lower(model.substr(model.size() - kSuffix)) == "_cres")
        return model.substr(0, model.size() - kSuffix);
    return model;
}

std::optional<std::array<float, 4>> shapeColour(const std::array<float, 4>& colour) {
    // A NaN component fails this test, so such a colour is passed on and not taken for plain.
    const bool plain = std::all_of(colour.begin(), colour.end(), [](float c) { return std::fabs(c - 1) <= kNearOne; });
    if (plain) return std::nullopt;
    return colour;
}

bool finite(const std::array<float, 3>& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

} // namespace

std::size_t EffectModels::reserve(SceneBuilder& builder, const effects::File& file, const std::string& effectName) {
    std::size_t placed = 0;
    for (const auto& [model, count] : modelCounts(file, effectName)) {
        const std::string resource = resourceName(model);
        const int mesh = builder.model(resource);
        if (mesh < 0) {
            // A missing model gets no entry in instances, and place later skips it without a
            // further warning.
            WRN_WARN_ONCE("effects: model " + model + " is missing");
            continue;
        }
        // Keyed by the full name with its suffix, because place looks up the block's name
        // unstripped. Reserving for another effect with the same model extends the same list.
        std::vector<std::size_t>& entry = instances[effects::lower(model)];
        if (count + entry.size() > kMostInstances)
            WRN_WARN_ONCE("effects: model " + model + " has more instances than the scene keeps");
        // The limit covers the whole list, including instances from earlier calls, so fewer than
        // count may be placed.
        for (std::uint32_t i = 0; i < count && entry.size() < kMostInstances; ++i) {
            Instance* instance = builder.place(mesh, "effect " + resource, Transform{}, Part::kScenery, 0);
            // Kept in the sea's reflection like the neighborhood's own objects.
            instance->neighborhoodObject = true;
            instance->seaReflection = true;
            // Takes the instance just placed to be the scene's last, so nothing else may be placed
            // between the two steps.
            entry.push_back(builder.scene.instances.size() - 1);
            ++placed;
        }
    }
    return placed;
}

void EffectModels::place(const EffectPlayer* player, std::vector<Placed>& out) const {
    out.clear();
    // How many instances of each model are handed out so far; it is also where the leftovers
    // start.
    std::map<std::string, std::size_t> used;
    if (player)
        player->forEachModel(
            [&](const effects::ModelBlock& block, const EmitterPlace& where, const std::array<float, 4>& colour) {
                const std::string key = effects::lower(block.name);
                const auto entry = instances.find(key);
                if (entry == instances.end()) return;
                std::size_t& shown = used[key];
                if (shown >= entry->second.size()) {
                    WRN_WARN_ONCE("effects: model " + block.name + " is shown more often than it has instances");
                    return;
                }
                // Checked before shown is advanced, so a model at a non-finite position uses up no
                // instance.
                if (!finite(where.position)) return;
                out.push_back({.instance = entry->second[shown++],
                               .shown = true,
                               .place = Transform::of(where.position, modelTurn(where)),
                               .colour = shapeColour(colour)});
            });
    // Lists what was not handed out: with 5 reserved and 2 shown, the entries at 2, 3 and 4 follow
    // with only their index set. Without a player this covers all of them, so each reserved
    // instance appears in out exactly once.
    for (const auto& [key, reserved] : instances) {
        const auto entry = used.find(key);
        const std::size_t first = entry == used.end() ? 0 : entry->second;
        for (std::size_t i = first; i < reserved.size(); ++i)
            out.push_back({.instance = reserved[i]});
    }
}

// Turns the row-by-row 3x3 rotation into a unit quaternion ordered x, y, z, w.
std::array<float, 4> modelTurn(const EmitterPlace& place) {
    const auto m = [&](int row, int column) { return place.turn[static_cast<std::size_t>(3 * row + column)]; };
    std::array<float, 4> q{};
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 0) {
        // Here s is twice w: the identity has trace 3, so s is 2, w is 1 and the rest are 0.
        const float s = std::sqrt(trace + 1), k = 0.5f / s;
        q = {k * (m(2, 1) - m(1, 2)), k * (m(0, 2) - m(2, 0)), k * (m(1, 0) - m(0, 1)), s / 2};
    } else {
        // Ties keep the lower axis; axis 2 wins only when strictly larger.
        int i = m(1, 1) > m(0, 0) ? 1 : 0;
        // Building on the largest diagonal element keeps r, which is divided by, away from zero. A
        // half turn about axis 2 has diagonal -1, -1, 1, so i is 2, r is 2 and the result is 0, 0,
        // 1, 0.
        if (m(2, 2) > m(i, i)) i = 2;
        // The other two axes in cyclic order, which keeps the sign of w right: i = 2 gives j = 0
        // and l = 1.
        const int j = (i + 1) % 3, l = (j + 1) % 3;
        const float r = std::sqrt(m(i, i) - (m(j, j) + m(l, l)) + 1), k = 0.5f / r;
        q[static_cast<std::size_t>(i)] = r / 2;
        q[static_cast<std::size_t>(j)] = k * (m(j, i) + m(i, j));
        q[static_cast<std::size_t>(l)] = k * (m(l, i) + m(i, l));
        q[3] = k * (m(l, j) - m(j, l));
    }
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // A matrix that is no rotation can lead to a NaN or infinite length; the model is then left
    // unturned.
    if (!(length > 0) || !std::isfinite(length)) return {0, 0, 0, 1};
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

} // namespace wrn::scene
