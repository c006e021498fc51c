#pragma once
// The pieces every game list tab is drawn with (the saved-game lists of the
// save and load dialogs): the four tab sprites, the caption font (the default
// UI face at height 20, left, centred vertically, one line), the detail font
// (the default UI face, left, bottom, one line) and the white text colour.
// The first user builds them and the last one lets them go.
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"

#include <cstdint>

struct GameListTabResources {
    static constexpr int32_t kRowHeight = 27;
    static constexpr int32_t kCaptionFontHeight = 20;

    Sprite m_Left;
    Sprite m_Centre;
    Sprite m_Right;
    Sprite m_Extension;
    Font m_CaptionFont;
    Font m_DetailFont;
    TextAlign m_CaptionAlign{0, 1, 0};
    TextAlign m_DetailAlign{0, 2, 0};
    float m_TextColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_Users = 0;
};

// Builds the resources on the first call; every call counts one user.
GameListTabResources& AcquireGameListTabResources();
// The last user's release frees them.
void ReleaseGameListTabResources();
// The shared resources; null while nobody uses them.
const GameListTabResources* GetGameListTabResources();
