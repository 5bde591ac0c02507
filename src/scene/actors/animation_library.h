#pragma once

#include "formats/scene/anim.h"
#include "scene/rig/rig.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace wrn::scene {

struct Assets;

// The lot's animations by name, each read once, and bound once per rig, name and mirroring. Failures are kept
// as null entries so that a missing animation is read (and reported by its reader) only once. Not thread-safe.
struct AnimationLibrary {
    using Loader = std::function<std::optional<anim::Animation>(const std::string& name)>;

    // The rig in a key only names a rig object; the entry's own shared pointer keeps that object alive, so the
    // address can't come to stand for another rig.
    struct BindingKey {
        const Rig* rig = nullptr;
        std::string name{};
        bool mirrored = false;
        auto operator<=>(const BindingKey&) const = default;
    };
    // Orders keys, and finds one from a name it doesn't copy.
    struct BindingOrder {
        using is_transparent = void;
        using View = std::tuple<const Rig*, std::string_view, bool>;
        static View view(const BindingKey& key) { return {key.rig, key.name, key.mirrored}; }
        static const View& view(const View& key) { return key; }
        template <typename A, typename B> bool operator()(const A& a, const B& b) const { return view(a) < view(b); }
    };
    struct Binding {
        std::shared_ptr<const Rig> rig{};
        std::shared_ptr<const RigAnimation> animation{}; // null: there was no animation to bind
    };

    // Reads with `loadAnimation` over the assets.
    explicit AnimationLibrary(Assets& assets);
    AnimationLibrary(Assets& assets, Loader loader);

    std::shared_ptr<const anim::Animation> find(const std::string& name);
    // Null for a null rig (nothing stored) or a name without an animation.
    std::shared_ptr<const RigAnimation> bound(const std::shared_ptr<const Rig>& rig, const std::string& name,
                                              bool mirrored);

    std::optional<float> length(const std::string& name); // ms
    // Radians the root has turned `time` ms in: the y curve of the first usable "root_rot" turn; 0 without one.
    std::optional<float> rootTurn(const std::string& name, float time);
    bool hasTargetType(const std::string& name, std::uint16_t type);
    std::optional<float> eventTime(const std::string& name, int eventId); // the first such event in file order
    // By time, events of equal times in the animation's order.
    std::vector<std::pair<float, int>> rurAzirurEvents(const std::string& name);
    std::vector<std::pair<float, std::string>> soundEvents(const std::string& name);

    Assets& assets;
    std::map<std::string, std::shared_ptr<const anim::Animation>> byName{};
    std::map<BindingKey, Binding, BindingOrder> bindings{};

private:
    Loader load;
};

} // namespace wrn::scene
