/*
 * Keeps one list of OpenGL functions, from which this header declares a pointer each and Gl.cpp
 * defines and loads them, so the three cannot drift apart. Turning GL_GLES_PROTOTYPES off before
 * the include leaves only the GL types and constants, so nothing links against a GL library
 * directly. LoadFunctions asks ProcAddress for each name, and a build links just one of its two
 * platform definitions. A context must be current before LoadFunctions runs, and the pointers must
 * not be called before it returns nullptr. They are shared by the whole process, so a later load
 * overwrites them for everyone.
 */
#pragma once
// The OpenGL entry points the renderer uses, loaded at run time from the
// platform's context (SDL's, or the page's WebGL 2). The subset is common to
// desktop OpenGL 3.3 core and OpenGL ES 3.0 (WebGL 2), so one set of calls
// (and one set of shader sources) serves all of them.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

namespace engine::gl {

// Each row pairs a pointer type with a function name lacking its "gl" prefix; the loader puts the
// prefix back, so the row with Clear looks up "glClear" and callers write gl::Clear. Every row is
// mandatory: one that cannot be found makes Graphics::FinishOpen close the device. A misspelt name
// therefore still compiles and shows up only when a device opens, and a wrong type is hidden by
// the loader's cast. Rows have no separators, so the macro passed as X must bring its own
// semicolon. A row appended at the end needs a backslash on the row before it.
#define PULSETRACK_GL_FUNCTIONS(X)                                   \
  X(PFNGLGETSTRINGPROC, GetString)                                   \
  X(PFNGLGETERRORPROC, GetError)                                     \
  X(PFNGLVIEWPORTPROC, Viewport)                                     \
  X(PFNGLSCISSORPROC, Scissor)                                       \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                 \
  X(PFNGLCLEARPROC, Clear)                                           \
  X(PFNGLENABLEPROC, Enable)                                         \
  X(PFNGLDISABLEPROC, Disable)                                       \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                   \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                   \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                   \
  X(PFNGLCLEARDEPTHFPROC, ClearDepthf)                               \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                               \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                 \
  X(PFNGLFINISHPROC, Finish)                                         \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                 \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                 \
  X(PFNGLBUFFERDATAPROC, BufferData)                                 \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                           \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                           \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                       \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                       \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                 \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)               \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)       \
  X(PFNGLCREATESHADERPROC, CreateShader)                             \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                             \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                           \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                               \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                     \
  X(PFNGLDELETESHADERPROC, DeleteShader)                             \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                           \
  X(PFNGLATTACHSHADERPROC, AttachShader)                             \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                               \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                             \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                   \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                           \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                 \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                 \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                   \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                   \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                 \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                     \
  X(PFNGLGENTEXTURESPROC, GenTextures)                               \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                               \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                 \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                           \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                           \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                         \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                           \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                       \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                       \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)             \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)         \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                 \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                     \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                     \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)               \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)       \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)               \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                       \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                 \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                             \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)           \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)               \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)

// The extern makes this a declaration without storage, so any number of source files may include
// the header while the single definition stays in Gl.cpp. The Clear row becomes "extern
// PFNGLCLEARPROC Clear;".
#define PULSETRACK_GL_DECLARE(type, name) extern type name;
// Expanded inside the namespace, which keeps short names such as Enable or Finish from clashing
// with others. The list macro itself stays defined afterwards because Gl.cpp expands it twice
// more.
PULSETRACK_GL_FUNCTIONS(PULSETRACK_GL_DECLARE)
#undef PULSETRACK_GL_DECLARE

/// The current context's entry point `name` ("glClear"), or nullptr: the
/// platform's (GlSdl.cpp, GlWeb.cpp).
void* ProcAddress(const char* name);

/// Loads every entry point from the current context. Returns the name of the
/// first one missing, or nullptr when all were found.
const char* LoadFunctions();

}  // namespace engine::gl
