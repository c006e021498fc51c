/*
 * Answers two questions about OpenGL through SDL, and keeps no state of its own. The probe
 * discards GL attributes set earlier, so a caller sets those of its real window afterwards.
 */
#include "platform/GLContext.h"

#include <SDL2/SDL.h>

namespace platform {

bool CanCreateGLContext(int majorVersion, int minorVersion, std::string& outError)
{
    outError.clear();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        outError = SDL_GetError();
        return false;
    }
    // Attributes must be set before the window is created, because SDL picks its pixel format from
    // them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, majorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    bool ok = false;
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) {
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context) {
            ok = true;
            SDL_GL_DeleteContext(context);
        } else {
            outError = SDL_GetError();
        }
        SDL_DestroyWindow(window);
    } else {
        outError = SDL_GetError();
    }
    // SDL counts subsystem starts, so this undoes only the start above and leaves video running if
    // it already was.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

bool HasCurrentGLContext()
{
    return SDL_GL_GetCurrentContext() != nullptr;
}

} // namespace platform
