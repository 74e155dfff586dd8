// Entry points of the page's WebGL 2 context, by their OpenGL ES names.
#include <emscripten/html5_webgl.h>

#include "engine/render/Gl.h"

namespace engine::gl {

void* ProcAddress(const char* name) { return emscripten_webgl_get_proc_address(name); }

}  // namespace engine::gl
