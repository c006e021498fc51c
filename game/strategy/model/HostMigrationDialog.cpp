#include "game/strategy/model/HostMigrationDialog.h"

#include "engine/core/LocalizedString.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/StrategyPanelPlacement.h"

#include <algorithm>

DECLARE_LOCALIZED_STRING(s_ClientTitle, "HOSTMIGDLG_CLIENTTITLE");
DECLARE_LOCALIZED_STRING(s_ReceivingData, "HOSTMIGDLG_RECEIVING_DATA");
DECLARE_LOCALIZED_STRING(s_CancelTransfer, "HOSTMIGDLG_BTNLABEL_CANCELTRANSFER");

HostMigrationDialog::HostMigrationDialog(const std::string& text)
    : m_Title(s_ClientTitle, kTitleFontHeight),
      m_Message(text.empty() ? std::string(s_ReceivingData) : text, kMessageFontHeight),
      m_CancelButton(s_CancelTransfer)
{
    SetRect(Rect{0, 0, GetPreferredWidth(), GetPreferredHeight(GetPreferredWidth())});
    Layout();
}

int32_t HostMigrationDialog::GetPreferredWidth() const
{
    return kHostMigrationDialogWidth;
}

int32_t HostMigrationDialog::GetPreferredHeight(int32_t /*width*/) const
{
    int32_t height = m_Message.GetPreferredHeight(kHostMigrationDialogWidth) + m_Title.GetLineHeight() +
                     2 * kUIMargin + m_CancelButton.GetPreferredHeight(m_CancelButton.GetPreferredWidth());
    return std::max(kMinHeight, height);
}

void HostMigrationDialog::Layout()
{
    const Rect& rect = GetRect();
    const int32_t titleHeight = m_Title.GetLineHeight();
    m_Title.SetRect(Rect{rect.x, rect.y, rect.width, titleHeight});
    m_Title.UpdateLayout();

    const int32_t buttonWidth = m_CancelButton.GetPreferredWidth();
    const int32_t buttonHeight = m_CancelButton.GetPreferredHeight(buttonWidth);
    m_CancelButton.SetRect(Rect{rect.x + rect.width - buttonWidth, rect.y + rect.height - buttonHeight,
                                buttonWidth, buttonHeight});

    const int32_t top = rect.y + titleHeight + kUIMargin;
    const int32_t bottom = rect.y + rect.height - buttonHeight - kUIMargin;
    m_Message.SetRect(
        Rect{rect.x + kUIMargin, top, std::max(0, rect.width - 2 * kUIMargin), std::max(0, bottom - top)});
    m_Message.UpdateLayout();
}

HostMigrationDialog* HostMigrationDialogSlot::Open(const std::string& text,
                                                   LCRButton::ClickHandler cancelHandler, void* userData)
{
    // The old dialog leaves the dialog manager's lists as it is destroyed.
    m_pDialog.reset();
    m_pDialog = std::make_unique<HostMigrationDialog>(text);
    m_pDialog->GetCancelButton().SetClickHandler(cancelHandler, userData);
    if (m_pDialogManager)
        m_pDialogManager->Register(m_pDialog.get());
    return m_pDialog.get();
}

bool HostMigrationDialogSlot::OnGenericEvent(const SNMGenericEvent& event,
                                             LCRButton::ClickHandler cancelHandler, void* userData)
{
    GenericEventDisplay display;
    event.Describe(display);
    if (display.m_Kind != GenericEventDisplay::DISPLAY_MIGRATION)
        return false;
    Open(display.m_Text, cancelHandler, userData);
    return true;
}
