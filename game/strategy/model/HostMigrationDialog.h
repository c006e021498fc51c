#pragma once
// The dialog shown while a game moves to a new host and the saved game travels
// to the clients: a title, a message and one button. The host's variant aborts
// the hand-over and goes back to the main menu; a client's cancels its
// transfer. Either button first asks for confirmation. A client shows at most
// one: opening it again replaces the one that is open.
#include "engine/ui/Dialog.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DialogManager;
class MessageDialog;
class SNMGenericEvent;
class ServerMigrationProcessor;

class HostMigrationDialog : public Dialog {
public:
    // What a client's confirmed cancellation calls.
    using CancelHandler = void (*)(HostMigrationDialog* dialog, void* userData);
    enum Variant : int32_t {
        VARIANT_HOST = 0,
        VARIANT_CLIENT = 1,
    };
    static constexpr int32_t kTitleFontHeight = 32;
    static constexpr int32_t kMessageFontHeight = 20;
    // The dialog is never shorter than this.
    static constexpr int32_t kMinHeight = 100;

    // A client's dialog; text: the message shown, the receiving-data text when empty.
    explicit HostMigrationDialog(const std::string& text);
    // The variant's dialog; text replaces the variant's message when not empty.
    HostMigrationDialog(Variant variant, const std::string& text);
    ~HostMigrationDialog() override;

    Variant GetVariant() const { return m_Variant; }
    int32_t GetPreferredWidth() const;
    // The message at the preferred width, the title line, a margin above and
    // below the message and the button; at least the minimum height.
    int32_t GetPreferredHeight(int32_t width) const override;
    // Title across the top, button centred at the bottom, message between them.
    void Layout();
    // Centred in the screen, or kept where it was placed and moved inside.
    void Place(const Rect& screen, bool placed);

    // The button: opens the confirmation, replacing one still open.
    void OnButton();
    // The button's click (notification code 0) runs OnButton.
    bool OnNotify(Panel* sender, const void* data) override;
    // The host's confirmation cancels this transfer (when there is one) and
    // then asks the application for the main menu.
    void SetProcessor(ServerMigrationProcessor* processor) { m_pProcessor = processor; }
    void SetReturnToMenu(std::function<void()> returnToMenu) { m_ReturnToMenu = std::move(returnToMenu); }
    // A client's confirmation calls the handler with this dialog.
    void SetCancelHandler(CancelHandler handler, void* userData)
    {
        m_pCancelHandler = handler;
        m_pCancelUserData = userData;
    }
    // The screen the confirmation is centred in.
    void SetScreen(const Rect& screen) { m_Screen = screen; }
    MessageDialog* GetConfirmation() const { return m_pConfirmation.get(); }

    const FrameStyle& GetBorderFrame() const { return GetThinBorderFrame(); }
    const FrameStyle& GetFillFrame() const { return GetThinBorderFillFrame(0); }
    TextBox& GetTitle() { return m_Title; }
    TextBox& GetMessage() { return m_Message; }
    LCRButton& GetCancelButton() { return m_CancelButton; }

private:
    static void OnConfirmationResult(Dialog* dialog, int32_t result, void* userData);
    void OnConfirmed();

    Variant m_Variant = VARIANT_CLIENT;
    TextBox m_Title;
    TextBox m_Message;
    LCRButton m_CancelButton;
    std::unique_ptr<MessageDialog> m_pConfirmation;
    ServerMigrationProcessor* m_pProcessor = nullptr;
    std::function<void()> m_ReturnToMenu;
    CancelHandler m_pCancelHandler = nullptr;
    void* m_pCancelUserData = nullptr;
    Rect m_Screen;
};

// The host migration dialog of a client, one at a time. When the dialog
// closes with a result, the slot forgets and destroys it.
class HostMigrationDialogSlot {
public:
    explicit HostMigrationDialogSlot(DialogManager* dialogManager = nullptr) : m_pDialogManager(dialogManager)
    {
    }

    // The screen the dialog is centred in and the manager it opens in (the
    // current one when null); each Open takes them as they are then.
    void SetScreen(const Rect& screen, DialogManager* dialogManager)
    {
        m_Screen = screen;
        m_pDialogManager = dialogManager;
    }
    // Destroys an open dialog, then shows a new one with the text, modal and
    // centred in the screen, whose confirmed cancellation calls the handler.
    // onClosed runs once the dialog closed with a result and was destroyed.
    HostMigrationDialog* Open(const std::string& text, HostMigrationDialog::CancelHandler cancelHandler,
                              void* userData, std::function<void()> onClosed = {});
    // Opens the dialog for the start of a host migration; false for any other event.
    bool OnGenericEvent(const SNMGenericEvent& event, HostMigrationDialog::CancelHandler cancelHandler,
                        void* userData);
    // Destroys an open dialog; onClosed does not run.
    void Close()
    {
        m_pDialog.reset();
        m_OnClosed = nullptr;
    }
    HostMigrationDialog* Get() const { return m_pDialog.get(); }

private:
    static void OnDialogResult(Dialog* dialog, int32_t result, void* userData);

    DialogManager* m_pDialogManager = nullptr;
    Rect m_Screen{0, 0, 1024, 768};
    std::unique_ptr<HostMigrationDialog> m_pDialog;
    std::function<void()> m_OnClosed;
};
