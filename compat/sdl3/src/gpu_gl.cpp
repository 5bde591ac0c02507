/*
 * Fills a function table by looking up each listed name through SDL2, with a GL context current.
 */
#include "gpu_gl.h"

#include "sdl2_bridge.h"

namespace wrn::sdl3::gl {

bool load(Functions& functions) {
    bool complete = true;
// A missing name does not stop the loop; later entries are still looked up.
#define WRN_GL_LOAD(type, name)                                                                                        \
    functions.name = reinterpret_cast<type>(sdl2::glProcAddress("gl" #name));                                          \
    complete = complete && functions.name != nullptr;
    WRN_GL_FUNCTIONS(WRN_GL_LOAD)
#undef WRN_GL_LOAD
    return complete;
}

} // namespace wrn::sdl3::gl
