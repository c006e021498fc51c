#pragma once
// The main menu's panel for continuing a saved game: the saved games found
// under "SavedGames/", the time limits of the selected one and, for a network
// game, the password options, with Load and Cancel. Selecting a game copies
// its time limits and whether any player has a password into the panels; the
// main menu reads the panel when Load is clicked and removes it on Cancel
// (both clicks go on to the menu). The player's name field is kept for the
// name check but never shown.
#include "engine/ui/EditBox.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/panels/SavedGameList.h"
#include "game/ui/setup/GameOptionsPanel.h"
#include "game/ui/setup/TimersPanel.h"

#include <cstdint>
#include <string>
#include <vector>

class GameInfo;

class LoadGamePanel : public Panel {
public:
    static constexpr int32_t kWidth = 600;
    static constexpr int32_t kHeight = 600;
    static constexpr int32_t kTitleFontHeight = 30;
    static constexpr int32_t kFieldFontHeight = 24;
    static constexpr int32_t kMaxNameLength = 32;

    // networkGame 1: a network game (passwords offered, query times read
    // from the profile); both values go on unchanged to the menu's start.
    // profileName: the hidden name field's text; settingsFile: the profile's
    // settings file the query times are read from.
    LoadGamePanel(int32_t networkGame, uint8_t networkKind, const std::string& profileName,
                  const std::string& settingsFile);
    ~LoadGamePanel() override;

    // The list filled again from every "SavedGames/*.sav" whose summary
    // reads (FillFromSavedGames); the others are skipped.
    void RefreshSavedGames();
    // A game selected and a name that is a valid file name.
    bool CanLoad() const;

    // The selected game's file by its base name (what the loader finds the
    // file by), empty without a selection.
    std::string GetGameName() const;
    float GetStrategyTime() const { return m_Timers.GetStrategyTime(); }
    float GetCombatTime() const { return m_Timers.GetCombatTime(); }
    float GetQueryBaseTime() const;
    float GetQueryExtraTime() const;
    bool IsLobbyPasswordOn() const;
    bool IsPlayerPasswordOn() const;
    std::string GetLobbyPassword() const { return m_Options.GetLobbyPassword(); }
    int32_t GetNetworkGameFlag() const { return m_NetworkGame; }
    uint8_t GetNetworkKind() const { return m_NetworkKind; }

    void Draw() override;
    void OnResize(const Rect& rect) override;
    // The list's refresh request and selection and the name's change are
    // handled here; Load and Cancel go on to the parents.
    bool OnNotify(Panel* sender, const void* data) override;

    SavedGameList& GetList() { return m_List; }
    TimersPanel& GetTimers() { return m_Timers; }
    GameOptionsPanel& GetOptions() { return m_Options; }
    EditBox& GetNameField() { return m_Name; }
    LCRButton& GetLoadButton() { return m_Load; }
    LCRButton& GetCancelButton() { return m_Cancel; }
    bool IsNameHidden() const { return m_bNameHidden; }

private:
    const GameInfo* GetSelectedInfo() const;
    void OnSelectionChanged();

    int32_t m_NetworkGame = 0;
    uint8_t m_NetworkKind = 0;
    std::string m_SettingsFile;
    bool m_bNameHidden = true;
    TextBox m_Title;
    TextBox m_NameCaption;
    EditBox m_Name;
    TextBox m_ListCaption;
    SavedGameList m_List;
    TimersPanel m_Timers;
    GameOptionsPanel m_Options;
    LCRButton m_Load;
    LCRButton m_Cancel;
};
