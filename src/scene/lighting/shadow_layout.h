#pragma once

namespace wrn::scene::objectshadow {

// Where object shadows lie on a lot; filled by the shadow pictures, shared read-only by scene copies.
struct Layout {};

} // namespace wrn::scene::objectshadow
