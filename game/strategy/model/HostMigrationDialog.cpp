/*
 * Shows the progress dialog of a host migration, in a host and a client variant, and asks before
 * the transfer is given up. A click goes from OnNotify to OnButton, which opens a confirmation;
 * its answer comes to OnConfirmationResult, and a yes ends in OnConfirmed. HostMigrationDialogSlot
 * owns at most one client dialog, opens it directly or for a migration event, and destroys it when
 * its result arrives. Place should run before the button can be used, because the confirmation is
 * centred in the screen rectangle it stores.
 */
#include "game/strategy/model/HostMigrationDialog.h"

#include "engine/core/LocalizedString.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/ServerMigrationProcessor.h"
#include "game/strategy/model/StrategyPanelPlacement.h"

#include <algorithm>

DECLARE_LOCALIZED_STRING(s_HostTitle, "HOSTMIGDLG_HOSTTITLE");
DECLARE_LOCALIZED_STRING(s_TransferringData, "HOSTMIGDLG_TRANSFERRING_DATA");
DECLARE_LOCALIZED_STRING(s_AbortToMenu, "HOSTMIGDLG_BTNLABEL_ABORTTOMENU");
DECLARE_LOCALIZED_STRING(s_ConfirmAbortTitle, "HOSTMIGDLG_CONFIRMABORTTOMENU_TITLE");
DECLARE_LOCALIZED_STRING(s_ConfirmAbortMessage, "HOSTMIGDLG_CONFIRMABORTTOMENU_MESSAGE");
DECLARE_LOCALIZED_STRING(s_ClientTitle, "HOSTMIGDLG_CLIENTTITLE");
DECLARE_LOCALIZED_STRING(s_ReceivingData, "HOSTMIGDLG_RECEIVING_DATA");
DECLARE_LOCALIZED_STRING(s_CancelTransfer, "HOSTMIGDLG_BTNLABEL_CANCELTRANSFER");
DECLARE_LOCALIZED_STRING(s_ConfirmCancelTitle, "HOSTMIGDLG_CANCELTRANSFER_TITLE");
DECLARE_LOCALIZED_STRING(s_ConfirmCancelMessage, "HOSTMIGDLG_CANCELTRANSFER_MESSAGE");

namespace {

// An empty text falls back to the variant's standard wording, so the dialog is not left without a
// message.
std::string MessageFor(HostMigrationDialog::Variant variant, const std::string& text)
{
    if (!text.empty())
        return text;
    return variant == HostMigrationDialog::VARIANT_HOST ? s_TransferringData : s_ReceivingData;
}

} // namespace

HostMigrationDialog::HostMigrationDialog(const std::string& text) : HostMigrationDialog(VARIANT_CLIENT, text)
{
}

HostMigrationDialog::HostMigrationDialog(Variant variant, const std::string& text)
    : m_Variant(variant), m_Title(variant == VARIANT_HOST ? s_HostTitle : s_ClientTitle, kTitleFontHeight),
      m_Message(MessageFor(variant, text), kMessageFontHeight),
      m_CancelButton(variant == VARIANT_HOST ? s_AbortToMenu : s_CancelTransfer)
{
    m_Title.SetParent(this);
    m_Message.SetParent(this);
    m_CancelButton.SetParent(this);
    // The size comes from measuring the title, message and button, so this has to follow their
    // construction. The position stays at 0, 0 until Place moves the dialog.
    SetRect(Rect{0, 0, GetPreferredWidth(), GetPreferredHeight(GetPreferredWidth())});
    Layout();
}

// The confirmation goes first: it may hold a callback to this dialog.
HostMigrationDialog::~HostMigrationDialog() = default;

int32_t HostMigrationDialog::GetPreferredWidth() const
{
    return kHostMigrationDialogWidth;
}

// The passed width plays no part. With a message 60 high, a title of 20, a button of 24 and a
// margin of, say, 8, the sum is 60 + 20 + 16 + 24 = 120, raised to kMinHeight if that is larger.
int32_t HostMigrationDialog::GetPreferredHeight(int32_t /*width*/) const
{
    int32_t height = m_Message.GetPreferredHeight(kHostMigrationDialogWidth) + m_Title.GetLineHeight() +
                     2 * kUIMargin + m_CancelButton.GetPreferredHeight();
    return std::max(kMinHeight, height);
}

void HostMigrationDialog::Layout()
{
    const Rect& rect = GetRect();
    const int32_t titleHeight = m_Title.GetLineHeight();
    m_Title.SetRect(Rect{rect.x, rect.y, rect.width, titleHeight});
    m_Title.UpdateLayout();

    const int32_t buttonWidth = m_CancelButton.GetPreferredWidth();
    const int32_t buttonHeight = m_CancelButton.GetPreferredHeight();
    // Centred across and flush with the bottom edge: a button 100 wide in a dialog 400 wide starts
    // 150 from the left.
    m_CancelButton.SetRect(Rect{rect.x + (rect.width - buttonWidth) / 2, rect.y + rect.height - buttonHeight,
                                buttonWidth, buttonHeight});

    // The message gets what is left between title and button, one margin away from each. In a
    // dialog 120 high with a title of 20, a button of 24 and a margin of 8 it runs from 28 to 88.
    // The size is held at 0 or more for a rectangle too small to fit everything.
    const int32_t top = rect.y + titleHeight + kUIMargin;
    const int32_t bottom = rect.y + rect.height - buttonHeight - kUIMargin;
    m_Message.SetRect(
        Rect{rect.x + kUIMargin, top, std::max(0, rect.width - 2 * kUIMargin), std::max(0, bottom - top)});
    m_Message.UpdateLayout();
}

