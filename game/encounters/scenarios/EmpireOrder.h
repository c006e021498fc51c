#pragma once
// The remote empire's orders to its Rededo vassal in the Upstart apes
// scenario: eight kinds, each shown to the Rededo player as an objective and
// judged on every turn end until it is fulfilled, failed or over. Restrictions
// (no cruisers, no energy weapons, a share of income paid away, reduced
// output) hold from the order's start to the evaluation that lifts them; the
// strategy model keeps them, so they survive saving and loading.
//
// An order's owner is the scenario object that issued or loaded it; every
// order acts on the owner's Rededo player and does nothing without one.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SVSOUpstartApes;
class StarMapNode;
class StrategyServer;

struct OrderResult {
    static constexpr int32_t kRunning = 0;
    static constexpr int32_t kFulfilled = 1;
    static constexpr int32_t kFailed = 2;

    int32_t m_Done = kRunning;
    int32_t m_StandingChange = 0;
};

enum EmpireOrderKind : int32_t {
    ORDER_SHIP_DEMAND = 0,
    ORDER_NO_CRUISERS = 1,
    ORDER_SEND_CASH = 2,
    ORDER_NO_ENERGY_WEAPONS = 3,
    ORDER_MUST_EXPAND = 4,
    ORDER_NEED_VICTORY = 5,
    ORDER_GIFT_OF_SHIPS = 6,
    ORDER_TRADE_DEMAND = 7,
};
constexpr int32_t kEmpireOrderKinds = 8;

class EmpireOrder : public ISerializable {
public:
    explicit EmpireOrder(int32_t kind) : m_Kind(kind) {}
    ~EmpireOrder() override = default;

    // "OBJECTIVEID", "TURNCREATED" (optional on load), then the kind's own
    // fields; a missing value leaves its field as it was.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    // Called once when the order is issued.
    virtual void Init() {}
    virtual void Evaluate(OrderResult& result) = 0;
    // A loaded game: the player record does not keep every restriction, so
    // a standing order imposes its own again.
    virtual void Reimpose() {}

    int32_t GetKind() const { return m_Kind; }
    // max(0, last turn - current turn); 0 for kinds without a last turn.
    int32_t TurnsLeft() const;

    SVSOUpstartApes* m_pOwner = nullptr;
    int32_t m_ObjectiveId = 0;
    int32_t m_TurnCreated = 0;
    int32_t m_LastTurn = 0;

protected:
    virtual void LoadFields(IDataStream& stream) {}
    virtual void SaveFields(IDataStream& stream) {}
    // The owner's Rededo player and the running server, or null.
    StrategyPlayer* Rededo() const;
    static StrategyServer* Server();
    static int32_t CurrentTurn();
    void SetObjective(const std::string& text, StarMapNode* node = nullptr) const;
    void EraseObjective() const;
    void PostOrderEvent(const std::string& text, StarMapNode* node = nullptr);

private:
    const int32_t m_Kind;
};

// A ship the empire wants delivered: so many ships whose mission section
// bears this name.
struct ShipRequest : public ISerializable {
    // "MISSIONSECTION", "NUMREQUIRED".
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::string m_MissionSection;
    int32_t m_NumRequired = 0;
};

// Kind 0: ships to be left in the Rededo home system within 5 turns.
class ShipDemandOrder : public EmpireOrder {
public:
    static constexpr int32_t kMaxRequests = 100;

    ShipDemandOrder() : EmpireOrder(ORDER_SHIP_DEMAND) {}
    void Init() override;
    void Evaluate(OrderResult& result) override;

    std::vector<ShipRequest> m_Requests;
    int32_t m_SuccessStanding = 0;
    int32_t m_FailureStanding = 0;

protected:
    // "REQUESTS" (count, then each), "LASTTURN", "SUCCESSSTANDING", "FAILURESTANDING".
    void LoadFields(IDataStream& stream) override;
    void SaveFields(IDataStream& stream) override;
};

