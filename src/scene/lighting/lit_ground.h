#pragma once

namespace wrn::scene {

// The lot's bounce-light record, shared read-only by scene copies and replaced whole.
struct LitGround {};

} // namespace wrn::scene