void HostMigrationDialog::Place(const Rect& screen, bool placed)
{
    // Kept for OnButton, which centres the confirmation in it. Call Place again when the screen
    // size changes, or later confirmations use the old one.
    m_Screen = screen;
    SetRect(PlaceHostMigrationDialog(screen, GetRect(), GetPreferredHeight(GetPreferredWidth()), placed));
    // The children's rectangles are computed from the dialog's own position, so they must be set
    // again after each move.
    Layout();
}

// Nothing is cancelled here: the click only opens the question, worded for the variant. A further
// click replaces a confirmation that is still open.
void HostMigrationDialog::OnButton()
{
    MessageDialogDesc desc;
    desc.m_Title = m_Variant == VARIANT_HOST ? s_ConfirmAbortTitle : s_ConfirmCancelTitle;
    desc.m_Text = m_Variant == VARIANT_HOST ? s_ConfirmAbortMessage : s_ConfirmCancelMessage;
    desc.m_bTwoButtons = true;
    // The confirmation still open leaves the dialog manager as it is destroyed.
    m_pConfirmation.reset();
    m_pConfirmation = std::make_unique<MessageDialog>(desc);
    // The callback gets this dialog as a raw pointer. That holds because the dialog owns the
    // confirmation.
    m_pConfirmation->SetCallback(OnConfirmationResult, this);
    const Rect size{0, 0, m_pConfirmation->ComputeWidth(), m_pConfirmation->ComputeHeight()};
    m_pConfirmation->Show(CenterRectIn(size, m_Screen), true, nullptr, GetDialogManager());
    m_pConfirmation->Layout();
}

bool HostMigrationDialog::OnNotify(Panel* sender, const void* data)
{
    // The data is read as an int32_t notification code, after the null test. Anything but a click
    // on the cancel button is reported as not handled.
    if (sender != &m_CancelButton || !data || *static_cast<const int32_t*>(data) != CONTROL_NOTIFY_CLICKED)
        return false;
    OnButton();
    return true;
}

void HostMigrationDialog::OnConfirmationResult(Dialog* dialog, int32_t result, void* userData)
{
    HostMigrationDialog* self = static_cast<HostMigrationDialog*>(userData);
    // Ignores a result from a confirmation that has since been replaced or closed.
    if (self->m_pConfirmation.get() != dialog)
        return;
    // The confirmation is destroyed before the action runs, and self is not touched after
    // OnConfirmed, since the handlers called there may destroy this dialog.
    self->m_pConfirmation.reset();
    // Only result 1 goes on to the action; with any other result the question closes and the
    // transfer continues.
    if (result == 1)
        self->OnConfirmed();
}

void HostMigrationDialog::OnConfirmed()
{
    if (m_Variant == VARIANT_HOST) {
        // The transfer is cancelled before the return to the menu. Cancel must leave this dialog
        // alive, because m_ReturnToMenu is read after it. Either may be unset and is then skipped.
        if (m_pProcessor)
            m_pProcessor->Cancel();
        if (m_ReturnToMenu)
            m_ReturnToMenu();
        return;
    }
    if (m_pCancelHandler)
        m_pCancelHandler(this, m_pCancelUserData);
}

// Returns a pointer the slot still owns; it is good until the next Open or until the dialog's
// result arrives. Replacing an open dialog does not call the earlier onClosed from here.
HostMigrationDialog* HostMigrationDialogSlot::Open(const std::string& text,
                                                   HostMigrationDialog::CancelHandler cancelHandler,
                                                   void* userData, std::function<void()> onClosed)
{
    // The old dialog leaves the dialog manager's lists as it is destroyed.
    m_pDialog.reset();
    m_pDialog = std::make_unique<HostMigrationDialog>(HostMigrationDialog::VARIANT_CLIENT, text);
    m_pDialog->SetCancelHandler(cancelHandler, userData);
    m_pDialog->SetResultCallback(OnDialogResult, this);
    // Place comes before Show, because Show is given the rectangle that Place has just computed.
    m_pDialog->Place(m_Screen, false);
    m_pDialog->Show(m_pDialog->GetRect(), true, nullptr, m_pDialogManager);
    m_OnClosed = std::move(onClosed);
    return m_pDialog.get();
}

void HostMigrationDialogSlot::OnDialogResult(Dialog* dialog, int32_t /*result*/, void* userData)
{
    // The dialog manager delivers results outside panel code: the dialog may go.
    HostMigrationDialogSlot* self = static_cast<HostMigrationDialogSlot*>(userData);
    // A late result from a dialog that Open has replaced must not close the new one.
    if (self->m_pDialog.get() != dialog)
        return;
    self->m_pDialog.reset();
    // Moved out before the call, with the dialog already gone, so onClosed may call Open again:
    // the callback stored by that Open is not overwritten here.
    std::function<void()> onClosed = std::move(self->m_OnClosed);
    self->m_OnClosed = nullptr;
    if (onClosed)
        onClosed();
}

// Returns true only for a migration event, after opening the dialog with the event's text in place
// of one already open. For other kinds it returns false and leaves the slot as it was.
bool HostMigrationDialogSlot::OnGenericEvent(const SNMGenericEvent& event,
                                             HostMigrationDialog::CancelHandler cancelHandler, void* userData)
{
    GenericEventDisplay display;
    event.Describe(display);
    if (display.m_Kind != GenericEventDisplay::DISPLAY_MIGRATION)
        return false;
    Open(display.m_Text, cancelHandler, userData);
    return true;
}

// Must stay in this file, since __FILE__ selects the labels declared at its top.
void RegisterHostMigrationDialogLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
