#pragma once
// The dialog a client shows while the game moves to a new host and the saved
// game travels to it: a title, a message and a button that cancels the
// transfer. A client shows at most one: opening it again replaces the one that
// is open.
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <memory>
#include <string>

class DialogManager;
class SNMGenericEvent;

class HostMigrationDialog : public Dialog {
public:
    static constexpr int32_t kTitleFontHeight = 32;
    static constexpr int32_t kMessageFontHeight = 20;
    // The dialog is never shorter than this.
    static constexpr int32_t kMinHeight = 100;

    // text: the message shown; the receiving-data text when empty.
    explicit HostMigrationDialog(const std::string& text);

    int32_t GetPreferredWidth() const;
    // The message at the preferred width, the title line, a margin above and
    // below the message and the button; at least the minimum height.
    int32_t GetPreferredHeight(int32_t width) const override;
    // Title at the top, button at the bottom right, message between them.
    void Layout();

    TextBox& GetTitle() { return m_Title; }
    TextBox& GetMessage() { return m_Message; }
    LCRButton& GetCancelButton() { return m_CancelButton; }

private:
    TextBox m_Title;
    TextBox m_Message;
    LCRButton m_CancelButton;
};

// The host migration dialog of a client, one at a time.
class HostMigrationDialogSlot {
public:
    explicit HostMigrationDialogSlot(DialogManager* dialogManager = nullptr) : m_pDialogManager(dialogManager)
    {
    }

    // Destroys an open dialog, then opens a new one with the text whose cancel
    // button calls the handler.
    HostMigrationDialog* Open(const std::string& text, LCRButton::ClickHandler cancelHandler, void* userData);
    // Opens the dialog for the start of a host migration; false for any other event.
    bool OnGenericEvent(const SNMGenericEvent& event, LCRButton::ClickHandler cancelHandler, void* userData);
    void Close() { m_pDialog.reset(); }
    HostMigrationDialog* Get() const { return m_pDialog.get(); }

private:
    DialogManager* m_pDialogManager = nullptr;
    std::unique_ptr<HostMigrationDialog> m_pDialog;
};
