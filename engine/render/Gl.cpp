/*
 * Defines the OpenGL function pointers, null until LoadFunctions fills them in list order,
 * stopping at the first missing name and leaving later pointers unchanged.
 */
#include "engine/render/Gl.h"

namespace engine::gl {

#define PULSETRACK_GL_DEFINE(type, name) type name = nullptr;
PULSETRACK_GL_FUNCTIONS(PULSETRACK_GL_DEFINE)
#undef PULSETRACK_GL_DEFINE

const char* LoadFunctions() {
#define PULSETRACK_GL_LOAD(type, name)                           \
  name = reinterpret_cast<type>(ProcAddress("gl" #name));       \
  if (name == nullptr) return "gl" #name;
  PULSETRACK_GL_FUNCTIONS(PULSETRACK_GL_LOAD)
#undef PULSETRACK_GL_LOAD
  return nullptr;
}

}  // namespace engine::gl
