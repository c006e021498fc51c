#pragma once
// A panel that ends with a result. Closing a dialog does not call its owner at
// once: the dialog manager queues the result and hands it to the dialog's
// result callback when the application drains the queue, outside panel code.
// A dialog that is destroyed first is forgotten, so no callback reaches it.
// A dialog is shown as a popup in front of everything; a modal one puts a
// DialogBlocker behind itself.
#include "engine/ui/DialogBlocker.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <memory>

class DialogManager;

class Dialog : public Panel {
public:
    using ResultCallback = void (*)(Dialog* dialog, int32_t result, void* userData);

    Dialog() { SetResizeNotify(true); }
    // Deletes the blocker and leaves the dialog manager's lists.
    ~Dialog() override;

    // Derived dialogs draw their frames and children.
    void Draw() override {}
    // Moves the dialog, keeping its size, inside the new parent rectangle.
    void OnParentResize(const Rect& parentRect) override;

    // Called when the dialog manager registers the dialog.
    virtual void OnShow() {}
    // Called once at the end of every Show (after OnShow).
    virtual void OnShown() {}
    // Called first when the dialog closes.
    virtual void OnClose() {}

    // Shows the dialog at the rectangle, attached to the parent (none: the
    // root), and opens it in the dialog manager (the one given, else the one
    // that holds it, else the current one).
    void Show(const Rect& rect, bool modal, Panel* parent = nullptr, DialogManager* manager = nullptr);
    // Plays "UI_DIALOG_OK" for results 1 and 2, else "UI_DIALOG_CANCEL";
    // detaches the blocker (kept for the next modal show); hides and detaches
    // the dialog and queues its result when it is open; the result callback
    // runs when the dialog manager delivers the results.
    void Close(int32_t result);
    bool IsModal() const { return m_bModal; }

    void SetResultCallback(ResultCallback callback, void* userData)
    {
        m_pResultCallback = callback;
        m_pUserData = userData;
    }
    void SetCallback(ResultCallback callback, void* userData) { SetResultCallback(callback, userData); }
    ResultCallback GetResultCallback() const { return m_pResultCallback; }
    void* GetUserData() const { return m_pUserData; }
    // The manager whose lists hold the dialog, or null.
    DialogManager* GetDialogManager() const { return m_pDialogManager; }
    // Made by the first modal show; null before.
    DialogBlocker* GetBlocker() const { return m_pBlocker.get(); }

private:
    friend class DialogManager;
    std::unique_ptr<DialogBlocker> m_pBlocker;
    ResultCallback m_pResultCallback = nullptr;
    void* m_pUserData = nullptr;
    DialogManager* m_pDialogManager = nullptr;
    bool m_bModal = false;
};
