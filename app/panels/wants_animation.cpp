/*
 * Carries a slot from one want to the next. showSlots calls give and then animate for each slot:
 * give records the coming want in pending and either fills the slot at once or starts a leaving
 * animation, and animate moves that on by the clock. When the leaving animation ends, a coming-in
 * one plays, and only after it is pending drawn as the slot's content.
 */
#include "app/panels/wants_panel.h"

#include <algorithm>

namespace app {

void WantsPanel::give(Slot& slot, const std::optional<Want>& want, std::uint32_t value, bool fear,
                      const Refill& refill) {
    if (!want) {
        // Until the refill a place keeps the want it had.
        if (slot.pending && refill.refilling) return;
        stop(slot);
        slot.pending.reset();
        fill(slot, std::nullopt, fear);
        return;
    }
    // A want entering an empty place appears at once, without animation.
    if (!slot.pending) {
        slot.pending = want;
        slot.satisfiedValue = value;
        stop(slot);
        fill(slot, want, fear);
        return;
    }
    // The same want may bring new details. During an animation only pending is updated, and the
    // fill at its end draws them.
    if (slot.pending->want == want->want && slot.pending->target == want->target) {
        slot.pending = want;
        slot.satisfiedValue = value;
        if (slot.phase == Slot::Phase::none) fill(slot, want, fear);
        return;
    }
    // Another want took the place: a changed value says the old one was satisfied.
    const std::uint32_t old = slot.satisfiedValue;
    slot.pending = want;
    slot.satisfiedValue = value;
    stop(slot);
    // If the stored value was 3, a 3 now plays the replaced animation and a 4 the satisfied one.
    const bool played = value == old ? play(slot, Slot::Phase::replaced, kReplacedAnimation)
                                     : play(slot, Slot::Phase::satisfied, kSatisfiedAnimation);
    if (!played) fill(slot, want, fear);
}

// An animation may have hidden the want box, so a slot cut off in the middle is marked stale; fill
// then redraws it even when the want is unchanged.
void WantsPanel::stop(Slot& slot) {
    if (slot.phase != Slot::Phase::none) slot.stale = true;
    slot.phase = Slot::Phase::none;
    slot.animWindow = -1;
    slot.animation.reset();
    if (slot.window < 0) return;
    for (const std::uint32_t id : {kSatisfiedAnimation, kReplacedAnimation, kWantInAnimation, kFearInAnimation})
        screen->setVisible(screen->find(slot.window, id), false);
}

// Returns false with the slot's phase untouched when the window or animation is missing, so that
// callers can fill at once instead.
bool WantsPanel::play(Slot& slot, Slot::Phase phase, std::uint32_t id) {
    if (slot.window < 0) return false;
    const int child = screen->find(slot.window, id);
    if (child < 0) return false;
    const std::vector<std::string> settings = screen->childTexts(screen->find(child, kAnimationSettings));
    wrn::ui::AnimatedBitmap animation(settings, screen->imageSize(child).width, screen->width(child),
                                      kWantAnimationFrameRate);
    random = minimalStandardStep(random);
    if (!animation.play(random)) return false;
    slot.phase = phase;
    slot.animWindow = child;
    slot.animation = std::move(animation);
    slot.started = now();
    screen->setVisible(child, true);
    return true;
}

void WantsPanel::animate(Slot& slot, bool fear) {
    if (slot.phase == Slot::Phase::none || !slot.animation) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now() - slot.started).count();
    // A clock that went backwards counts as zero elapsed time.
    const std::int64_t ms = std::clamp<std::int64_t>(elapsed, 0, 0xFFFFFFFFll);
    const wrn::ui::AnimatedBitmap::Shown shown = slot.animation->at(ms);
    if (!shown.done) {
        // Type 2 fades the whole picture; other types cut a frame from a strip. In a window 40
        // wide, frame 3 is the part from x 120 to 160.
        if (slot.animation->type == 2) {
            const float alpha = static_cast<float>(slot.animation->alpha(shown.frame)) / 255.0f;
            screen->setImageColor(slot.animWindow, {1.0f, 1.0f, 1.0f, alpha});
        } else {
            const int w = screen->width(slot.animWindow);
            screen->setImagePart(slot.animWindow, {shown.frame * w, 0, (shown.frame + 1) * w,
                                                   screen->imageSize(slot.animWindow).height});
        }
        return;
    }
    // Saved first, because stop clears the phase.
    const Slot::Phase ended = slot.phase;
    stop(slot);
    if (ended == Slot::Phase::satisfied || ended == Slot::Phase::replaced) {
        // The box stays hidden while the new want comes in; fillMarks shows it again.
        screen->setVisible(screen->find(slot.window, kWantBox), false);
        if (play(slot, Slot::Phase::comingIn, fear ? kFearInAnimation : kWantInAnimation)) return;
    }
    fill(slot, slot.pending, fear);
}

} // namespace app
