#pragma once
// The relation line of a diplomacy player panel: an arrow button at its right
// end opens a popup menu of what the local player can do towards that player
// (invite to an alliance or a non-aggression pact, break the pact, withdraw
// an open invitation); leaving one's alliance and breaking a pact ask for
// confirmation first. The panel remembers an invitation it sent until an
// answer comes (its owner sets the relations again then).
#include "engine/ui/ImageButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Dialog;
class MessageDialog;
class StrategyClient;
class StrategyPlayer;

// What a click of a menu item tells the menu's parents.
struct RelationMenuNotification {
    int32_t m_Code = 0;
    int32_t m_Position = 0;
    int32_t m_Id = 0;
};

class RelationActionMenu : public Panel {
public:
    RelationActionMenu();

    void AddItem(const std::string& text, int32_t id);
    void Clear();
    int32_t GetItemCount() const { return static_cast<int32_t>(m_Items.size()); }
    int32_t GetItemId(int32_t index) const { return m_Items[index].m_Id; }
    const Rect& GetItemRect(int32_t index) const { return m_Items[index].m_Rect; }
    int32_t GetHighlighted() const { return m_Highlighted; }
    int32_t GetWidestText() const { return m_WidestText; }
    int32_t GetLineHeight() const { return m_LineHeight; }

    void Draw() override;
    void OnPopupClosed() override { SetHidden(true); }
    void OnResize(const Rect& rect) override;
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;

private:
    struct Item {
        std::string m_Text;
        int32_t m_Id = 0;
        Rect m_Rect{0, 0, 0, 0};
    };
    std::vector<Item> m_Items;
    Rect m_Highlight{0, 0, 0, 0};
    int32_t m_Highlighted = -1;
    int32_t m_WidestText = 0;
    int32_t m_LineHeight = 0;
};

class RelationActionPanel : public Panel {
public:
    enum Action : int32_t {
        ACTION_INVITE_ALLIANCE = 0,
        ACTION_LEAVE_ALLIANCE = 1,
        ACTION_INVITE_NONAGGRESSION = 2,
        ACTION_BREAK_NONAGGRESSION = 3,
        ACTION_WITHDRAW_INVITATION = 4,
    };

    explicit RelationActionPanel(StrategyClient& client);
    ~RelationActionPanel() override;

    void SetPlayer(const StrategyPlayer* player) { m_pPlayer = player; }
    const StrategyPlayer* GetPlayer() const { return m_pPlayer; }
    // Current relation: 0 war, 1 pact, 2 alliance; pending: the invitation sent
    // and not yet answered (the current relation when none).
    void SetRelation(int32_t current, int32_t pending);
    int32_t GetCurrentRelation() const { return m_Current; }
    int32_t GetPendingRelation() const { return m_Pending; }
    void DoAction(int32_t action);
    void OpenMenu();
    void CloseMenu();

    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    RelationActionMenu& GetMenu() { return m_Menu; }
    ImageButton& GetActionButton() { return m_ActionButton; }
    MessageDialog* GetLeaveDialog() const { return m_pLeaveDialog.get(); }
    MessageDialog* GetBreakDialog() const { return m_pBreakDialog.get(); }

private:
    static void OnLeaveConfirmed(Dialog* dialog, int32_t result, void* panel);
    static void OnBreakPactConfirmed(Dialog* dialog, int32_t result, void* panel);
    std::unique_ptr<MessageDialog> MakeConfirmation(const std::string& title, const std::string& text);

    StrategyClient& m_Client;
    const StrategyPlayer* m_pPlayer = nullptr;
    int32_t m_Current = 0;
    int32_t m_Pending = 0;
    TextBox m_Text;
    ImageButton m_ActionButton;
    RelationActionMenu m_Menu;
    std::unique_ptr<MessageDialog> m_pLeaveDialog;
    std::unique_ptr<MessageDialog> m_pBreakDialog;
    // A closed confirmation, kept until its close is over (its OK click runs on it).
    std::unique_ptr<MessageDialog> m_pRetired;
    const StrategyPlayer* m_pBreakPlayer = nullptr;
};
