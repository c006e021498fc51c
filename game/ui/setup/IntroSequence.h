#pragma once
// What the game shows before the main menu: the network partner's splash, the
// two intro movies, a white fade and the maker's splash with its sound. The
// application makes the sequence at start-up, hands it every input event
// while it exists (a click or an empty character skips the splash or a
// movie) and lets it draw each frame in place of the interface; once it has
// reached its end state the application deletes it.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <functional>
#include <memory>

class Movie;
class ScreenQuadPainter;
struct InputEvent;

class IntroSequence {
public:
    static constexpr const char* kPictureA = "GUI/SplashArt/Frontend/Title/gamespy_splash_A.tga";
    static constexpr const char* kPictureB = "GUI/SplashArt/Frontend/Title/tellwyn_splash_B.tga";
    static constexpr const char* kFirstMovie = "Movies/tqintro.bik";
    static constexpr const char* kSecondMovie = "Movies/qvneintro.bik";
    static constexpr const char* kFadeEffect = "Effects/PSS_AlphaSrc_One_Blend.fx";
    static constexpr const char* kSplashSound = "UI_TELLWYN_SPLASH";
    // The sound category whose volume the movies play at.
    static constexpr int kMovieSoundCategory = 4;
    static constexpr int32_t kEndState = 10;

    // The application clock in seconds.
    using Clock = std::function<double()>;
    explicit IntroSequence(Clock clock);
    ~IntroSequence();
    IntroSequence(const IntroSequence&) = delete;
    IntroSequence& operator=(const IntroSequence&) = delete;

    // The screen rectangle of the movies and both pictures.
    void SetScreenRect(const Rect& rect);
    // One frame: clears *done, then one step of the states; *done turns true
    // in the frame in which the maker's splash is fully shown.
    void Update(bool* done);
    // Always handled: a mouse press (not a release) or a character with code
    // 0 sets the skip flag.
    bool OnInput(const InputEvent& event);
    // One quad over the screen in the packed colour (0xAARRGGBB), blended by
    // its alpha.
    void DrawFade(uint32_t colour);

    int32_t GetState() const { return m_State; }
    bool IsFinished() const { return m_State == kEndState; }
    bool IsSkipSet() const { return m_bSkip; }
    const Movie* GetMovie() const { return m_pMovie.get(); }
    const Rect& GetScreenRect() const { return m_ScreenRect; }
    // The volume in percent the movies play at now: the category's effective
    // volume.
    static float MovieVolume();
    // A movie's path as the player opens it: as given when it exists there,
    // else beside the executable (where the build puts the movies).
    static std::string LocateMovie(const char* name);

private:
    void OpenMovie(const char* name);
    void CloseMovie();
    bool MovieFinished() const;
    // The fraction of the timed step gone by, 0 .. 1.
    float Progress(double now) const;
    void ClearTo(const float colour[4]);
    void DrawPicture(const Sprite& picture, float alpha);

    int32_t m_State = 0;
    bool m_bSkip = false;
    double m_Start = 0.0;
    double m_End = 0.0;
    Clock m_Clock;
    std::unique_ptr<Movie> m_pMovie;
    Sprite m_PictureA;
    Sprite m_PictureB;
    std::unique_ptr<ScreenQuadPainter> m_pFade;
    Rect m_ScreenRect;
};
