/*
 * Tracks open dialogs and delivers their results later, in the order they closed. Register adds a
 * dialog to the open list, Close moves it to the result queue, and DispatchResults empties that
 * queue. Both lists hold plain pointers, so a dialog must be removed with Forget before it is
 * gone; its m_pDialogManager link tells it which manager to ask.
 */
#include "engine/ui/DialogManager.h"

#include "engine/ui/Dialog.h"
#include "engine/ui/PanelManager.h"

#include <algorithm>

namespace {
DialogManager* s_pCurrent = nullptr;
} // namespace

DialogManager* DialogManager::GetCurrent()
{
    return s_pCurrent;
}

void DialogManager::SetCurrent(DialogManager* manager)
{
    s_pCurrent = manager;
}

DialogManager::~DialogManager()
{
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
    // Without this, a dialog that outlives the manager would call Forget on a destroyed object.
    for (Dialog* dialog : m_OpenDialogs)
        dialog->m_pDialogManager = nullptr;
    for (auto& entry : m_Results)
        entry.first->m_pDialogManager = nullptr;
}

void DialogManager::Register(Dialog* dialog)
{
    if (!dialog || IsOpen(dialog))
        return;
    m_OpenDialogs.push_back(dialog);
    dialog->m_pDialogManager = this;
    dialog->OnShow();
}

void DialogManager::Close(Dialog* dialog, int32_t result)
{
    auto found = std::find(m_OpenDialogs.begin(), m_OpenDialogs.end(), dialog);
    if (found == m_OpenDialogs.end())
        return;
    m_Results.emplace_back(dialog, result);
    m_OpenDialogs.erase(found);
}

void DialogManager::Forget(Dialog* dialog)
{
    if (!dialog)
        return;
    m_OpenDialogs.erase(std::remove(m_OpenDialogs.begin(), m_OpenDialogs.end(), dialog), m_OpenDialogs.end());
    // Every entry, not only the first: a dialog closed, reopened and closed again
    // within one frame has two, and neither may reach a destroyed dialog.
    m_Results.erase(std::remove_if(m_Results.begin(), m_Results.end(),
                                   [dialog](const auto& entry) { return entry.first == dialog; }),
                    m_Results.end());
    if (dialog->m_pDialogManager == this)
        dialog->m_pDialogManager = nullptr;
}

void DialogManager::DispatchResults()
{
    while (!m_Results.empty()) {
        // Copied and removed before the callback, which may queue more results or call Forget and
        // so change the deque.
        auto [dialog, result] = m_Results.front();
        m_Results.pop_front();
        // Done before the callback, since the dialog may not exist after it. A dialog that was
        // reopened or has another result queued keeps its link.
        UnlinkIfUnlisted(dialog);
        // The callback may destroy the dialog; nothing of it is read afterwards.
        if (Dialog::ResultCallback callback = dialog->GetResultCallback())
            callback(dialog, result, dialog->GetUserData());
    }
}

// Registering a dialog that is already open does not move it to the top.
Dialog* DialogManager::GetTopDialog() const
{
    return m_OpenDialogs.empty() ? nullptr : m_OpenDialogs.back();
}

bool DialogManager::IsOpen(const Dialog* dialog) const
{
    return std::find(m_OpenDialogs.begin(), m_OpenDialogs.end(), dialog) != m_OpenDialogs.end();
}

bool DialogManager::IsQueued(const Dialog* dialog) const
{
    return std::any_of(m_Results.begin(), m_Results.end(),
                       [dialog](const auto& entry) { return entry.first == dialog; });
}

void DialogManager::UnlinkIfUnlisted(Dialog* dialog)
{
    if (dialog->m_pDialogManager == this && !IsOpen(dialog) && !IsQueued(dialog))
        dialog->m_pDialogManager = nullptr;
}
