#include "engine/render/GLFunctions.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

namespace gl {

#define QV_GL_DEFINE(type, name, symbol) type name = nullptr;
QV_GL_FUNCTION_LIST(QV_GL_DEFINE)
#undef QV_GL_DEFINE

} // namespace gl

namespace {

bool s_Loaded = false;

void ClearGLFunctions()
{
#define QV_GL_CLEAR(type, name, symbol) gl::name = nullptr;
    QV_GL_FUNCTION_LIST(QV_GL_CLEAR)
#undef QV_GL_CLEAR
    s_Loaded = false;
}

} // namespace

bool LoadGLFunctions()
{
    if (SDL_GL_GetCurrentContext() == nullptr) {
        LogWarning("LoadGLFunctions: no current GL context\n");
        ClearGLFunctions();
        return false;
    }
#define QV_GL_LOAD(type, name, symbol)                                                                       \
    gl::name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#symbol));                                       \
    if (gl::name == nullptr) {                                                                               \
        LogWarning("LoadGLFunctions: %s not available\n", #symbol);                                          \
        ClearGLFunctions();                                                                                  \
        return false;                                                                                        \
    }
    QV_GL_FUNCTION_LIST(QV_GL_LOAD)
#undef QV_GL_LOAD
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
    if (!s_Loaded)
        return GL_NO_ERROR;
    GLenum first = gl::GetError();
    // The queue holds at most one error per flag; a handful of reads empties it.
    for (int i = 0; i < 16 && gl::GetError() != GL_NO_ERROR; ++i) {
    }
    return first;
}
