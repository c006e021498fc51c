#pragma once
// The OpenGL functions the renderer calls, loaded by hand through SDL once a
// context is current. Call them as gl::Clear(...), gl::BindFramebuffer(...).
// A renderer part that needs another function adds one line to the list below.
#include <GL/glcorearb.h>

#define QV_GL_FUNCTION_LIST(X)                                                                               \
    X(PFNGLGETERRORPROC, GetError, glGetError)                                                               \
    X(PFNGLGETSTRINGPROC, GetString, glGetString)                                                            \
    X(PFNGLGETINTEGERVPROC, GetIntegerv, glGetIntegerv)                                                      \
    X(PFNGLGETFLOATVPROC, GetFloatv, glGetFloatv)                                                            \
    X(PFNGLGETBOOLEANVPROC, GetBooleanv, glGetBooleanv)                                                      \
    X(PFNGLISENABLEDPROC, IsEnabled, glIsEnabled)                                                            \
    X(PFNGLENABLEPROC, Enable, glEnable)                                                                     \
    X(PFNGLDISABLEPROC, Disable, glDisable)                                                                  \
    X(PFNGLVIEWPORTPROC, Viewport, glViewport)                                                               \
    X(PFNGLDEPTHRANGEPROC, DepthRange, glDepthRange)                                                         \
    X(PFNGLSCISSORPROC, Scissor, glScissor)                                                                  \
    X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                                                         \
    X(PFNGLCLEARDEPTHPROC, ClearDepth, glClearDepth)                                                         \
    X(PFNGLCLEARSTENCILPROC, ClearStencil, glClearStencil)                                                   \
    X(PFNGLCLEARPROC, Clear, glClear)                                                                        \
    X(PFNGLCOLORMASKPROC, ColorMask, glColorMask)                                                            \
    X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                                                            \
    X(PFNGLSTENCILMASKPROC, StencilMask, glStencilMask)                                                      \
    X(PFNGLFINISHPROC, Finish, glFinish)                                                                     \
    X(PFNGLFLUSHPROC, Flush, glFlush)                                                                        \
    X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                                                      \
    X(PFNGLREADBUFFERPROC, ReadBuffer, glReadBuffer)                                                         \
    X(PFNGLDRAWBUFFERPROC, DrawBuffer, glDrawBuffer)                                                         \
    X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                                                         \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)                                          \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers)                                 \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)                                          \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer, glFramebufferRenderbuffer)                  \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, glCheckFramebufferStatus)                     \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer, glBlitFramebuffer)                                          \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers, glGenRenderbuffers)                                       \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers, glDeleteRenderbuffers)                              \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer, glBindRenderbuffer)                                       \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage, glRenderbufferStorage)                              \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample,                               \
      glRenderbufferStorageMultisample)                                                                      \
    X(PFNGLGETRENDERBUFFERPARAMETERIVPROC, GetRenderbufferParameteriv, glGetRenderbufferParameteriv)

namespace gl {

#define QV_GL_DECLARE(type, name, symbol) extern type name;
QV_GL_FUNCTION_LIST(QV_GL_DECLARE)
#undef QV_GL_DECLARE

} // namespace gl

// Loads every function of the list from the current context. False, with a log
// line naming the first missing function, when one is absent or no context is
// current; the pointers are then all null.
bool LoadGLFunctions();
bool AreGLFunctionsLoaded();

// The name of a GL error code ("GL_INVALID_OPERATION"), "GL_NO_ERROR" for 0 and
// "(unknown)" for other values.
const char* GLErrorName(GLenum error);

// Clears and returns the oldest pending GL error (GL_NO_ERROR when none),
// dropping the rest of the queue.
GLenum TakeGLError();
