#pragma once
// Message boxes shown one at a time: each added (title, text) pair waits until
// the boxes before it are closed, then shows as a modal OK-only MessageDialog
// under the root panel, sized to its text but never larger than the area
// (the root panel's rectangle, renewed on every window resize) and centred in
// it.
#include "engine/core/Math.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>

class Dialog;
class DialogManager;
class MessageDialog;

class MessageBoxQueue {
public:
    // The dialogs open in the given manager (null: the current one).
    MessageBoxQueue(const Rect& area, DialogManager* manager = nullptr);
    // Deletes the dialog shown and every pending pair.
    ~MessageBoxQueue();
    MessageBoxQueue(const MessageBoxQueue&) = delete;
    MessageBoxQueue& operator=(const MessageBoxQueue&) = delete;

    // Nothing without a text; a missing title becomes the application's name.
    void Add(const char* title, const char* text);
    // Shows the first pending pair unless a dialog is shown.
    void ShowNext();
    // Sizes the dialog shown to its text within the area and centres it.
    void Reposition();
    void SetArea(const Rect& area) { m_Area = area; }
    const Rect& GetArea() const { return m_Area; }

    MessageDialog* GetCurrent() const { return m_pCurrent.get(); }
    int32_t GetPendingCount() const { return m_PendingCount; }

private:
    static void OnDialogClosed(Dialog* dialog, int32_t result, void* userData);

    std::deque<std::pair<std::string, std::string>> m_Pending;
    int32_t m_PendingCount = 0;
    std::unique_ptr<MessageDialog> m_pCurrent;
    Rect m_Area;
    DialogManager* m_pDialogManager = nullptr;
};
