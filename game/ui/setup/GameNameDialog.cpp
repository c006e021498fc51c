/*
 * Turns the profile name and length limit into a description for the base dialog, then keeps OK in
 * step with the trimmed text on each OnTextChanged. Drawing reads the shared setup colours, and
 * only code 1 from the edit box is handled here; other notifications go on to the base class.
 */
#include "game/ui/setup/GameNameDialog.h"

#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/setup/GameSetupLabels.h"

#include <algorithm>

namespace {

TextInputDialogDesc NameDialogDesc(const std::string& profileName, int32_t maxLength)
{
    TextInputDialogDesc desc;
    std::copy(g_GameSetupBorderColor, g_GameSetupBorderColor + 4, desc.m_BorderColor);
    std::copy(g_GameSetupFillColor, g_GameSetupFillColor + 4, desc.m_FillColor);
    desc.m_Prompt = g_strGamesetupNameDlgtext;
    desc.m_MaxLength = maxLength;
    desc.m_DefaultText = profileName;
    return desc;
}

} // namespace

GameNameDialog::GameNameDialog(const std::string& profileName, int32_t maxLength)
    : TextInputDialog(NameDialogDesc(profileName, maxLength))
{
    // While the base constructor runs, a virtual call can't reach this class's OnTextChanged, so
    // OK's first state has to be set here.
    UpdateOkButton();
}

GameNameDialog::~GameNameDialog() = default;

void GameNameDialog::UpdateOkButton()
{
    GetOKButton().SetEnabled(!GetName().empty());
}

void GameNameDialog::Draw()
{
    static const float kShadow[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    GetThinBorderFillFrame(0).Draw(GetRect(), g_GameSetupFillColor);
    GetBorderFrame().Draw(GetRect(), g_GameSetupBorderColor);
    const FrameStyle* shadow = GetShadowBackgroundFrame();
    if (!shadow)
        return;
    Rect around;
    shadow->GetOuterRect(around, GetEditBox().GetRect());
    shadow->Draw(around, kShadow);
}

bool GameNameDialog::OnNotify(Panel* sender, const void* data)
{
    // Enter weighs the trimmed name as OK does: blanks cancel.
    if (sender == &GetEditBox() && data && *static_cast<const int32_t*>(data) == 1) {
        // GameSetup confirms only on result 1, so 0 drops the dialog without a game.
        Close(GetName().empty() ? 0 : 1);
        return true;
    }
    return TextInputDialog::OnNotify(sender, data);
}
