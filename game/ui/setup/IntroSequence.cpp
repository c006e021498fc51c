/*
 * Plays the start-up pictures and movies as a state machine that Update advances once per frame.
 * The states run in order from 0 to 10; a step that is over falls through to the next in the same
 * call, so a frame is drawn even at a change of step. Timed steps measure the clock against
 * m_Start and m_End, while movie steps wait for the player to finish. OnInput only raises m_bSkip,
 * which Update reads and clears in states 1 to 3, so the fades and the closing splash run their
 * full length.
 */
#include "game/ui/setup/IntroSequence.h"

#include "engine/fx/Movie.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/Texture.h"
#include "engine/sound/SoundManager.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/UIEventSounds.h"
#include "game/ui/controls/ScreenQuadPainter.h"
#include "platform/system/ExecutablePath.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

const float kBlack[4] = {0, 0, 0, 1};
const float kWhite[4] = {1, 1, 1, 1};

} // namespace

IntroSequence::IntroSequence(Clock clock) : m_Clock(std::move(clock))
{
    m_pMovie = std::make_unique<Movie>();
    // A missing picture logs its name and is not drawn.
    m_PictureA.Load(kPictureA, nullptr);
    m_PictureB.Load(kPictureB, nullptr);
    m_pFade = std::make_unique<ScreenQuadPainter>(kFadeEffect);
}

IntroSequence::~IntroSequence()
{
    m_pFade.reset();
    m_PictureA.Clear();
    m_PictureB.Clear();
    CloseMovie();
    m_pMovie.reset();
}

float IntroSequence::MovieVolume()
{
    // 0 .. 1 in the sound system, percent for the movie.
    return GetCategoryVolume(kMovieSoundCategory) * 100.0f;
}

std::string IntroSequence::LocateMovie(const char* name)
{
    // With the error code, a failed check counts as not found instead of throwing.
    std::error_code error;
    if (std::filesystem::exists(name, error))
        return name;
    const std::string beside = platform::GetExecutableDirectory() + "/" + name;
    if (std::filesystem::exists(beside, error))
        return beside;
    return name;
}

void IntroSequence::SetScreenRect(const Rect& rect)
{
    // Kept as well as passed on, because OpenMovie applies it to each movie it opens and the
    // pictures are fitted into it.
    m_ScreenRect = rect;
    if (m_pMovie)
        m_pMovie->SetDestRect(rect);
}

bool IntroSequence::OnInput(const InputEvent& event)
{
    if (event.type == InputEventType::MouseButton && !event.mouseButton.up)
        m_bSkip = true;
    else if (event.type == InputEventType::Character && event.character.character == 0)
        m_bSkip = true;
    return true;
}

void IntroSequence::OpenMovie(const char* name)
{
    // A movie that does not open leaves the player empty: it counts as finished.
    m_pMovie->Open(LocateMovie(name).c_str());
    m_pMovie->SetDestRect(m_ScreenRect);
}

void IntroSequence::CloseMovie()
{
    if (m_pMovie)
        m_pMovie->Close();
}

bool IntroSequence::MovieFinished() const
{
    return !m_pMovie || m_pMovie->IsFinished();
}

float IntroSequence::Progress(double now) const
{
    // A step without length counts as complete, which also avoids a division by zero.
    if (m_End <= m_Start)
        return 1.0f;
    return std::clamp(float((now - m_Start) / (m_End - m_Start)), 0.0f, 1.0f);
}

void IntroSequence::ClearTo(const float colour[4])
{
    if (DrawDevice* device = GetTextureDevice())
        device->Clear(colour, CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL);
}

void IntroSequence::DrawPicture(const Sprite& picture, float alpha)
{
    const int32_t* cell = picture.GetRect();
    // Without this check FitRect could be given a picture with no width or height to fit.
    if (picture.IsEmpty() || cell[2] <= 0 || cell[3] <= 0)
        return;
    const float colour[4] = {1, 1, 1, alpha};
    picture.Draw(Movie::FitRect(m_ScreenRect, cell[2], cell[3]), colour, 0);
}

