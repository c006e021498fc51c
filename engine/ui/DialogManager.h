#pragma once
// The open dialogs and the queue of their results. The panel manager owns one;
// the application drains the queue once per frame (DispatchResults) before any
// panel code runs, so a result callback may safely destroy panels, the closed
// dialog included.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

class Dialog;

class DialogManager {
public:
    DialogManager() = default;
    DialogManager(const DialogManager&) = delete;
    DialogManager& operator=(const DialogManager&) = delete;
    // Dialogs still listed are told the manager is gone.
    ~DialogManager();

    // Opens the dialog (OnShow) unless it is open already.
    void Register(Dialog* dialog);
    // Queues the result of an open dialog and closes it; nothing for a dialog
    // that is not open.
    void Close(Dialog* dialog, int32_t result);
    // Drops the dialog from the open list and every queued result of it.
    void Forget(Dialog* dialog);
    // Calls back the queued results in closing order, including results queued
    // by the callbacks themselves.
    void DispatchResults();
    // The most recently opened dialog that is still open, or null.
    Dialog* GetTopDialog() const;

    bool IsOpen(const Dialog* dialog) const;
    // The manager dialogs open in when they are shown without one: the panel
    // manager's. Null until one is made.
    static DialogManager* GetCurrent();
    static void SetCurrent(DialogManager* manager);
    size_t GetOpenCount() const { return m_OpenDialogs.size(); }
    size_t GetQueuedCount() const { return m_Results.size(); }

private:
    bool IsQueued(const Dialog* dialog) const;
    // Clears the dialog's link to the manager once no list holds it.
    void UnlinkIfUnlisted(Dialog* dialog);

    std::vector<Dialog*> m_OpenDialogs;
    std::deque<std::pair<Dialog*, int32_t>> m_Results;
};
