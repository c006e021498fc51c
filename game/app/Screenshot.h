#pragma once
// The screenshot key: releasing Print Screen saves the next frame's back
// buffer as Screenshots/screenNNNN.tga, without the interface unless a Shift
// key is held.
#include <cstddef>
#include <cstdint>

class Application;
class DrawDevice;
struct InputEvent;

class ScreenshotKey {
public:
    explicit ScreenshotKey(Application& application) : m_Application(application) {}

    // True (consumed) for the release of Print Screen, which takes the
    // screenshot; every other event is left alone.
    bool OnScreenshotKey(const InputEvent& event);

private:
    Application& m_Application;
    uint8_t m_bDirectCopy = 0; // handed to the back-buffer save
};

// Renders one frame outside the frame loop, with the interface hidden unless
// it is kept, and saves it; the interface's visibility is restored after.
void TakeScreenshot(Application& application, bool directCopy, bool keepInterface);
// Saves the device's back buffer under the next free screenshot name; false
// (logged) when that failed.
bool SaveScreenshot(DrawDevice* device, bool directCopy);
// "Screenshots/screen%04i.<extension>" with the first number, counting on
// from the last one tried, whose file does not exist; cut to size - 1.
void NextScreenshotName(char* buffer, const char* extension, size_t size);
// The program-wide counter starts at 0; tests that count from there reset it.
void ResetScreenshotCounter();
