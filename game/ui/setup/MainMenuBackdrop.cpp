/*
 * Keeps a pool of waiting pictures beside a current and a next one and blends that pair on a
 * timer. Update moves the timer, calls Advance when a fade is complete and derives both weights
 * from one curve; Draw then adds the two layers with those weights. Each picture has one owner at
 * a time, so a change moves pointers and loads nothing.
 */
#include "game/ui/setup/MainMenuBackdrop.h"

#include "engine/core/CameraGeometry.h"
#include "game/ui/controls/ScreenQuadPainter.h"

#include <algorithm>

MainMenuBackdrop::MainMenuBackdrop(const std::vector<std::string>& files, uint32_t seed) : m_Seed(seed)
{
    const int32_t cell[4] = {0, 0, kPictureWidth, kPictureHeight};
    for (const std::string& file : files) {
        auto picture = std::make_unique<Sprite>();
        // A picture that fails only shortens the list (the sprite logged it).
        if (picture->Load(file, cell))
            m_Pictures.push_back(std::move(picture));
    }
    if (!m_Pictures.empty()) {
        m_pCurrent = std::move(m_Pictures.back());
        m_Pictures.pop_back();
    }
    if (!m_Pictures.empty()) {
        m_pNext = std::move(m_Pictures.back());
        m_Pictures.pop_back();
    }
    m_pPainter = std::make_unique<ScreenQuadPainter>(kEffect);
}

MainMenuBackdrop::~MainMenuBackdrop() = default;

std::vector<std::string> MainMenuBackdrop::NebulaFiles()
{
    std::vector<std::string> files;
    for (char letter = 'A'; letter <= 'F'; ++letter)
        files.push_back(std::string("GUI/MainMenu/Nebula") + letter + ".tga");
    return files;
}

void MainMenuBackdrop::Advance()
{
    ++m_Advances;
    std::unique_ptr<Sprite> old = std::move(m_pCurrent);
    m_pCurrent = std::move(m_pNext);
    if (m_Pictures.empty()) {
        // Two pictures swap; a single one stays current; none draws nothing.
        if (m_pCurrent)
            m_pNext = std::move(old);
        else
            m_pCurrent = std::move(old);
        return;
    }
    // The new next picture leaves its slot before the old one enters, so the picture just faded
    // out cannot come straight back. Pictures wait only once current and next are both filled, so
    // the old pointer stored here is never null. With four waiting, a stepped seed of 10 picks
    // slot 2.
    m_Seed = m_Seed * 1664525u + 1013904223u;
    const size_t slot = size_t(m_Seed % uint32_t(m_Pictures.size()));
    m_pNext = std::move(m_Pictures[slot]);
    m_Pictures[slot] = std::move(old);
}

void MainMenuBackdrop::Update(float seconds)
{
    m_Timer += seconds;
    if (m_Timer >= kFadeSeconds) {
        Advance();
        // Time past the limit is dropped, so one long frame advances one picture, not several.
        m_Timer = 0.0f;
    }
    HermiteWeights basis;
    HermiteBasis(basis, std::clamp(m_Timer / kFadeSeconds, 0.0f, 1.0f));
    // The curve is flat at both ends and gives 0.5 after 1.5 seconds.
    HermiteEvaluate(basis, 0.0f, 0.0f, 1.0f, 0.0f, &m_NextAlpha);
    m_CurrentAlpha = 1.0f - m_NextAlpha;
}

void MainMenuBackdrop::Draw() const
{
    if (!m_pPainter)
        return;
    const std::pair<const Sprite*, float> layers[2] = {{m_pCurrent.get(), m_CurrentAlpha},
                                                       {m_pNext.get(), m_NextAlpha}};
    for (const auto& [picture, alpha] : layers) {
        if (!picture)
            continue;
        const float a = std::clamp(alpha, 0.0f, 1.0f);
        m_pPainter->DrawSprite(*picture, m_Rect, ScreenQuadPainter::PackColour(a, a, a, 1.0f));
    }
}