void IntroSequence::DrawFade(uint32_t colour)
{
    // The quad needs a texture, and the white block leaves the colour to the argument. Without the
    // resources the fade is not drawn, but its timing goes on.
    GUIResources* resources = GUIResources::Get();
    if (!m_pFade || !resources)
        return;
    const float uv[4] = {0, 0, 1, 1};
    m_pFade->DrawQuad(m_ScreenRect, uv, colour, resources->GetWhiteBlock().GetTexture().GetGLTexture());
}

void IntroSequence::Update(bool* done)
{
    if (done)
        *done = false;
    // Without a clock the time stays 0 and a timed step never runs out by itself.
    const double now = m_Clock ? m_Clock() : 0.0;
    switch (m_State) {
    case 0:
        // Input from before the first frame must not skip the splash.
        m_bSkip = false;
        m_Start = now;
        m_End = now + 2.0;
        m_State = 1;
        [[fallthrough]];
    case 1:
        if (now < m_End && !m_bSkip) {
            ClearTo(kBlack);
            DrawPicture(m_PictureA, 1.0f);
            return;
        }
        // Cleared at each change so that one press skips one step, not the movies after it too.
        m_bSkip = false;
        OpenMovie(kFirstMovie);
        m_pMovie->SetVolume(MovieVolume());
        m_State = 2;
        [[fallthrough]];
    case 2:
        // If neither movie opens, this call runs straight on to the white fade in state 4.
        if (!MovieFinished() && !m_bSkip) {
            // Black around a movie narrower than the screen.
            ClearTo(kBlack);
            m_pMovie->Update();
            return;
        }
        m_bSkip = false;
        CloseMovie();
        OpenMovie(kSecondMovie);
        m_pMovie->SetVolume(MovieVolume());
        m_State = 3;
        [[fallthrough]];
    case 3:
        if (!MovieFinished() && !m_bSkip) {
            ClearTo(kBlack);
            m_pMovie->Update();
            return;
        }
        // The movie keeps playing under the fade.
        m_bSkip = false;
        m_Start = now;
        m_End = now + 0.3;
        m_State = 4;
        [[fallthrough]];
    case 4:
        if (now < m_End) {
            // At 0.06 s of the 0.3 s, f is 0.2: the volume is down to 80 percent of its level and
            // the alpha is 51, giving 0x33FFFFFF.
            const float f = Progress(now);
            ClearTo(kBlack);
            m_pMovie->SetVolume(MovieVolume() * (1.0f - f));
            m_pMovie->Update();
            const uint32_t alpha = uint32_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
            DrawFade((alpha << 24) | 0x00FFFFFFu);
            return;
        }
        m_pMovie->SetVolume(0.0f);
        m_pMovie->Update();
        CloseMovie();
        m_Start = now;
        m_End = now + 0.6;
        m_State = 5;
        [[fallthrough]];
    case 5:
        if (now < m_End) {
            ClearTo(kWhite);
            DrawPicture(m_PictureB, Progress(now));
            return;
        }
        m_State = 6;
        [[fallthrough]];
    case 6:
        ClearTo(kWhite);
        DrawPicture(m_PictureB, 1.0f);
        // True for this frame only, as the next call clears it. The state moves on at once, so the
        // sound plays a single time.
        if (done)
            *done = true;
        PlayUIEvent(kSplashSound);
        m_State = 7;
        return;
    case 7:
        // The frame after the sound: the splash stays as it was.
        ClearTo(kWhite);
        DrawPicture(m_PictureB, 1.0f);
        m_State = 8;
        return;
    case 8:
        // The time is taken anew here, so however long the caller spent after *done, the fade-out
        // still gets its 0.3 s.
        m_Start = now;
        m_End = now + 0.3;
        m_State = 9;
        [[fallthrough]];
    case 9:
        if (now < m_End) {
            ClearTo(kWhite);
            DrawPicture(m_PictureB, 1.0f - Progress(now));
            return;
        }
        m_State = 10;
        [[fallthrough]];
    default:
        // State 10 repeats plain white for as long as the sequence is kept and updated.
        ClearTo(kWhite);
        return;
    }
}
