#pragma once
// A panel that lists players and reports the one clicked: a header, the list
// and two buttons. Clicking a row raises the panel's own selection with the
// player the row names; the screen that owns the panel decides what follows.
#include "engine/ui/LCRButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <string>
#include <vector>

class StrategyPlayer;

// The client's map from player ids to its players.
class IStrategyPlayerLookup {
public:
    virtual ~IStrategyPlayerLookup() = default;
    // The player of that network id, or null.
    virtual StrategyPlayer* FindPlayer(uint32_t playerId) const = 0;
};

class PlayerListPanel : public Panel {
public:
    // The children that raise events to the panel.
    enum Source : int32_t {
        SOURCE_LIST = 0,
        SOURCE_BUTTON = 1,
        SOURCE_OTHER = 2,
    };
    static constexpr int32_t kListClickCode = 1;
    static constexpr int32_t kRowHeight = 20;

    using SelectionHandler = void (*)(PlayerListPanel* panel, StrategyPlayer* player, void* userData);

    PlayerListPanel(const IStrategyPlayerLookup& players, const std::string& header,
                    const std::string& firstButton, const std::string& secondButton);

    // The rows, each the player id it shows.
    void AddRow(uint32_t playerId) { m_RowPlayerIds.push_back(playerId); }
    void ClearRows() { m_RowPlayerIds.clear(); }
    const std::vector<uint32_t>& GetRows() const { return m_RowPlayerIds; }
    void SetSelectionHandler(SelectionHandler handler, void* userData)
    {
        m_pSelectionHandler = handler;
        m_pUserData = userData;
    }

    // An event a child raised: a list click (code 1) on a row selects that
    // row's player (nobody when the client does not know it) and is taken; code 0 from the button is refused;
    // the rest pass on untaken. row is the list row the event names.
    bool OnChildEvent(Source source, int32_t code, int32_t row);

    // Header at the top, the buttons side by side at the bottom right, the list between.
    void Layout();
    TextBox& GetHeader() { return m_Header; }
    Panel& GetList() { return m_List; }
    LCRButton& GetFirstButton() { return m_FirstButton; }
    LCRButton& GetSecondButton() { return m_SecondButton; }

private:
    const IStrategyPlayerLookup& m_Players;
    TextBox m_Header;
    Panel m_List;
    LCRButton m_FirstButton;
    LCRButton m_SecondButton;
    std::vector<uint32_t> m_RowPlayerIds;
    SelectionHandler m_pSelectionHandler = nullptr;
    void* m_pUserData = nullptr;
};
