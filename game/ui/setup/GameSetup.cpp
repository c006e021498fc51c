/*
 * Runs the path from a button click to an outcome that the parents hear about. Create either
 * confirms at once in the tutorial or opens a name dialog, whose callback confirms with the typed
 * name; cancel reports straight away. The screen owns the name dialog and accepts a result only
 * from the one it currently holds.
 */
#include "game/ui/setup/GameSetup.h"

#include "engine/core/GlobalConsts.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIEventSounds.h"
#include "game/ui/controls/ScreenLayout.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TitleBar.h"
#include "game/ui/setup/GameNameDialog.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/MainMenuHost.h"

#include <algorithm>

namespace {

TitleBarDesc TitleOf(const char* title)
{
    TitleBarDesc desc;
    desc.m_Caption = title ? title : "";
    std::copy(g_BrimDefaultColor, g_BrimDefaultColor + 4, desc.m_Color);
    return desc;
}

// Missing data becomes -1, which can't be mistaken for the click code 0.
int32_t Code(const void* data)
{
    return data ? *static_cast<const int32_t*>(data) : -1;
}

} // namespace

GameSetup::GameSetup(IMainMenuHost& host, int32_t multiplayer, bool localNetwork, const char* title)
    : m_Host(host), m_Multiplayer(multiplayer), m_bLocalNetwork(localNetwork),
      m_pTitleBar(std::make_unique<TitleBar>(TitleOf(title))), m_CreateButton(g_strGamesetupCreateBtn),
      m_CancelButton(g_strGamesetupCancelBtn)
{
    m_pTitleBar->SetParent(this);
    m_CreateButton.SetParent(this);
    m_CancelButton.SetParent(this);
}

GameSetup::~GameSetup()
{
    // The dialog's callback points at this screen, so it is released first.
    m_pNameDialog.reset();
    m_pTitleBar.reset();
    m_GameName.clear();
}

const FrameStyle* GameSetup::GetSectionFrame() const
{
    return GetVeryThinBorderFillFrame();
}

void GameSetup::Draw()
{
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    GetThinBorderFillFrame(0).Draw(GetRect(), g_GameSetupFillColor);
    DrawHorizontalBar(GetRect(), kBlack);
}

void GameSetup::Confirm(const std::string& name)
{
    PlayUIEvent("UI_GAMESETUP_CONFIRM");
    // The name is stored before the parents are notified, because a parent may read GetGameName
    // while handling the notification.
    m_GameName = name;
    const int32_t outcome = OUTCOME_CONFIRMED;
    NotifyParents(&outcome);
}

void GameSetup::OpenNameDialog()
{
    m_pNameDialog.reset();
    m_pNameDialog =
        std::make_unique<GameNameDialog>(m_Host.GetProfileName(), m_Host.GetProfileNameMaxLength());
    m_pNameDialog->SetResultCallback(&GameSetup::GameNameDialogDone, this);
    const Rect& own = GetRect();
    const int32_t width = GameNameDialog::kWidth;
    const int32_t height = m_pNameDialog->GetPreferredHeight();
    // Centred on this screen, not the root: in a screen 1024 wide at x = 0, the 400 wide dialog
    // starts at 312.
    m_pNameDialog->Show(
        Rect{own.x + (own.width - width) / 2, own.y + (own.height - height) / 2, width, height}, true, this);
}

void GameSetup::GameNameDialogDone(Dialog* dialog, int32_t result, void* userData)
{
    auto* screen = static_cast<GameSetup*>(userData);
    // Only the dialog the screen holds may confirm; an older one just goes.
    if (!screen || dialog != screen->m_pNameDialog.get()) {
        delete dialog;
        return;
    }
    // Taking the dialog out first leaves m_pNameDialog null while Confirm runs, and the local
    // owner keeps the dialog alive until the end. The screen is not touched after Confirm, so a
    // parent's reaction can't pull anything from under this function.
    std::unique_ptr<GameNameDialog> finished = std::move(screen->m_pNameDialog);
    if (result == 1)
        screen->Confirm(finished->GetName());
}

bool GameSetup::OnNotify(Panel* sender, const void* data)
{
    // Other codes return false, which leaves them to the derived screen.
    if (Code(data) != 0)
        return false;
    if (sender == &m_CreateButton) {
        if (m_Host.IsTutorialGame())
            Confirm(kTutorialName);
        else
            OpenNameDialog();
        return true;
    }
    if (sender == &m_CancelButton) {
        const int32_t outcome = OUTCOME_CANCELLED;
        NotifyParents(&outcome);
        return true;
    }
    return false;
}

void GameSetup::OnResize(const Rect& rect)
{
    TitleBarMetrics metrics;
    metrics.m_pBackground = &m_pTitleBar->GetBackground();
    metrics.m_LineHeight = m_pTitleBar->GetCaption().GetLineHeight();
    Rect title;
    ComputeTitleAndBodyRects(&title, nullptr, &metrics, -1, rect);
    // Stretches the title to the screen's right edge: with x = 0, width 1024 and title.x = 40 it
    // becomes 984 wide.
    title.width = rect.x + rect.width - title.x;
    m_pTitleBar->SetRect(title);

    // Both buttons get the wider one's width, but each keeps its own height and is centred in the
    // band.
    const int32_t w = std::max({m_CreateButton.GetPreferredWidth(), m_CancelButton.GetPreferredWidth(), 0});
    const int32_t h = std::max({m_CreateButton.GetPreferredHeight(), m_CancelButton.GetPreferredHeight(), 0});
    const int32_t bandHeight = h + kBandPadding;
    const int32_t bandTop = rect.y + rect.height - kBottomMargin - bandHeight;
    // With x = 0, width 800 and w = 100, create starts at 560 and cancel at 680, which ends at 780
    // and leaves one gap at the right edge.
    const int32_t createX = rect.x + rect.width - 2 * w - 2 * kButtonGap;
    const int32_t createHeight = m_CreateButton.GetPreferredHeight();
    const int32_t cancelHeight = m_CancelButton.GetPreferredHeight();
    m_CreateButton.SetRect(Rect{createX, bandTop + (bandHeight - createHeight) / 2, w, createHeight});
    m_CancelButton.SetRect(
        Rect{createX + w + kButtonGap, bandTop + (bandHeight - cancelHeight) / 2, w, cancelHeight});
}
