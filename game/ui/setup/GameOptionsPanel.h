#pragma once
// The game's rule switches and access protection as an icon panel:
// alliances, teams (each clears the other when checked), the random
// encounter frequency, a lobby password with its change button and the
// per-player password choice. A mask chooses the shown items: a single-player
// game has no use for passwords and a scenario fixes alliances and teams.
//
// The lobby password lives only in this panel and in the game it is handed
// to: it is never logged and never written to the profile.
#include "engine/ui/LCRButton.h"
#include "engine/ui/LabeledCheckbox.h"
#include "game/ui/setup/IconPanels.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Dialog;
class TextInputDialog;

class GameOptionsPanel : public IconPanel {
public:
    // Item mask bits, laid out in the order alliances, teams, encounters,
    // lobby password group, player password.
    enum ItemBits : int32_t {
        ITEM_LOBBY_PASSWORD = 1,
        ITEM_PLAYER_PASSWORD = 2,
        ITEM_ALLIANCES = 4,
        ITEM_RANDOM_ENCOUNTERS = 8,
        ITEM_TEAMS = 16,
    };
    static constexpr int32_t kPasswordDialogWidth = 400;
    static constexpr int32_t kPasswordMaxLength = 20;

    explicit GameOptionsPanel(int32_t mask);
    ~GameOptionsPanel() override;

    void SetShownItems(int32_t mask);
    int32_t GetShownItems() const { return m_Mask; }
    int32_t GetFullHeight() const { return m_FullHeight; }
    int32_t GetTotalHeight() const { return m_TotalHeight; }
    // Empty while the lobby password box is unchecked.
    std::string GetLobbyPassword() const;

    void OnResize(const Rect& rect) override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OpenPasswordDialog();
    TextInputDialog* GetPasswordDialog() const { return m_pPasswordDialog.get(); }

    // As a player's click would: checking either box clears the other.
    void SetTeams(bool on);
    void SetAlliances(bool on);

    LabeledCheckbox& GetTeamsBox() { return m_Teams; }
    LabeledCheckbox& GetAlliancesBox() { return m_Alliances; }
    SliderRow& GetRandomEncountersRow() { return m_RandomEncounters; }
    LabeledCheckbox& GetLobbyPasswordBox() { return m_LobbyPassword; }
    const LabeledCheckbox& GetLobbyPasswordBox() const { return m_LobbyPassword; }
    LCRButton& GetChangePasswordButton() { return m_ChangePassword; }
    LabeledCheckbox& GetPlayerPasswordBox() { return m_PlayerPassword; }
    const LabeledCheckbox& GetPlayerPasswordBox() const { return m_PlayerPassword; }

    // The shown controls, top to bottom (spacers left out).
    std::vector<Panel*> GetShownControls() const;

private:
    struct Item {
        Panel* m_pControl = nullptr; // null: a spacer
        int32_t m_Height = 0;
        int32_t m_XOffset = 0;
        int32_t m_MaxWidth = 0; // 0: none
    };
    static void PasswordDialogDone(Dialog* dialog, int32_t result, void* userData);
    void CentrePasswordDialog();

    LabeledCheckbox m_Teams;
    LabeledCheckbox m_Alliances;
    SliderRow m_RandomEncounters;
    LabeledCheckbox m_LobbyPassword;
    LCRButton m_ChangePassword;
    LabeledCheckbox m_PlayerPassword;
    std::string m_LobbyPasswordText;
    std::unique_ptr<TextInputDialog> m_pPasswordDialog;
    std::vector<Item> m_Items;
    int32_t m_Mask = 0;
    int32_t m_FullHeight = 0;
    int32_t m_TotalHeight = 0;
};
