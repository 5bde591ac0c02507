/*
 * Runs one playing effect as a tree: an effect owns parts, and a part may hold particles, a
 * sequence, a model or an inner effect that has parts of its own. Starting, stopping, placing and
 * messages are passed down that tree. Placing keeps the places as given and derives effective ones
 * from them, so an effect that follows the camera can be placed again at each update without its
 * adjustments piling up. The end of an effect is noticed when its finished state is asked for, not
 * during an update.
 */
#include "formats/effects/effects.h"
#include "scene/effects/effect_fields.h"
#include "scene/effects/effect_player.h"
#include "scene/effects/effect_sequence.h"
#include "scene/effects/effect_vectors.h"
#include "scene/effects/meta_particles.h"
#include "scene/effects/particle_emitter.h"

#include <cmath>

namespace wrn::scene {

namespace {
constexpr std::uint32_t kFaceCamera = 0x1;
// Chooses the direction faceCamera uses: towards the eye when set, along the camera's horizontal
// heading when not. The turn itself happens only if kFaceCamera is set too.
constexpr std::uint32_t kFaceEye = 0x2;
constexpr std::uint32_t kNeverEnds = 0x8;
constexpr std::uint32_t kAlwaysHard = 0x10;
constexpr std::uint32_t kFoldPlace = 0x20;
constexpr std::uint32_t kNoMessages = 0x40;
constexpr std::uint32_t kUnitScale = 0x100;
constexpr std::uint32_t kNoTurn = 0x200;
constexpr std::uint32_t kHeadingOnly = 0x400;
constexpr std::uint32_t kPlacedOnce = 0x2000;
constexpr std::uint32_t kPartNotWaited = 0x1;
constexpr std::uint32_t kPartNoMessages = 0x20;
constexpr std::array<float, 9> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

using Vec = std::array<float, 3>;

Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float length(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

Vec turned(const std::array<float, 9>& m, const Vec& v) {
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

// Columns x, y, z laid out row by row.
std::array<float, 9> fromColumns(const Vec& x, const Vec& y, const Vec& z) {
    return {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
}
} // namespace

EffectPart::EffectPart() = default;
EffectPart::~EffectPart() = default;
EffectPart::EffectPart(EffectPart&&) noexcept = default;
EffectPart& EffectPart::operator=(EffectPart&&) noexcept = default;

void EffectPart::start(bool warm) {
    if (particles) particles->start(warm);
    if (metaParticles) metaParticles->start(warm);
    if (sequence) sequence->start(warm);
    if (inner) inner->start(warm);
    // A model has nothing to simulate here, so a flag stands for its running state; a soft stop
    // clears it at once, just as a hard one does.
    if (model) modelRunning = true;
}

void EffectPart::stop(bool hard) {
    if (particles) particles->stop(hard);
    if (metaParticles) metaParticles->stop(hard);
    if (sequence) sequence->stop(hard);
    if (inner) inner->stop(hard);
    if (model) modelRunning = false;
}

// `where` is the emitter's place within `target`, the space the particles live in. Particles need
// the two apart, because births use one and drawing the other; a model has a single place, so the
// two are combined.
void EffectPart::setPlace(const EmitterPlace& where, const EmitterPlace& target) {
    if (particles) {
        particles->place = where;
        place = target;
    }
    if (metaParticles) metaParticles->place(where, target);
    if (sequence) sequence->place(where, target);
    if (inner) inner->placeIn(where, target);
    if (model) place = inside(target, where);
}

bool EffectPart::running() const {
    if (particles) return particles->running;
    if (metaParticles) return metaParticles->running;
    // Leftovers keep the part alive after its sequence has ended. Because advance asks this method
    // about sequences, they go on being updated and finished waits for them.
    if (sequence) return sequence->running || sequence->hasLeftovers();
    if (inner) return inner->running;
    if (model) return modelRunning;
    return false;
}

void PlayingEffect::start(bool warm) {
    if (!effect) return;
    for (auto& part : parts)
        part.start(warm);
    running = true;
    stopping = false;
    // Releases the hold of kPlacedOnce, so a restarted effect accepts its next placement.
    placed = false;
}

void PlayingEffect::stop(bool hard) {
    if (!effect) return;
    // A soft stop leaves `running` set so that updates go on while the parts die out; finished
    // clears it later. With kAlwaysHard every stop takes effect at once.
    const bool really = hard || (effect->flags & kAlwaysHard) != 0;
    for (auto& part : parts)
        part.stop(really);
    if (really) {
        running = false;
        stopping = false;
    } else {
        stopping = true;
    }
}

void PlayingEffect::placeIn(const EmitterPlace& where, const EmitterPlace& to) {
    if (!effect || !player) return;
    const std::uint32_t flags = effect->flags;
    // An effect placed once ignores later placements until it is started again or is no longer
    // running.
    if ((flags & kPlacedOnce) != 0 && placed && running) return;
    // The given places are stored untouched and only the effective copies are changed below.
    // advance passes the stored ones back in, so scales and turns are never applied twice.
    place = effectivePlace = where;
    target = effectiveTarget = to;
    if ((flags & kUnitScale) != 0) effectivePlace.scale = effectiveTarget.scale = 1;
    if ((flags & kNoTurn) != 0) effectivePlace.turn = effectiveTarget.turn = kIdentity;
    // A negative lower bound turns this off. A range of 0.5 to 1 at detail 0.5 gives s = 0.75.
    // Moving the target keeps the emitter where it was: with an unturned target at the origin with
    // scale 1 and the emitter at x = 10, the target moves to 2.5, and 2.5 + 0.75 * 10 is 10 again.
    if (sizeScaleRange[0] >= 0) {
        const float s = sizeScaleRange[0] + player->detailFraction * (sizeScaleRange[1] - sizeScaleRange[0]);
        effectiveTarget.scale *= s;
        for (std::size_t i = 0; i < 3; ++i)
            effectiveTarget.position[i] += effectivePlace.position[i] * (1 - s);
    }
    if ((flags & kHeadingOnly) != 0) {
        // These two entries are the horizontal part of the turned x axis. (0.3, 0.4) has n = 0.5
        // and gives a heading of (0.6, 0.8); an x axis pointing straight up or down has no heading
        // and falls back to no turn.
        const float c = effectivePlace.turn[0], d = effectivePlace.turn[3];
        const float n = std::sqrt(c * c + d * d);
        effectivePlace.turn = n == 0 ? kIdentity : std::array<float, 9>{c / n, -d / n, 0, d / n, c / n, 0, 0, 0, 1};
    }
    // Moves the emitter's place into the target, so live particles follow the emitter instead of
    // staying behind in the old target space.
    if ((flags & kFoldPlace) != 0) {
        effectiveTarget = inside(effectiveTarget, effectivePlace);
        effectivePlace = {};
    }
    // Comes after the steps above because it turns the effective target about the emitter's final
    // position.
    if ((flags & kFaceCamera) != 0 && player->hasCamera) faceCamera();
    for (auto& part : parts)
        part.setPlace(inside(effectivePlace, componentPlace(*part.component)), effectiveTarget);
    placed = true;
}

// Turns the target about the emitter so that the emitter's x axis meets the facing direction.
void PlayingEffect::faceCamera() {
    const EmitterPlace w = inside(effectiveTarget, effectivePlace);
    std::array<float, 9> m{};
    if ((effect->flags & kFaceEye) == 0) {
        const float theta = std::atan2(player->forward[1], player->forward[0]);
        const float c = std::cos(theta), s = std::sin(theta);
        m = {c, -s, 0, s, c, 0, 0, 0, 1};
    } else {
        Vec x{player->eye[0] - w.position[0], player->eye[1] - w.position[1], player->eye[2] - w.position[2]};
        if (const float n = length(x); n > 0) x = {x[0] / n, x[1] / n, x[2] / n};
        // y and then z are built from cross products, so the axes are at right angles. If the eye
        // lies straight along `up` from the emitter, y has no length and fixed axes are used
        // instead.
        Vec y = cross(player->up, x);
        if (const float n = length(y); n > 0) {
            y = {y[0] / n, y[1] / n, y[2] / n};
            m = fromColumns(x, y, cross(x, y));
        } else {
            m = fromColumns(x, {1, 0, 0}, {0, 1, 0});
        }
    }
    effectiveTarget.turn = effectvec::product(m, effectiveTarget.turn);
    const Vec away{effectiveTarget.position[0] - w.position[0], effectiveTarget.position[1] - w.position[1],
                   effectiveTarget.position[2] - w.position[2]};
    // Turning the target alone would swing the emitter away, so the target's offset from it turns
    // as well. With the emitter at (10, 0, 0), the target at the origin and a quarter turn, the
    // target goes to (10, -10, 0) and the emitter stays at (10, 0, 0).
    const Vec moved = turned(m, away);
    for (std::size_t i = 0; i < 3; ++i)
        effectiveTarget.position[i] = w.position[i] + moved[i];
}

void PlayingEffect::update(float step) { advance(step, false); }

// Placing an effect places its whole subtree, so below an effect that has just faced the camera an inner effect would
// only repeat the place it was given, with the same place, target and camera, once more for every level of nesting.
// An effect placed once keeps its place, and then its inner effects place themselves.
void PlayingEffect::advance(float step, bool placedByParent) {
    if (!effect || !player) return;
    const bool facing = (effect->flags & (kFaceCamera | kFaceEye)) != 0;
    // Must be read before placeIn, which sets `placed`. Read afterwards, the first placement of an
    // effect placed once would look like a refused one, and its inner effects would place
    // themselves needlessly.
    const bool keepsItsPlace = (effect->flags & kPlacedOnce) != 0 && placed && running;
    if (facing && !placedByParent) placeIn(place, target);
    const bool subtreePlaced = !keepsItsPlace && (facing || placedByParent);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EffectPart& part = parts[i];
        // Scales add up through nesting by multiplication: an inner effect receives this scaled
        // step and scales it again for its own parts.
        const float s = step * timeScale(*part.component);
        const bool plain = (part.component->flags & kPartNoMessages) != 0;
        if (part.particles && part.particles->running)
            player->updateParticles(part, s, plain ? 1.0f : messageAlpha, plain ? Vec{1, 1, 1} : messageColour);
        else if (part.metaParticles && part.metaParticles->running)
            part.metaParticles->update(s, player->conditions);
        else if (part.inner && part.inner->running)
            part.inner->advance(s, subtreePlaced);
        else if (part.sequence && part.running())
            part.sequence->update(s);
    }
}

// Not a plain query: when it finds that the effect has ended, it also hard-stops the parts and
// clears the running state. A part that isn't waited for is cut off at that moment, even if it is
// still running.
bool PlayingEffect::finished() {
    if (!running || !effect) return true;
    // Such an effect is held open even with no part running, until a soft stop sets `stopping`.
    if (!stopping && (effect->flags & kNeverEnds) != 0) return false;
    for (const auto& part : parts)
        if ((part.component->flags & kPartNotWaited) == 0 && part.running()) return false;
    for (auto& part : parts)
        part.stop(true);
    running = false;
    stopping = false;
    return true;
}

// Hiding is not a message, so the flags that block messages don't stop it from reaching the parts.
void PlayingEffect::setHidden(bool hide) {
    hidden = hide;
    for (auto& part : parts) {
        if (part.inner) part.inner->setHidden(hide);
        if (part.metaParticles) part.metaParticles->setHidden(hide);
        if (part.sequence) part.sequence->setHidden(hide);
    }
}

bool PlayingEffect::ignoresMessages() const { return !effect || (effect->flags & kNoMessages) != 0; }

void PlayingEffect::setPicture(const std::string& name) {
    // Blocking works at two levels: an effect that ignores messages shields its whole subtree,
    // while the part flag below shields that part alone.
    if (ignoresMessages()) return;
    picture = name;
    for (auto& part : parts) {
        if ((part.component->flags & kPartNoMessages) != 0) continue;
        if (part.inner) part.inner->setPicture(name);
        if (part.particles) part.particles->picture = name;
        if (part.metaParticles) part.metaParticles->picture = name;
    }
}

void PlayingEffect::setFirstFrame(std::int32_t frame) {
    if (ignoresMessages()) return;
    firstFrame = frame;
    for (auto& part : parts) {
        if ((part.component->flags & kPartNoMessages) != 0) continue;
        if (part.inner) part.inner->setFirstFrame(frame);
        // An emitter holds just the low 8 bits, so frame 300 becomes 44; metaParticles gets the
        // whole number.
        if (part.particles) part.particles->firstFrame = static_cast<std::uint8_t>(frame & 0xFF);
        if (part.metaParticles) part.metaParticles->firstFrame = frame;
    }
}

// Particles are not told here, because advance hands them the stored alpha and colour at each
// update.
void PlayingEffect::setMessages(float alpha, const std::array<float, 3>& rgb) {
    if (ignoresMessages()) return;
    messageAlpha = alpha;
    messageColour = rgb;
    for (auto& part : parts) {
        if ((part.component->flags & kPartNoMessages) != 0) continue;
        if (part.inner) part.inner->setMessages(alpha, rgb);
        if (part.metaParticles) part.metaParticles->messageAlpha = alpha;
        // Starts from the model's own colour rather than the part's current one, so repeated
        // messages don't compound: a base alpha of 0.5 with message alpha 0.5 gives 0.25 however
        // often it is sent.
        if (part.model)
            part.colour = {part.model->colour[0] * rgb[0], part.model->colour[1] * rgb[1],
                           part.model->colour[2] * rgb[2], part.model->colour[3] * alpha};
    }
}

} // namespace wrn::scene
