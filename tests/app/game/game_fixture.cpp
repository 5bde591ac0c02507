#include "game_fixture.h"

// The renderer's destructor is its first out-of-line member: its table of functions, and every function in it, is
// compiled here once instead of in every test unit that makes a game.
namespace app::gametest {

FrameRenderer::~FrameRenderer() = default;

} // namespace app::gametest