// Kinds 1, 2, 3 and 7: a restriction or demand that holds for a number of
// turns and is lifted when none is left.
class TimedEmpireOrder : public EmpireOrder {
public:
    using EmpireOrder::EmpireOrder;
    void Evaluate(OrderResult& result) override;

protected:
    void LoadFields(IDataStream& stream) override;
    void SaveFields(IDataStream& stream) override;
    // The objective text with turns left (at least 1).
    virtual std::string Text(int32_t turnsLeft) const = 0;
    // Called on every evaluation while turns are left.
    virtual void Hold() {}
    virtual void Lift() = 0;
};

// Kind 1: no cruisers may be built.
class NoCruisersOrder : public TimedEmpireOrder {
public:
    NoCruisersOrder() : TimedEmpireOrder(ORDER_NO_CRUISERS) {}
    void Init() override;
    void Reimpose() override { Hold(); }

protected:
    std::string Text(int32_t turnsLeft) const override;
    void Hold() override;
    void Lift() override;
};

// Kind 2: a fifth of the income goes to the empire. The player's own expense
// list is kept with the order and given back when it ends.
class SendCashOrder : public TimedEmpireOrder {
public:
    static constexpr float kShare = 0.2f;
    static constexpr int32_t kMaxSavedExpenses = 1000;

    SendCashOrder() : TimedEmpireOrder(ORDER_SEND_CASH) {}
    void Init() override;

    std::vector<StrategyPlayer::ExperienceEntry> m_SavedExpenses;

protected:
    // After "LASTTURN": "NUMSAVEDEXPENSES" and per entry "SAVEDEXPENSE"
    // ("xid", "xmin", "xmax", "xper"); optional on load.
    void LoadFields(IDataStream& stream) override;
    void SaveFields(IDataStream& stream) override;
    std::string Text(int32_t turnsLeft) const override;
    void Lift() override;
};

// Kind 3: weapons of the energy class may not be used.
class NoEnergyWeaponsOrder : public TimedEmpireOrder {
public:
    NoEnergyWeaponsOrder() : TimedEmpireOrder(ORDER_NO_ENERGY_WEAPONS) {}
    void Init() override;
    void Reimpose() override { SetEnergyWeaponsAllowed(false); }
    // Every weapon of the game's list whose class chain reaches the energy
    // class, in list order.
    void SetEnergyWeaponsAllowed(bool allowed) const;

protected:
    std::string Text(int32_t turnsLeft) const override;
    void Lift() override;
};

// Kind 7: the Rededo output is halved for the empire's trade.
class TradeDemandOrder : public TimedEmpireOrder {
public:
    TradeDemandOrder() : TimedEmpireOrder(ORDER_TRADE_DEMAND) {}
    void Init() override;
    void Reimpose() override;

protected:
    std::string Text(int32_t turnsLeft) const override;
    void Lift() override;
};

// Kind 4: ten more systems within 10 turns.
class MustExpandOrder : public EmpireOrder {
public:
    static constexpr int32_t kSystemsWanted = 10;

    MustExpandOrder() : EmpireOrder(ORDER_MUST_EXPAND) {}
    void Init() override;
    void Evaluate(OrderResult& result) override;
    int32_t SystemsNeeded() const;

    int32_t m_InitialColonies = 0;

protected:
    // "NUMINITIALCOLONIES", "LASTTURN".
    void LoadFields(IDataStream& stream) override;
    void SaveFields(IDataStream& stream) override;
};

// Kind 5: an enemy colony destroyed within 8 turns.
class NeedVictoryOrder : public EmpireOrder {
public:
    NeedVictoryOrder() : EmpireOrder(ORDER_NEED_VICTORY) {}
    void Init() override;
    void Evaluate(OrderResult& result) override;

protected:
    void LoadFields(IDataStream& stream) override;
    void SaveFields(IDataStream& stream) override;
};

// Kind 6: a ready fleet from the gift tables, delivered on the turn it is
// issued; it never stands.
class GiftOfShipsOrder : public EmpireOrder {
public:
    static constexpr float kArrivalDistance = 9.9f;

    GiftOfShipsOrder() : EmpireOrder(ORDER_GIFT_OF_SHIPS) {}
    void Evaluate(OrderResult& result) override;
};

// A new order of that kind with all fields zero; null for any other kind.
std::unique_ptr<EmpireOrder> CreateScenarioObjective(int32_t kind);

void RegisterEmpireOrderLabels();
