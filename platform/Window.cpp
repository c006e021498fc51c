/*
 * Implements the window twice over: a base class that only stores sizes and flags, and an
 * SDL-backed subclass that Create opens and returns. Messages from both sources meet in one queue:
 * posted ones are added directly, and system events are translated into it when a reader finds it
 * empty. The translation context, filled in while opening, carries the window's id, geometry and
 * text input setting from one event to the next. Message boxes stand apart, needing no window, and
 * choose between an automatic answer, an installed presenter and SDL's own box.
 */
#include "platform/Window.h"

#include "platform/SdlSupport.h"
#include "platform/system/PlatformLog.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

// Does not wait. Since the system is pumped only when the queue is empty, messages already queued
// come out before events still pending in SDL. When it returns false, the output is left
// untouched.
bool Window::PeekMessage(WindowMessage& out)
{
    if (m_Queue.empty())
        PumpSystemEvents();
    if (m_Queue.empty())
        return false;
    out = m_Queue.front();
    m_Queue.pop_front();
    return true;
}

void Window::ScreenToClient(int& x, int& y) const
{
    int originX, originY;
    GetClientOrigin(originX, originY);
    x -= originX;
    y -= originY;
}

void Window::ClientToScreen(int& x, int& y) const
{
    int originX, originY;
    GetClientOrigin(originX, originY);
    x += originX;
    y += originY;
}

// With no system behind it, the base only stores the size and queues no WM_SIZE; a test that needs
// one must post it. Zero or negative sizes change nothing.
bool Window::SetClientSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    m_ClientWidth = width;
    m_ClientHeight = height;
    return true;
}

bool Window::SetClientOrigin(int x, int y)
{
    m_ClientX = x;
    m_ClientY = y;
    return true;
}

bool Window::SetFullscreen(bool fullscreen, int width, int height, int refreshRate)
{
    m_Fullscreen = fullscreen;
    // The size changes only on entering full screen with a positive size. Going back to windowed
    // mode keeps the full-screen size, as no earlier one is remembered.
    if (fullscreen && width > 0 && height > 0) {
        m_ClientWidth = width;
        m_ClientHeight = height;
    }
    return true;
}

// The client size stands in for the unknown desktop, so the outputs are filled even though the
// result is false.
bool Window::GetDesktopSize(int& width, int& height) const
{
    GetClientSize(width, height);
    return false;
}

namespace {

// A null name means that no video driver is running, which counts as headless too.
bool IsHeadlessDriver(const char* driver)
{
    return driver == nullptr || strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0;
}

// A system window over SDL2 with its GL context.
class SdlWindow final : public Window {
public:
    // Teardown runs in reverse order of creation: the context needs its window, and both need
    // video. Each step is guarded because Open may have stopped at any point before it.
    ~SdlWindow() override
    {
        if (m_Context)
            SDL_GL_DeleteContext(m_Context);
        if (m_Window)
            SDL_DestroyWindow(m_Window);
        if (m_VideoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // On failure this returns at once and cleans up nothing itself; the destructor releases
    // whatever was already made.
    bool Open(const WindowDesc& desc)
    {
        // Signals belong to the game's own handlers.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            LogWarning("Window::Create: video not available: %s\n", SDL_GetError());
            return false;
        }
        // Set only after a successful start, so the destructor's quit is matched with exactly one
        // start of SDL's counted video subsystem.
        m_VideoStarted = true;

        // GL attributes must be set before the window and context are created, as SDL reads them
        // then. The reset first clears values left by an earlier window.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, desc.glMajorVersion);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, desc.glMinorVersion);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        // The draw device renders into buffers of its own and copies the result
        // to the window, so the window needs no depth or stencil of its own.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

        uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
        flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        if (desc.clientWidth <= 0 || desc.clientHeight <= 0) {
            LogWarning("Window::Create: bad client size %dx%d\n", desc.clientWidth, desc.clientHeight);
            return false;
        }
        m_Window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    desc.clientWidth, desc.clientHeight, flags);
        if (!m_Window) {
            LogWarning("Window::Create: window not created: %s\n", SDL_GetError());
            return false;
        }
        m_Context = SDL_GL_CreateContext(m_Window);
        if (!m_Context) {
            LogWarning("Window::Create: OpenGL %d.%d core context not created: %s\n", desc.glMajorVersion,
                       desc.glMinorVersion, SDL_GetError());
            return false;
        }
        // One presented frame per display refresh.
        SDL_GL_SetSwapInterval(1);

        // Gives the translation its starting state. Window events only report changes, so without
        // this the context would hold id 0, which accepts every window's events, and a zero size.
        m_Events.windowId = SDL_GetWindowID(m_Window);
        SDL_GetWindowPosition(m_Window, &m_Events.clientX, &m_Events.clientY);
        SDL_GetWindowSize(m_Window, &m_Events.clientWidth, &m_Events.clientHeight);
        m_Headless = IsHeadlessDriver(SDL_GetCurrentVideoDriver());
        SetTextInput(true);
        // Failing to enter full screen is not fatal: the window is already usable, so opening
        // still succeeds.
        if (desc.fullscreen && !SetFullscreen(true, desc.clientWidth, desc.clientHeight, desc.refreshRate))
            LogWarning("Window::Create: staying windowed\n");
        return true;
    }

