#pragma once
// The look of a drop list, shared by every drop list of one kind and owned by
// whoever made it (the stock styles of the game's screens).
#include "engine/ui/AppearanceSet.h"

class FrameStyle;

struct DropListStyle {
    const FrameStyle* m_pHeadFrame = nullptr;
    const FrameStyle* m_pPopupFrame = nullptr;
    // One colour per control state: idle, disabled, pressed, mouse-over.
    float m_HeadColours[CONTROL_STATE_COUNT][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    float m_PopupColours[CONTROL_STATE_COUNT][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    // Each null when that button is not wanted.
    AppearanceSet* m_pOpenButton = nullptr;
    AppearanceSet* m_pPreviousButton = nullptr;
    AppearanceSet* m_pNextButton = nullptr;
};

// The name the game's skin knows this look by.
using DropListSource = DropListStyle;
