/*
 * Lays out four buttons in a fixed-size menu and turns a click on each into an action. Display and
 * audio open dialogs that the menu owns, input goes to the host, and done closes the menu. The
 * host is held by reference and handed to both pages, so it must outlive the menu.
 */
#include "game/ui/setup/OptionsMenu.h"

#include "engine/sound/SoundManager.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/RectHelpers.h"
#include "game/ui/panels/HotkeysScreen.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/OptionsMenuHost.h"

#include <algorithm>

OptionsMenu::OptionsMenu(bool inGame, IOptionsMenuHost& host)
    : m_bInGame(inGame), m_Host(host), m_Display(g_strOptionsDisplay), m_Audio(g_strOptionsAudio),
      m_Input(HotkeysScreen::TitleText()), m_Done(g_strOptionsDone)
{
    SetResizeNotify(true);
    for (LCRButton* button : {&m_Display, &m_Audio, &m_Input, &m_Done})
        button->SetParent(this);
    // Without a sound manager the audio page has nothing to change.
    if (!SoundManager::Get())
        m_Audio.SetEnabled(false);
    m_pDisplayPage = std::make_unique<DisplayOptionsDialog>(inGame, host);
    m_pAudioPage = std::make_unique<AudioOptionsDialog>(inGame, host);
    m_Done.SetEnabled(true);
}

OptionsMenu::~OptionsMenu()
{
    // The pages go first, while the menu's other members still exist. The child list is copied
    // because detaching changes it.
    m_pDisplayPage.reset();
    m_pAudioPage.reset();
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

bool OptionsMenu::OnNotify(Panel* sender, const void* data)
{
    if (!data || *static_cast<const int32_t*>(data) != 0)
        return false;
    Panel* parent = GetParent();
    // A page is centred in the menu's parent and not in the small menu; the menu's own rectangle
    // serves when there is no parent.
    const Rect area = parent ? parent->GetRect() : GetRect();
    if (sender == &m_Done) {
        Close(1);
        return true;
    }
    if (sender == &m_Display) {
        m_pDisplayPage->Show(
            CenterRectIn(Rect{0, 0, DisplayOptionsDialog::kWidth, DisplayOptionsDialog::kHeight}, area), true,
            parent, GetDialogManager());
        return true;
    }
    if (sender == &m_Audio) {
        m_pAudioPage->Show(
            CenterRectIn(Rect{0, 0, AudioOptionsDialog::kWidth, AudioOptionsDialog::kHeight}, area), true,
            parent, GetDialogManager());
        return true;
    }
    if (sender == &m_Input) {
        m_Host.ShowHotkeysScreen();
        return true;
    }
    return false;
}

void OptionsMenu::OnResize(const Rect& rect)
{
    Rect area = rect;
    GetThinBorderFrame().GetInnerRect(&area, rect);
    // All buttons take the width of the widest one. With a height of 24 the upper three start 15,
    // 47 and 79 below the inner top, while Done is measured from the bottom edge.
    int32_t w = 0;
    for (const LCRButton* button : {&m_Display, &m_Audio, &m_Input, &m_Done})
        w = std::max(w, button->GetPreferredWidth());
    const int32_t h = m_Done.GetPreferredHeight();
    const int32_t x = area.x + (area.width - w) / 2;
    m_Display.SetRect(Rect{x, area.y + 15, w, h});
    m_Audio.SetRect(Rect{x, area.y + 15 + h + 8, w, h});
    m_Input.SetRect(Rect{x, area.y + 15 + 2 * (h + 8), w, h});
    m_Done.SetRect(Rect{x, area.y + area.height - h - 15, w, h});
}

void OptionsMenu::OnParentResize(const Rect& parentRect)
{
    // The size stays fixed; a new parent size just moves the menu back to the centre.
    SetRect(CenterRectIn(Rect{0, 0, kWidth, kHeight}, parentRect));
}

void OptionsMenu::Draw()
{
    Rect inner = GetRect();
    GetThinBorderFrame().GetInnerRect(&inner, GetRect());
    GetThinBorderFillFrame(0).Draw(inner, g_GameSetupFillColor);
    GetThinBorderFrame().Draw(inner, g_GameSetupBorderColor);
}