    // The setting is kept in three places that must agree: the base flag behind IsTextInput, the
    // translation context that decides on WM_CHAR, and SDL's own text input state.
    void SetTextInput(bool enabled) override
    {
        Window::SetTextInput(enabled);
        m_Events.textInput = enabled;
        if (enabled)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

    void GetClientSize(int& width, int& height) const override
    {
        SDL_GetWindowSize(m_Window, &width, &height);
    }
    void GetClientOrigin(int& x, int& y) const override { SDL_GetWindowPosition(m_Window, &x, &y); }

    bool SetClientSize(int width, int height) override
    {
        if (width <= 0 || height <= 0)
            return false;
        SDL_SetWindowSize(m_Window, width, height);
        return true;
    }

    bool SetClientOrigin(int x, int y) override
    {
        SDL_SetWindowPosition(m_Window, x, y);
        return true;
    }

    bool SetFullscreen(bool fullscreen, int width, int height, int refreshRate) override
    {
        // Leaving full screen ignores the size and refresh rate passed in.
        if (!fullscreen) {
            if (SDL_SetWindowFullscreen(m_Window, 0) != 0) {
                LogWarning("Window::SetFullscreen: %s\n", SDL_GetError());
                return false;
            }
            m_Fullscreen = false;
            return true;
        }
        SDL_DisplayMode wanted = {};
        wanted.w = width;
        wanted.h = height;
        wanted.refresh_rate = refreshRate;
        SDL_DisplayMode closest = {};
        int display = SDL_GetWindowDisplayIndex(m_Window);
        // SDL picks a listed mode that is large enough, so the display may end up bigger than
        // asked. It gives null when none fits; the request is then tried as it stands.
        if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &closest) == nullptr)
            closest = wanted;
        // The mode has to be set before the switch, because SDL_WINDOW_FULLSCREEN uses the
        // window's stored mode. The flag below changes only when both calls succeed.
        if (SDL_SetWindowDisplayMode(m_Window, &closest) != 0 ||
            SDL_SetWindowFullscreen(m_Window, SDL_WINDOW_FULLSCREEN) != 0) {
            LogWarning("Window::SetFullscreen: %s\n", SDL_GetError());
            return false;
        }
        m_Fullscreen = true;
        return true;
    }

    void SetTitle(const std::string& title) override { SDL_SetWindowTitle(m_Window, title.c_str()); }
    void Show() override { SDL_ShowWindow(m_Window); }

    bool GetDesktopSize(int& width, int& height) const override
    {
        SDL_DisplayMode mode;
        int display = SDL_GetWindowDisplayIndex(m_Window);
        // A negative index means SDL could not tell which display holds the window, so the first
        // one is used.
        if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) {
            GetClientSize(width, height);
            return false;
        }
        width = mode.w;
        height = mode.h;
        return true;
    }

    void GetCursorClientPos(int& x, int& y) const override { SDL_GetMouseState(&x, &y); }
    void SetMouseCapture(bool capture) override
    {
        // Repeated requests stop here, so SDL is called only when the wanted state changes.
        if (capture == m_MouseCaptured)
            return;
        Window::SetMouseCapture(capture);
        // Video drivers without global mouse tracking (offscreen, dummy) refuse
        // it; the window then sees the mouse only while it is inside, which
        // needs no word in the log.
        SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
    }

    bool SetGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue) override
    {
        return SDL_SetWindowGammaRamp(m_Window, red, green, blue) == 0;
    }

    void Flash() override { SDL_FlashWindow(m_Window, SDL_FLASH_UNTIL_FOCUSED); }
    void SetMinimumClientSize(int width, int height) override
    {
        SDL_SetWindowMinimumSize(m_Window, width, height);
    }
    void Raise() override
    {
        SDL_RestoreWindow(m_Window);
        SDL_RaiseWindow(m_Window);
    }

    bool HasGLContext() const override { return m_Context != nullptr; }
    bool MakeCurrent() override { return m_Context && SDL_GL_MakeCurrent(m_Window, m_Context) == 0; }
    void SwapBuffers() override { SDL_GL_SwapWindow(m_Window); }
    void GetDrawableSize(int& width, int& height) const override
    {
        SDL_GL_GetDrawableSize(m_Window, &width, &height);
    }
    uint32_t GetSystemWindowId() const override { return m_Events.windowId; }
    bool IsHeadless() const override { return m_Headless; }
    int GetRefreshRate() const override
    {
        SDL_DisplayMode mode;
        // The window's own full-screen mode is preferred; a rate of 0 there means unspecified, and
        // the desktop's rate is used instead.
        if (SDL_GetWindowDisplayMode(m_Window, &mode) == 0 && mode.refresh_rate > 0)
            return mode.refresh_rate;
        const int display = SDL_GetWindowDisplayIndex(m_Window);
        if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0)
            return mode.refresh_rate;
        return 0;
    }

    SDL_Window* GetSdlWindow() const { return m_Window; }

