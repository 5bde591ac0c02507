#include "support/stub_renderer.h"

// The destructor is the class's first out-of-line member: its table of functions, and every function
// in it, is compiled here once instead of in every test unit that makes one.
namespace wrn::test {

StubRenderer::~StubRenderer() = default;

} // namespace wrn::test
