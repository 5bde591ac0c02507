/*
 * Parses the input as one animation, serves it through the library's loader and compares the
 * library's answers with the parsed data. If parsing fails, the loader gives nothing and the
 * questions must come back empty. Otherwise the questions are asked first, and then the animation
 * is bound to a rig and posed. The library is new for each input, while the install behind it is
 * made once and shared.
 */
#include "scene/actors/animation_library.h"
#include "scene/assets/assets.h"
#include "scene/posing/posing.h"
#include "support/rig_fixtures.h"
#include "support/scene_install.h"

#include "fuzz_target.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>

namespace {

using wrn::fuzz::require;
using namespace wrn::scene;

// One empty install for the whole run: the library only keeps a reference to its assets.
Assets& emptyAssets() {
    // Declared before the assets so that it is destroyed after them. The lambda writes the package
    // before the assets open the folder.
    static wrn::test::SceneInstall install;
    static Assets assets([]() -> std::filesystem::path {
        install.scenePackage("The Zora 2", "empty.package", {});
        return install.install();
    }());
    return assets;
}

// Compares times alone, so events at 200, 200 and 700 pass whatever the order of the first two.
template <typename Events> bool byTime(const Events& events) {
    return std::is_sorted(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void askEverything(AnimationLibrary& library, const wrn::anim::Animation& animation) {
    // An empty optional equals no value, so this also requires that a length is given.
    require(library.length("a") == animation.length, "the length isn't the animation's");
    for (float time : {-5.0f, 0.0f, 116.5f, 1e9f})
        require(library.rootTurn("a", time).has_value(), "a found animation has no root turn");
    for (std::uint16_t type : animation.targetTypes)
        require(library.hasTargetType("a", type), "a listed target type isn't found");
    const auto ids = library.rurAzirurEvents("a");
    const auto sounds = library.soundEvents("a");
    require(byTime(ids) && byTime(sounds), "events aren't in time order");
    // A ceiling, not an equality, as an event may belong to neither list.
    require(ids.size() + sounds.size() <= animation.events.size(), "more events than the animation has");
    for (const auto& [time, id] : ids) {
        // One id may be listed at several times and a single answer can't match them all, so only
        // its presence is checked.
        const std::optional<float> first = library.eventTime("a", id);
        require(first.has_value(), "a listed event has no time");
        static_cast<void>(time);
    }
}

// A rig whose joints the animation's channel names may meet, bound mirrored and not, and posed.
void bindAndPose(AnimationLibrary& library, const wrn::anim::Animation& animation) {
    wrn::test::RigSpec spec = wrn::test::jointChain(2);
    // Each new joint hangs from the one before it, since the size is read before the push: with
    // two joints there, the first gets parent 1. Six channels at most keep the rig small.
    for (std::size_t i = 0; i < animation.channels.size() && i < 6; ++i)
        spec.joints.push_back({.name = animation.channels[i].name, .parent = static_cast<int>(spec.joints.size()) - 1});
    const auto rig = std::make_shared<const Rig>(wrn::test::loadedRig(spec));
    for (bool mirrored : {false, true}) {
        const auto bound = library.bound(rig, "a", mirrored);
        // Asking again with the same rig and side must return the very same object, not an equal
        // one.
        require(bound != nullptr && library.bound(rig, "a", mirrored) == bound, "a binding isn't kept");
        for (float time : {0.0f, 116.5f}) {
            std::vector<Transform> posed;
            poseRig(*rig, bound.get(), time, posed);
            require(posed.size() == rig->nodes.size(), "a pose has another joint count than its rig");
        }
    }
}

} // namespace

// The input is one animation resource, read by the library under the name "a".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    AnimationLibrary library(emptyAssets(), [bytes](const std::string&) -> std::optional<wrn::anim::Animation> {
        try {
            return wrn::anim::parse(bytes);
        } catch (const std::runtime_error&) {
            // A parse error becomes a missing animation; an exception of another type isn't caught
            // here.
            return std::nullopt;
        }
    });
    const std::shared_ptr<const wrn::anim::Animation> animation = library.find("a");
    if (!animation) {
        require(!library.length("a") && !library.rootTurn("a", 0) && library.rurAzirurEvents("a").empty(),
                "a missing animation gives answers");
        return 0;
    }
    askEverything(library, *animation);
    bindAndPose(library, *animation);
    return 0;
}
