#pragma once

namespace wrn::scene {

// A lot's drawn ground, kept by its scenes for later height changes.
struct LotGround {};

// The drawn ground heights a lot scene keeps for the land around it (Scene::DrawnGround).
struct DrawnGround {};

} // namespace wrn::scene
