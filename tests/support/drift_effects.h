#pragma once

#include "formats/effects/effects.h"

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {

// The neighborhood camera's drift as an effects file describes it: "nhoodcam" waits twice and then runs
// "hoodwander", whose meta-particle block wanders and names "hoodcamera", whose camera block (flags 0x840) turns
// the yaw from 0 to 90 degrees over 10 s and moves the target. `names` are the file's name pairs.
struct DriftEffects {
    effects::File file;
    std::vector<std::pair<std::string, std::uint32_t>> names{{"nhoodcam", 0}, {"hoodwander", 1}, {"hoodcamera", 2}};

    static std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

    static effects::Component part(std::uint8_t kind, std::int32_t block) {
        effects::Component component;
        component.kind = kind;
        component.block = block;
        return component;
    }

    static effects::VisualEffect effect(std::vector<effects::Component> components) {
        effects::VisualEffect visual;
        visual.level = 3;
        visual.components = std::move(components);
        return visual;
    }

    DriftEffects() {
        file.sequences.push_back(
            {{{bits(0.5f), bits(1.0f), ""}, {bits(0.25f), bits(0.5f), ""}, {bits(20.0f), bits(30.0f), "hoodwander"}},
             0});
        effects::MetaParticleBlock wander;
        wander.lifeMin = 5;
        wander.lifeMax = 8;
        wander.extraNumber = 0.5f; // the damping
        wander.wanderA = {0.1f, 0.3f, 0.5f, 1.5f, 0.25f, 0.05f, 0};
        wander.wanderB = {-0.2f, 0.4f, 0.2f, 0.6f, 0.1f, 0.02f, 0};
        wander.effectName = "hoodcamera";
        file.metaParticles.push_back(wander);
        effects::CameraBlock camera;
        camera.flags = 0x840;
        camera.number = bits(10.0f); // the duration
        camera.curves[0] = {{0, 90}, false};
        camera.curves[1] = {{7, 7}, false};
        camera.name = "hoodcamera";
        file.cameras.push_back(camera);
        file.effects = {effect({part(effects::kSequenceKind, 0)}), effect({part(effects::kMetaParticleKind, 0)}),
                        effect({part(effects::kCameraKind, 0)})};
    }
};

} // namespace wrn::test
