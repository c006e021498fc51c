#pragma once
// The strategy loading screen: a splash picture chosen at random from
// GUI/SplashArt/Loading/ with a small four-frame animation in its lower right
// corner and the load progress bar. The code that starts or loads a strategy
// game draws it between its steps, straight through the draw device, because
// the frame loop does not run while the game loads; a draw that is not forced
// shows the next frame at most every 0.15 seconds. While it exists the screen
// is the loading-progress display: the bar follows the reported progress.
//
// The screen works out what it shows (the splash, the frame and where it
// goes) and hands that to DrawLoadingQuads, shared with the load progress bar.
#include "engine/core/Math.h"
#include "engine/render/LoadingProgress.h"
#include "engine/render/Sprite.h"
#include "game/app/StrategyApp.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DrawDevice;
class LoadProgressBar;

// One piece of the loading feedback as it is drawn: the image (a sprite's
// texture or a picture's file), its place and size, and the alpha of its white
// colour.
struct LoadingQuad {
    std::string m_Image;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    float m_Alpha = 1.0f;
};

// Draws the pieces, in order, in one batch of the shared sprite (inside the
// scene that the caller began).
void DrawLoadingQuads(const std::vector<LoadingQuad>& quads);

class LoadingScreen : public ILoadingScreen, public ILoadingDisplay {
public:
    // The time in seconds that the animation is timed by (host-side only).
    using Clock = std::function<double()>;
    static constexpr double kFrameSeconds = 0.15;
    static constexpr int32_t kFrameCount = 4;
    static constexpr const char* kSplashFolder = "GUI/SplashArt/Loading/";

    // Picks the splash picture with a generator seeded from the wall clock,
    // loads the animation frames and starts the frame timer. The device may be
    // null (a machine that draws nothing); no clock: the steady clock.
    explicit LoadingScreen(DrawDevice* device, Clock clock = Clock());
    // As above with the given seed instead of one from the wall clock.
    LoadingScreen(DrawDevice* device, Clock clock, uint32_t seed);
    // Stops being the loading-progress display.
    ~LoadingScreen() override;
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    // A screen covering the whole of the device's back buffer (the default
    // panel area without a device).
    static std::unique_ptr<LoadingScreen> Create(DrawDevice* device, Clock clock);

    // Stores the rectangle, gives it to the splash picture, places the
    // animation 4 pixels in from the lower right corner and the progress bar,
    // half the screen wide, centred an eighth of the height above the bottom.
    void SetRect(const Rect& rect);
    // Draws the splash, the current frame and the progress bar and moves to
    // the next frame, unless less than 0.15 seconds went by since the last
    // drawn frame and force is false. Nothing is drawn without a device or
    // while it is lost.
    void Draw(bool force) override;
    // The loading progress changed: the bar heads for it, and the screen
    // draws when a frame is due.
    void ShowProgress() override;

    const Rect& GetRect() const { return m_Rect; }
    // The splash picture's file; empty when the folder holds none.
    const std::string& GetBackground() const { return m_Background; }
    int32_t GetFrame() const { return m_Frame; }
    float GetAnimationX() const { return m_AnimX; }
    float GetAnimationY() const { return m_AnimY; }
    const Sprite& GetFrameSprite(int32_t index) const { return m_Frames[index]; }
    // What the last drawn frame showed, in drawing order (the bar's pieces
    // are the bar's own).
    const std::vector<LoadingQuad>& GetLastDrawn() const { return m_LastDrawn; }
    const LoadProgressBar& GetProgressBar() const { return *m_pBar; }

private:
    double Now() const;

    DrawDevice* m_pDevice = nullptr;
    Clock m_Clock;
    Rect m_Rect;
    std::string m_Background;
    std::array<Sprite, kFrameCount> m_Frames;
    int32_t m_Frame = 0;
    float m_AnimX = 0.0f;
    float m_AnimY = 0.0f;
    double m_LastFrameTime = 0.0;
    std::vector<LoadingQuad> m_LastDrawn;
    std::unique_ptr<LoadProgressBar> m_pBar;
};