protected:
    void PumpSystemEvents() override
    {
        SDL_Event event;
        // Empties SDL's queue in one go. An event may add no message or several, and window events
        // also update the context that later events are translated with.
        while (SDL_PollEvent(&event))
            AppendWindowMessages(event, m_Events, m_Queue);
    }

private:
    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_Context = nullptr;
    SdlMessageContext m_Events;
    bool m_VideoStarted = false;
    // Stays true until Open has learned the real driver.
    bool m_Headless = true;
};

} // namespace

std::unique_ptr<Window> Window::Create(const WindowDesc& desc)
{
    auto window = std::make_unique<SdlWindow>();
    // When opening fails, the unique_ptr destroys the half-built window, and its destructor undoes
    // the completed steps.
    if (!window->Open(desc))
        return nullptr;
    return window;
}

namespace {

MessageBoxPresenter s_MessageBoxPresenter = nullptr;

bool IsNamed(const char* variable)
{
    const char* value = getenv(variable);
    return value && *value;
}

// A message box needs no window of ours: it can be shown whenever there is a
// desktop, also before video starts and after it has been shut down.
bool CanShowWithoutWindow()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
    // The driver video would start with (SDL_VIDEODRIVER), when one is chosen.
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // A headless choice wins over the desktop variables: with SDL_VIDEODRIVER=dummy and DISPLAY
    // set, no box is shown.
    if (driver && *driver && IsHeadlessDriver(driver))
        return false;
    return IsNamed("DISPLAY") || IsNamed("WAYLAND_DISPLAY");
}

} // namespace

void SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    s_MessageBoxPresenter = presenter;
}

int ShowMessageBox(Window* owner, const char* text, const char* caption, unsigned flags)
{
    const char* safeText = text ? text : "";
    const char* safeCaption = caption ? caption : "";
    // Logged before any decision, so the message is on record even when nobody sees the box.
    LogWarning("MessageBox: %s: %s\n", safeCaption, safeText);

    // The low four bits choose the buttons and the next four the icon. For example, 0x34 splits
    // into 0x04, MB_YESNO, and 0x30, MB_ICONWARNING.
    bool yesNo = (flags & 0x0F) == MB_YESNO;
    int firstAnswer = yesNo ? IDYES : IDOK;
    bool canShow = owner ? !owner->IsHeadless() : CanShowWithoutWindow();
    if (!canShow)
        return firstAnswer;
    // The presenter is asked only after the display check, so a headless run gets the automatic
    // answer even with one installed.
    if (s_MessageBoxPresenter)
        return s_MessageBoxPresenter(safeText, safeCaption, flags);

    // SDL has no question kind, so MB_ICONQUESTION keeps the information kind, as do flags without
    // an icon.
    uint32_t kind = SDL_MESSAGEBOX_INFORMATION;
    unsigned icon = flags & 0xF0;
    if (icon == MB_ICONERROR)
        kind = SDL_MESSAGEBOX_ERROR;
    else if (icon == MB_ICONWARNING)
        kind = SDL_MESSAGEBOX_WARNING;

    std::vector<SDL_MessageBoxButtonData> buttons;
    if (yesNo) {
        // The ID constants serve as SDL's button ids, so the answer can be returned without
        // mapping. Return means Yes and Escape means No.
        buttons.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"});
        buttons.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"});
    } else {
        buttons.push_back(
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"});
    }
    SDL_MessageBoxData box = {};
    box.flags = kind;
    box.title = safeCaption;
    box.message = safeText;
    box.numbuttons = int(buttons.size());
    // The box only points at the vector's storage, so the vector must stay alive and unchanged
    // until SDL_ShowMessageBox returns.
    box.buttons = buttons.data();
    int answer = 0;
    // SDL reports -1 when the box is closed without a button. That and a failed call count as No,
    // unlike the headless case above, which answers Yes.
    if (SDL_ShowMessageBox(&box, &answer) != 0 || answer < 0)
        return yesNo ? IDNO : IDOK;
    return answer;
}

} // namespace platform
