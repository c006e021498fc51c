#pragma once
// The application window. Window::Create opens a system window (SDL2) with an
// OpenGL 3.3 core context; the base class on its own is a window without a
// system behind it, which tests and tools use to feed synthetic messages.
//
// Messages are read one at a time with PeekMessage: when the queue is empty the
// window first pumps the system's events and translates them into window
// messages (platform/WindowMessages.h). PostMessage queues a message of our own,
// such as WM_QUIT.
#include "platform/WindowMessages.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace platform {

struct WindowDesc {
    std::string title;
    int clientWidth = 1024;
    int clientHeight = 768;
    bool fullscreen = false;
    int refreshRate = 0; // full-screen refresh rate in hertz, 0 for the display's default
    bool hidden = false; // created without being shown
    int glMajorVersion = 3;
    int glMinorVersion = 3;
};

class Window {
public:
    // Opens a window with a current GL context as described; null with a log line
    // when the video system, the window or the context cannot be created.
    static std::unique_ptr<Window> Create(const WindowDesc& desc);

    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window() = default;

    // Takes the next message; false when none is waiting.
    bool PeekMessage(WindowMessage& out);
    void PostMessage(const WindowMessage& message) { m_Queue.push_back(message); }
    void PostMessage(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0)
    {
        m_Queue.push_back(WindowMessage{message, wParam, lParam});
    }
    size_t GetQueuedMessageCount() const { return m_Queue.size(); }

    // Character messages (WM_CHAR) are made only while text input is on.
    virtual void SetTextInput(bool enabled) { m_TextInput = enabled; }
    bool IsTextInput() const { return m_TextInput; }

    // The client area: its size, and its origin in screen coordinates.
    virtual void GetClientSize(int& width, int& height) const
    {
        width = m_ClientWidth, height = m_ClientHeight;
    }
    virtual void GetClientOrigin(int& x, int& y) const { x = m_ClientX, y = m_ClientY; }
    void ScreenToClient(int& x, int& y) const;
    void ClientToScreen(int& x, int& y) const;
    // Resizes the client area (windowed mode).
    virtual bool SetClientSize(int width, int height);
    virtual bool SetClientOrigin(int x, int y);
    // Switches between windowed and full-screen mode; in full-screen mode the
    // display takes the given size and refresh rate.
    virtual bool SetFullscreen(bool fullscreen, int width, int height, int refreshRate);
    bool IsFullscreen() const { return m_Fullscreen; }
    virtual void SetTitle(const std::string& title) {}
    virtual void Show() {}
    // The desktop size of the display the window is on.
    virtual bool GetDesktopSize(int& width, int& height) const;
    // The mouse position in client coordinates.
    virtual void GetCursorClientPos(int& x, int& y) const { x = 0, y = 0; }
    // Keeps the mouse reporting to the window while a button is held outside it.
    virtual void SetMouseCapture(bool capture) { m_MouseCaptured = capture; }
    // Whether the window asked for the capture last (the system may still refuse it).
    bool IsMouseCaptured() const { return m_MouseCaptured; }
    // Sets the display's gamma ramps (256 entries each).
    virtual bool SetGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue)
    {
        return false;
    }
    // Draws the user's attention until the window comes to the foreground.
    virtual void Flash() {}
    // Brings the window to the front (restoring it when minimised).
    virtual void Raise() {}
    // The smallest client size the user can drag the window to.
    virtual void SetMinimumClientSize(int width, int height) {}

    // The GL context: present when the window was made by Create.
    virtual bool HasGLContext() const { return false; }
    virtual bool MakeCurrent() { return false; }
    virtual void SwapBuffers() {}
    // Size in pixels of the window's default framebuffer.
    virtual void GetDrawableSize(int& width, int& height) const { GetClientSize(width, height); }

    // The system window's id for events sent to it; 0 without a system window.
    virtual uint32_t GetSystemWindowId() const { return 0; }
    // True when nobody can see the window (offscreen or dummy video, or no system window).
    virtual bool IsHeadless() const { return true; }
    // The refresh rate of the display the window is on, in hertz; 0 when unknown.
    virtual int GetRefreshRate() const { return 0; }

protected:
    // Moves the system's pending events into the queue.
    virtual void PumpSystemEvents() {}

    std::deque<WindowMessage> m_Queue;
    bool m_TextInput = true;
    bool m_MouseCaptured = false;
    bool m_Fullscreen = false;
    int m_ClientX = 0;
    int m_ClientY = 0;
    int m_ClientWidth = 0;
    int m_ClientHeight = 0;
};

// Message box flags and results.
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Logs the message (LogWarning) and, when a display can show it, asks the user.
// Without a display the first button answers: IDOK, or IDYES for MB_YESNO.
// Without an owner the box needs no window, so it is shown even while video is
// not running (say, after start-up found no OpenGL and shut video down).
int ShowMessageBox(Window* owner, const char* text, const char* caption, unsigned flags);

// What shows a box that a person can see, in place of SDL's own message box
// (tests); null puts SDL's back. It gets the text, caption and flags of
// ShowMessageBox and returns the answer.
using MessageBoxPresenter = int (*)(const char* text, const char* caption, unsigned flags);
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

} // namespace platform
