#pragma once
// A panel that ends with a result. Closing a dialog does not call its owner at
// once: the dialog manager queues the result and hands it to the dialog's
// result callback when the application drains the queue, outside panel code.
// A dialog that is destroyed first is forgotten, so no callback reaches it.
#include "engine/ui/Panel.h"

#include <cstdint>

class DialogManager;

class Dialog : public Panel {
public:
    using ResultCallback = void (*)(Dialog* dialog, int32_t result, void* userData);

    Dialog() = default;
    // Leaves the dialog manager's lists.
    ~Dialog() override;

    // Called when the dialog manager registers the dialog.
    virtual void OnShow() {}

    void SetResultCallback(ResultCallback callback, void* userData)
    {
        m_pResultCallback = callback;
        m_pUserData = userData;
    }
    ResultCallback GetResultCallback() const { return m_pResultCallback; }
    void* GetUserData() const { return m_pUserData; }
    // The manager whose lists hold the dialog, or null.
    DialogManager* GetDialogManager() const { return m_pDialogManager; }

private:
    friend class DialogManager;
    ResultCallback m_pResultCallback = nullptr;
    void* m_pUserData = nullptr;
    DialogManager* m_pDialogManager = nullptr;
};
