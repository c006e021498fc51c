/*
 * Draws a loading screen on demand, outside a frame loop. The constructor picks a splash, loads
 * the frames and registers the screen with LoadingProgress; SetRect then places the animation and
 * the bar from the loaded frame size. ShowProgress passes the bar its new target and asks for an
 * unforced draw, which Draw turns down until kFrameSeconds have passed. The destructor undoes the
 * registration.
 */
#include "game/app/LoadingScreen.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Random.h"
#include "engine/render/DrawDevice.h"
#include "game/app/LoadProgressBar.h"

#include <chrono>

namespace {

constexpr const char* kFrameFiles[LoadingScreen::kFrameCount] = {
    "GUI/LoadScreen_Anim00.tga", "GUI/LoadScreen_Anim01.tga", "GUI/LoadScreen_Anim02.tga",
    "GUI/LoadScreen_Anim03.tga"};

float SpriteWidth(const Sprite& sprite)
{
    return static_cast<float>(sprite.GetRect()[2]);
}

float SpriteHeight(const Sprite& sprite)
{
    return static_cast<float>(sprite.GetRect()[3]);
}

} // namespace

void DrawLoadingQuads(const std::vector<LoadingQuad>& /*quads*/)
{
    // The rendering's sprite batch and pictures fill this.
}

LoadingScreen::LoadingScreen(DrawDevice* device, Clock clock)
    : LoadingScreen(device, std::move(clock), RandomSeedFromTime())
{
}

LoadingScreen::LoadingScreen(DrawDevice* device, Clock clock, uint32_t seed)
    : m_pDevice(device), m_Clock(std::move(clock)), m_pBar(std::make_unique<LoadProgressBar>())
{
    std::vector<std::string> splashes;
    if (FileSystem* files = FileSystem::Get())
        files->ListFiles(std::string(kSplashFolder) + "*.tga", splashes);
    // The guard keeps the range valid: with no files the upper bound would be -1. With three files
    // the index is 0 to 2. An empty list leaves m_Background empty, and Draw then adds no splash
    // quad.
    if (!splashes.empty()) {
        // One more step of the seed picks the picture: |seed| modulo the count.
        const int32_t index = RandomIntInRange(seed, 0, static_cast<int32_t>(splashes.size()) - 1);
        m_Background = kSplashFolder + splashes[static_cast<size_t>(index)];
    }
    // The frames take their size from their textures once those exist.
    for (int32_t i = 0; i < kFrameCount; ++i)
        m_Frames[i].Load(kFrameFiles[i], nullptr);
    // The timer starts at construction, so an unforced draw in the first 0.15 seconds shows
    // nothing.
    m_LastFrameTime = Now();
    if (LoadingProgress* progress = LoadingProgress::Get()) {
        m_pBar->SetProgress(progress->GetProgress());
        progress->m_pDisplay = this;
    }
}

LoadingScreen::~LoadingScreen()
{
    LoadingProgress* progress = LoadingProgress::Get();
    // Clears the link only if it still points here, so a screen registered later keeps its place.
    if (progress && progress->m_pDisplay == this)
        progress->m_pDisplay = nullptr;
}

std::unique_ptr<LoadingScreen> LoadingScreen::Create(DrawDevice* device, Clock clock)
{
    auto screen = std::make_unique<LoadingScreen>(device, std::move(clock));
    // Used as it stands when there is no device, otherwise overwritten by the device's size.
    Rect rect{0, 0, 1024, 768};
    if (device)
        device->GetSize(&rect.width, &rect.height);
    screen->SetRect(rect);
    return screen;
}

void LoadingScreen::SetRect(const Rect& rect)
{
    m_Rect = rect;
    const Sprite& first = m_Frames[0];
    // Frame 0 stands for the size of all frames, so it must be loaded before this runs. In a 1024
    // x 768 area at the origin, a 64 pixel wide frame gets x = 1024 - 64 - 4 = 956, and the bar
    // starts at (256, 672) and is 512 wide.
    m_AnimX = static_cast<float>(rect.x + rect.width) - SpriteWidth(first) - 4.0f;
    m_AnimY = static_cast<float>(rect.y + rect.height) - SpriteHeight(first) - 4.0f;
    m_pBar->SetPosition(rect.x + rect.width / 4, rect.y + rect.height - rect.height / 8);
    m_pBar->SetWidth(rect.width / 2);
}

void LoadingScreen::Draw(bool force)
{
    const double now = Now();
    if (!force && now - m_LastFrameTime < kFrameSeconds)
        return;
    // BeginScene comes last in the test, so it is not tried on a lost device, and EndScene and
    // Present run only for a scene that began.
    if (m_pDevice && !m_pDevice->IsLost() && m_pDevice->BeginScene()) {
        static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        m_pDevice->Clear(kBlack, CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL);
        m_LastDrawn.clear();
        if (!m_Background.empty())
            m_LastDrawn.push_back({m_Background, static_cast<float>(m_Rect.x), static_cast<float>(m_Rect.y),
                                   static_cast<float>(m_Rect.width), static_cast<float>(m_Rect.height),
                                   1.0f});
        const Sprite& frame = m_Frames[m_Frame];
        m_LastDrawn.push_back(
            {frame.GetTextureName(), m_AnimX, m_AnimY, SpriteWidth(frame), SpriteHeight(frame), 1.0f});
        DrawLoadingQuads(m_LastDrawn);
        m_pBar->Draw();
        // Advances only after a drawn frame, and wraps from 3 to 0.
        m_Frame = (m_Frame + 1) % kFrameCount;
        m_pDevice->EndScene();
        m_pDevice->Present();
    }
    // Set even when no scene began, so with a lost device the next unforced attempt also waits the
    // full interval.
    m_LastFrameTime = now;
}

void LoadingScreen::ShowProgress()
{
    // The target is stored even if the draw below is skipped; the next drawn frame then moves
    // towards it.
    if (const LoadingProgress* progress = LoadingProgress::Get())
        m_pBar->SetProgress(progress->GetProgress());
    Draw(false);
}

double LoadingScreen::Now() const
{
    if (m_Clock)
        return m_Clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
