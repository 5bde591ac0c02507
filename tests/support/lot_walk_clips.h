#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "sim/walking/walk_clips.h"
#include "sim/walking/walk_records.h"

namespace wrn::test {

// The clips the lot's own walk rules ask for at an age: straight start and stop clips led by either foot, a walk
// loop in its short and long variants and straight step clips.
inline std::map<std::string, sim::LocoClip> lotWalkClips(std::int16_t age) {
    std::map<std::string, sim::LocoClip> clips;
    const auto loco = [&](const std::string& name, float distance, float speed, float foot) {
        sim::LocoClip& made = clips[name];
        made.name = name;
        made.speed = speed;
        made.durationMs = 700.0f;
        made.distance = distance;
        made.foot = foot;
    };
    const sim::WalkTurnClips go = *sim::walkStartClips(0.0f, 0.0f, age);
    const sim::WalkTurnClips stop = *sim::walkStopClips(0.0f, 0.0f, age);
    const sim::WalkTurnClips step = *sim::stepClips(0.0f, age);
    for (const sim::WalkTurnClips* turn : {&go, &stop}) {
        loco(turn->shortClip, 0.3f, 0.001f, 0.5f);
        loco(turn->clip, 0.5f, 0.001f, 0.5f);
        loco(turn->shortClipR, 0.3f, 0.001f, 0.0f);
        loco(turn->clipR, 0.5f, 0.001f, 0.0f);
    }
    loco(step.shortClip, 0.3f, 0.001f, 0.0f);
    loco(step.clip, 0.5f, 0.0015f, 0.0f);
    loco(sim::walkShortClip(age, 0), 0.5f, 0.002f, 0.0f);
    loco(sim::walkClip(age, 0), 0.7f, 0.002f, 0.0f);
    return clips;
}

} // namespace wrn::test
