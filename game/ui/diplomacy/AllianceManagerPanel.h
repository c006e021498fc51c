#pragma once
// The agreements popup of a diplomacy player panel: the shown player's
// allies, non-aggression partners and enemies as ticked, disabled player
// buttons, when the local player can communicate with it; otherwise a
// notice naming the translation technology it would need. It lives for one
// opening as the panel manager's popup and deletes itself when that closes.
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/GameSetupIconButton.h"

#include <cstdint>
#include <memory>
#include <vector>

class StrategyClient;
class StrategyPlayer;

// One list: its title, its empty-list text, its frame and its buttons.
struct AgreementList {
    TextBox m_Title;
    TextBox m_Empty;
    Rect m_Frame{0, 0, 0, 0};
    std::vector<std::unique_ptr<PlayerButton>> m_Buttons;
};

class AllianceManagerPanel : public Panel {
public:
    static constexpr int32_t kListInnerWidth = 295;
    static constexpr int32_t kButtonSize = 70;
    static constexpr int32_t kButtonPitch = 75;
    static constexpr int32_t kButtonsPerRow = 4;
    static constexpr int32_t kNoticeMaxWidth = 400;
    enum ListIndex : int32_t { LIST_ALLIES = 0, LIST_NONAGGRESSION = 1, LIST_ENEMIES = 2 };

    AllianceManagerPanel();
    ~AllianceManagerPanel() override;

    // Fills the popup for the player; false for a missing client or player.
    bool Open(StrategyClient* client, const StrategyPlayer* player);
    int32_t PreferredWidth() const;
    int32_t PreferredHeight() const;
    // Makes a popup for the player at the point (kept inside the root panel
    // less 8 pixels) and hands it to the panel manager; null when Open fails.
    static AllianceManagerPanel* Popup(StrategyClient& client, const StrategyPlayer* player, int32_t x,
                                       int32_t y);

    void Draw() override;
    void OnResize(const Rect& rect) override;
    // The popup closed: it goes.
    void OnPopupClosed() override;

    bool IsCommunicating() const { return m_bCommunicating; }
    const AgreementList& GetList(int32_t index) const { return m_Lists[index]; }
    const TextBox& GetNotice() const { return m_Notice; }
    const TextBox& GetTitle() const { return m_Title; }

private:
    void FillList(AgreementList& list, uint32_t mask);
    int32_t ListHeight(const AgreementList& list) const;

    StrategyClient* m_pClient = nullptr;
    const StrategyPlayer* m_pPlayer = nullptr;
    bool m_bCommunicating = false;
    TextBox m_Title;
    AgreementList m_Lists[3];
    TextBox m_Notice;
};
