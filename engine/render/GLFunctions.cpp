/*
 * Decides once whether GL may be called and keeps the answer in a flag that TakeGLError consults
 * before touching GL. LoadGLFunctions has to run with the context current, ahead of any error
 * reading.
 */
#include "engine/render/GLFunctions.h"

#include "engine/core/Log.h"
#include "platform/GLContext.h"

namespace {

bool s_Loaded = false;

} // namespace

bool LoadGLFunctions()
{
    // Cleared first, so a failed repeat call doesn't leave an earlier success standing.
    s_Loaded = false;
    // Epoxy would end the process on a call without a current context.
    if (!platform::HasCurrentGLContext()) {
        LogWarning("LoadGLFunctions: no current GL context\n");
        return false;
    }
    // Epoxy gives the version as major * 10 + minor, so 3.3 is 33; an OpenGL ES context is refused
    // whatever its version.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        LogWarning("LoadGLFunctions: OpenGL 3.3 not available (version %d)\n", epoxy_gl_version());
        return false;
    }
    s_Loaded = true;
    return true;
}

bool AreGLFunctionsLoaded()
{
    return s_Loaded;
}

const char* GLErrorName(GLenum error)
{
    switch (error) {
    case GL_NO_ERROR:
        return "GL_NO_ERROR";
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW:
        return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW:
        return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_CONTEXT_LOST:
        return "GL_CONTEXT_LOST";
    default:
        return "(unknown)";
    }
}

GLenum TakeGLError()
{
    // Before a successful load there may be no context to ask.
    if (!s_Loaded)
        return GL_NO_ERROR;
    GLenum first = glGetError();
    // The queue holds at most one error per flag; a handful of reads empties it.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return first;
}
