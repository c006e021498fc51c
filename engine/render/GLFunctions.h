#pragma once
// The OpenGL functions the renderer calls come from libepoxy, which resolves
// each one from the current context on its first call: call them by their GL
// names (glClear, glBindFramebuffer). Renderer files include this header and
// no other GL header, which epoxy's must precede.
#include <epoxy/gl.h>

// Checks that the current context can serve the renderer: a context is current
// and it offers OpenGL 3.3 or later. False, with a log line, otherwise; GL
// functions must not be called then.
bool LoadGLFunctions();
bool AreGLFunctionsLoaded();

// The name of a GL error code ("GL_INVALID_OPERATION"), "GL_NO_ERROR" for 0 and
// "(unknown)" for other values.
const char* GLErrorName(GLenum error);

// Clears and returns the oldest pending GL error (GL_NO_ERROR when none),
// dropping the rest of the queue.
GLenum TakeGLError();
