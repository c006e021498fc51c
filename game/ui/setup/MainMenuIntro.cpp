/*
 * Adds three pictures over the menu at strengths computed from one running time. Update moves that
 * time and Draw asks Intensity for each picture. End, reached by time or by input, only sets
 * state, so the panel still exists when the call returns.
 */
#include "game/ui/setup/MainMenuIntro.h"

#include "engine/ui/InputEvent.h"
#include "game/ui/controls/ScreenQuadPainter.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kImageFiles[3] = {"GUI/MainMenu/IntroA.tga", "GUI/MainMenu/IntroB.tga",
                                    "GUI/MainMenu/IntroC.tga"};

} // namespace

MainMenuIntro::MainMenuIntro(MainMenu* owner) : m_Owner(owner)
{
    for (int32_t i = 0; i < 3; ++i)
        m_Images[i].Load(kImageFiles[i], nullptr);
    m_Effect = std::make_unique<ScreenQuadPainter>(kEffect);
}

MainMenuIntro::~MainMenuIntro() = default;

// A picture whose turn has not come is clamped to 1, so later ones already show in full alongside
// the fading one. At 2.5 seconds picture 0 gives -1, picture 1 gives 0.5 and picture 2 gives 1.
float MainMenuIntro::Intensity(int32_t image, float time)
{
    if (float(image + 1) * kPictureSeconds < time)
        return -1.0f;
    return std::clamp(1.0f - (time - float(image) * kPictureSeconds) * 0.6f, 0.0f, 1.0f);
}

void MainMenuIntro::Update(float seconds)
{
    // The exact comparison works because std::min stores kDuration itself.
    if (m_Time == kDuration) {
        End();
        return;
    }
    m_Time = std::min(m_Time + seconds, kDuration);
}

void MainMenuIntro::End()
{
    m_bEnded = true;
    SetHidden(true);
}

bool MainMenuIntro::OnEvent(const InputEvent& event)
{
    if (event.type != InputEventType::Character && event.type != InputEventType::MouseButton)
        return false;
    End();
    return true;
}

void MainMenuIntro::Draw()
{
    if (!m_Effect || m_bEnded)
        return;
    const float uv[4] = {0, 0, 1, 1};
    for (int32_t i = 0; i < 3; ++i) {
        const float a = Intensity(i, m_Time);
        // A picture that did not load has no texture to add.
        if (a < 0.0f || m_Images[i].IsEmpty())
            continue;
        // Rounded to nearest: 0.5 gives level 128 and the colour 0xFF808080.
        const uint32_t level = uint32_t(a * 255.0f + 0.5f);
        m_Effect->DrawQuad(GetRect(), uv, 0xFF000000u | (level << 16) | (level << 8) | level,
                           m_Images[i].GetTexture().GetGLTexture());
    }
}
