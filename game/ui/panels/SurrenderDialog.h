#pragma once
// The modal dialog in which the local player gives up the game, to nobody or
// to one chosen opponent, and its confirmation. After a confirmed OK the
// surrender is ordered (it takes effect when the turn is processed) and the
// dialog closes with 1; Cancel closes it with 0.
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/List.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <memory>

class Font;
class StrategyClient;
class StrategyPlayer;

// The surrender dialog's shared small font: the first user loads it, the last
// one's release frees it (before the font system goes).
const Font& AcquireSurrenderFont();
void ReleaseSurrenderFont();

// Asks once more; remembers the player surrendered to (null: nobody).
class SurrenderConfirmDialog : public MessageDialog {
public:
    explicit SurrenderConfirmDialog(StrategyPlayer* player);
    StrategyPlayer* GetPlayer() const { return m_pPlayer; }

private:
    StrategyPlayer* m_pPlayer;
};

class SurrenderDialog : public Dialog {
public:
    static constexpr int32_t kTitleFontHeight = 32;
    static constexpr int32_t kListFontHeight = 10;
    static constexpr int32_t kListInset = 15;
    static constexpr float kVeilAlpha = 0.6f;

    explicit SurrenderDialog(StrategyClient& client);
    ~SurrenderDialog() override;

    // The player of the selected row; null without a selection.
    StrategyPlayer* GetSelectedPlayer() const;
    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    int32_t GetPreferredHeight() const;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override;

    // Opens the confirmation for the selected player (or none), replacing
    // an open one.
    void OpenConfirmation();
    // The confirmation closed: result 1 orders the surrender and closes this
    // dialog with 1; any other result leaves it open.
    void OnConfirmationClosed(SurrenderConfirmDialog* confirmation, int32_t result);

    LabeledCheckbox& GetCheckbox() { return m_Checkbox; }
    TextList& GetList() { return m_List; }
    Panel& GetVeil() { return m_Veil; }
    TextBox& GetNoPlayersText() { return m_NoPlayers; }
    LCRButton& GetOkButton() { return m_Ok; }
    LCRButton& GetCancelButton() { return m_Cancel; }
    SurrenderConfirmDialog* GetConfirmation() const { return m_pConfirmation.get(); }

private:
    class Veil : public Panel {
    public:
        void Draw() override;
    };
    static void ConfirmationClosed(Dialog* dialog, int32_t result, void* data);
    void SetCheckboxState(bool checked);

    StrategyClient& m_Client;
    TextBox m_Title;
    LabeledCheckbox m_Checkbox;
    TextList m_List;
    Veil m_Veil;
    TextBox m_NoPlayers;
    LCRButton m_Ok;
    LCRButton m_Cancel;
    Rect m_ListArea;
    std::unique_ptr<SurrenderConfirmDialog> m_pConfirmation;
};
