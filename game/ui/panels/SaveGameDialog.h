#pragma once
// The save game dialog of the running strategy game: a title, the saved games
// already on disk (SavedGameList), a name field and Save, and Done. Saving
// under the name of an existing game asks first; the game is written through
// the saved-game writer, which replaces an old file only once the new one is
// whole, and the outcome is told in a message. A successful save closes the
// dialog (result 1), a failed one leaves it open with the focus in the name.
#include "engine/ui/Dialog.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/TextBox.h"
#include "game/ui/panels/SavedGameList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class SaveGameDialog : public Dialog {
public:
    static constexpr int32_t kWidth = 600;
    static constexpr int32_t kHeight = 400;
    static constexpr int32_t kTitleFontHeight = 36;
    static constexpr int32_t kFieldFontHeight = 22;
    static constexpr int32_t kMaxNameLength = 32;
    static constexpr int32_t kLineHeight = 2;

    // Writes the running game to the path; the saved-game writer by default.
    using Writer = std::function<bool(const std::string& path)>;

    // profileName: the name field's first text; gameName, when not empty,
    // replaces it as the dialog is shown.
    SaveGameDialog(const std::string& profileName, const std::string& gameName);
    ~SaveGameDialog() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnShown() override;

    // The trimmed name's saved-game path; false (path empty) for a blank name.
    bool GetSavePath(std::string& path) const;
    // Saves under the typed name: at once for a new file, after a question
    // for an existing one; nothing for a blank name.
    void Save();
    // Writes the running game to the path and tells the outcome; the list is
    // read again. Nothing without a path or a running game.
    void SaveTo(const std::string& path);
    // The saved games on disk and in archives, by name.
    void RefreshList();

    void SetWriter(Writer writer) { m_Writer = std::move(writer); }
    EditBox& GetNameField() { return m_Name; }
    LCRButton& GetSaveButton() { return m_SaveButton; }
    LCRButton& GetDoneButton() { return m_DoneButton; }
    SavedGameList& GetList() { return m_List; }
    TextBox& GetTitle() { return m_Title; }
    MessageDialog* GetConfirmDialog() const { return m_pConfirm.get(); }
    MessageDialog* GetMessageDialog() const { return m_pMessage.get(); }
    const std::string& GetConfirmPath() const { return m_ConfirmPath; }
    const Rect& GetUpperLine() const { return m_UpperLine; }
    const Rect& GetLowerLine() const { return m_LowerLine; }

private:
    static void OnConfirmClosed(Dialog* dialog, int32_t result, void* data);
    static void OnMessageClosed(Dialog* dialog, int32_t result, void* data);
    std::unique_ptr<MessageDialog> MakeMessage(const std::string& title, const std::string& text,
                                               bool twoButtons);
    void ShowCentred(MessageDialog& dialog);
    void FocusName();

    TextBox m_Title;
    TextBox m_Label;
    EditBox m_Name;
    LCRButton m_SaveButton;
    LCRButton m_DoneButton;
    SavedGameList m_List;
    int32_t m_ButtonWidth = 0;
    Rect m_UpperLine{0, 0, 0, 0};
    Rect m_LowerLine{0, 0, 0, 0};
    std::string m_GameName;
    Writer m_Writer;
    std::unique_ptr<MessageDialog> m_pConfirm;
    std::string m_ConfirmPath;
    std::unique_ptr<MessageDialog> m_pMessage;
    bool m_bMessageAfterSuccess = false;
};
