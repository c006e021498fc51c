#pragma once
// The dialog in which the player picks the ships that carry out a special
// action where they stand (colonize, deploy a gate, refine, mine, dump ore,
// scuttle, dump prisoners, cancel the current action): a headline beside the
// action's icon, a description, a fleet ship list holding exactly the local
// player's ships at the location that the action's validator accepts, and OK,
// Cancel, Clear all and Select all. OK orders the action for every selected
// ship the client still knows, says the action's speech line and refreshes
// the fleets. One class serves every action: each action is a derived class
// that supplies its validator, texts, action code and whether several ships
// may act; ColonizeDialog is one.
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/FleetShipList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FleetAction;
class FrameStyle;
class Sprite;
class StarMapNode;
class StrategyClient;

class ShipActionDialog : public Dialog {
public:
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kHeight = 450;

    ShipActionDialog();
    ~ShipActionDialog() override;

    // What each action supplies.
    // A new validator of the action; the base accepts every ship in a fleet.
    virtual std::unique_ptr<FleetAction> CreateAction() const;
    // The speech event said when the order is given; -1 says nothing.
    virtual int32_t GetSpeechEvent() const { return -1; }
    // The headline (names what the ships act on).
    virtual std::string GetSubjectText() const { return std::string(); }
    // The ship action ordered (SHIP_ACTION_*).
    virtual int32_t GetActionKind() const { return 0; }
    // The description under the headline.
    virtual std::string GetActionText() const { return std::string(); }
    // Several ships may act: the list toggles and Select all is offered.
    virtual bool HasSelectAllButton() const { return false; }

    // Builds the dialog for the client's local player at the location and
    // fills the list. Always true.
    bool Setup(StrategyClient* client, StarMapNode* location);
    // The list again: every ship at the location the validator accepts.
    void FillList();
    // Selects those of the ships the list holds; OK follows the selection.
    void SelectShips(const std::vector<uint32_t>& shipIds);
    // The main screen's notice of a ship that left the game.
    void OnShipRemoved(uint32_t shipId);
    // Shows the dialog modal at its size, centred in the parent (null: the root).
    void ShowCentred(Panel* parent);

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    // The bar and fill colours of an action kind (0-255 components, alpha 1).
    static void GetKindColours(int32_t kind, float outBar[4], float outFill[4]);

    FleetShipList& GetList() { return *m_pList; }
    LCRButton& GetOkButton() { return m_Ok; }
    LCRButton& GetCancelButton() { return m_Cancel; }
    LCRButton& GetSelectAllButton() { return m_SelectAll; }
    LCRButton& GetClearButton() { return m_Clear; }
    const TextBox& GetHeadline() const { return m_Headline; }
    const TextBox& GetDescription() const { return m_Description; }
    const Rect& GetIconRect() const { return m_IconRect; }
    StarMapNode* GetLocation() const { return m_pLocation; }
    StrategyClient* GetClient() const { return m_pClient; }
    // The ships the last OK ordered.
    int32_t GetOrderedCount() const { return m_OrderedCount; }

protected:
    void SetIcon(const Sprite* icon) { m_pIcon = icon; }

private:
    void UpdateOkButton();
    void GiveOrders();

    const FrameStyle* m_pBorder = nullptr;
    const FrameStyle* m_pFill = nullptr;
    const Sprite* m_pIcon = nullptr;
    Rect m_IconRect;
    TextBox m_Description;
    std::unique_ptr<FleetShipList> m_pList;
    TextBox m_Headline;
    LCRButton m_Ok;
    LCRButton m_Cancel;
    LCRButton m_SelectAll;
    LCRButton m_Clear;
    StrategyClient* m_pClient = nullptr;
    StarMapNode* m_pLocation = nullptr;
    int32_t m_OrderedCount = 0;
};

// Colonize: the player's colony ships at the system, any number of them.
class ColonizeDialog : public ShipActionDialog {
public:
    std::unique_ptr<FleetAction> CreateAction() const override;
    int32_t GetSpeechEvent() const override;
    std::string GetSubjectText() const override;
    int32_t GetActionKind() const override;
    std::string GetActionText() const override;
    bool HasSelectAllButton() const override { return true; }
};
