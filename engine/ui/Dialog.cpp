/*
 * Shows a dialog as a popup, with a blocker behind it when modal, and takes it down again. Show
 * registers the dialog with a dialog manager. Close detaches it and hands the result to that same
 * manager, which delivers it later.
 */
#include "engine/ui/Dialog.h"

#include "engine/ui/DialogManager.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/UIEventSounds.h"

Dialog::~Dialog()
{
    m_pBlocker.reset();
    if (m_pDialogManager)
        m_pDialogManager->Forget(this);
}

void Dialog::OnParentResize(const Rect& parentRect)
{
    SetRect(ClampRectInside(GetRect(), parentRect));
}

void Dialog::Show(const Rect& rect, bool modal, Panel* parent, DialogManager* manager)
{
    m_bModal = modal;
    if (!parent)
        if (PanelManager* panels = PanelManager::GetCurrent())
            parent = panels->GetRootPanel();
    if (modal) {
        // One blocker per dialog, reused by every modal show.
        if (!m_pBlocker)
            m_pBlocker = std::make_unique<DialogBlocker>();
        m_pBlocker->SetPopup(true);
        m_pBlocker->SetParent(parent);
    }
    SetHidden(false);
    SetPopup(true);
    // Attached after the blocker, so in front of it.
    SetParent(parent);
    SetRect(rect);
    if (!manager)
        manager = m_pDialogManager ? m_pDialogManager : DialogManager::GetCurrent();
    if (manager)
        manager->Register(this);
    OnShow();
    OnShown();
}

void Dialog::Close(int32_t result)
{
    OnClose();
    PlayUIEvent(result == 1 || result == 2 ? "UI_DIALOG_OK" : "UI_DIALOG_CANCEL");
    if (m_pBlocker) {
        m_pBlocker->SetParent(nullptr);
        m_pBlocker->SetPopup(false);
    }
    SetHidden(true);
    SetParent(nullptr);
    SetPopup(false);
    m_bModal = false;
    // The link is kept while the result waits, so that destroying the dialog first can still
    // remove the queued entry.
    if (m_pDialogManager)
        m_pDialogManager->Close(this, result);
}
