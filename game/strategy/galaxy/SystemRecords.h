#pragma once
// The small records a star system is made of and hands out: the output shares
// of a colony, one order of its build queue, what a player last saw of a system,
// what only its owner learns of it, and the economy figures of a colony. Star
// systems, the turn rules, the screens and the AI share them.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/PrisonerHold.h"

#include <cstdint>
#include <vector>

class ShipDesign;
class StarSystem;

// How a colony's output is shared. The first four shares add up to 1 once a
// system has normalised them (StarSystem::SetOutput); the last two are
// separate sliders from 0 to 1. Streamed inside the system's child object "Rts".
class PlayerRates : public ISerializable {
public:
    // The share a user changed, for StarSystem::SetOutput.
    enum Share : int32_t {
        SHARE_NONE = -1,
        SHARE_TRADE = 0,
        SHARE_SHIPCONSTRUCTION = 1,
        SHARE_TERRAFORMING = 2,
        SHARE_INFRASTRUCTURE = 3,
    };

    // Labelled: "SRs", "SRt", "SRsc", "SRtf", "SRi", "SRoh".
    void Save(IDataStream& stream) override;
    // Older data lack "SRs" and hold five unlabelled floats instead (trade,
    // ship construction, terraforming, infrastructure, overharvest); slave
    // labour then keeps its value.
    void Load(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // Back to 0.25 each for the four shares, 0 for overharvest and slave labour.
    void Reset() { *this = PlayerRates(); }

    float m_Trade = 0.25f;            // "SRt"
    float m_ShipConstruction = 0.25f; // "SRsc"
    float m_Terraforming = 0.25f;     // "SRtf"
    float m_Infrastructure = 0.25f;   // "SRi"
    float m_OverHarvest = 0.0f;       // "SRoh"
    float m_SlaveLabor = 0.0f;        // "SRs"
};

// One ship ordered at a system; the queue is built front first. The system's
// stream carries the orders (design by network id).
struct BuildOrder {
    uint32_t m_DesignID = 0;         // "DesID"
    int32_t m_InitialConCost = -1;   // "Con"
    int32_t m_InitialSavCost = -1;   // "Sav"
    int32_t m_RemainingConCost = -1; // "ConLeft"
    int32_t m_OrderID = -1;          // "OrID"
    ShipDesign* m_pDesign = nullptr; // resolved from "DesID"
    StarSystem* m_pSystem = nullptr; // the system whose queue holds it
};

// What one player last saw of a system it does not observe now.
class SystemPlayerView : public ISerializable {
public:
    // The labelled fields in order ("VTrn" to "PvNoRebAI"); the turn stamp is
    // not streamed. A field the stream lacks keeps its value.
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;

    int32_t m_TurnStamp = 0;                  // set to the current turn when stored
    int32_t m_ViewTurn = 0;                   // "VTrn"
    int32_t m_Population = 0;                 // "Pop"
    float m_Infrastructure = 0.0f;            // "Infra"
    float m_Suitability = 0.0f;               // "Suit"
    int32_t m_Resources = 0;                  // "Res"
    int32_t m_AsteroidResources = 0;          // "ARes"
    bool m_ProhibitiveForRebelAI = false;     // "NoRebAI"
    int32_t m_PopulationBonus = 0;            // "pbon"
    float m_InfrastructureBonus = 0.0f;       // "ibon"
    int32_t m_PrevPopulation = 0;             // "PvPop"
    float m_PrevInfrastructure = 0.0f;        // "PvInfra"
    float m_PrevSuitability = 0.0f;           // "PvSuit"
    int32_t m_PrevResources = 0;              // "PvRes"
    int32_t m_PrevAsteroidResources = 0;      // "PvARes"
    bool m_PrevProhibitiveForRebelAI = false; // "PvNoRebAI"
};

// The economy figures of a colony for one set of shares.
struct SystemOutputReport {
    void Clear() { *this = SystemOutputReport(); }

    int32_t m_TotalOutput = 0;
    // Resource units that overharvesting consumes.
    int32_t m_OverHarvest = 0;
    int32_t m_TotalIncome = 0;
    int32_t m_TradeIncome = 0;
    int32_t m_TradeSectorIncome = 0;
    int32_t m_ShipConstructionOutput = 0;
    int32_t m_ShipConstructionUsed = 0;
    float m_InfrastructureGain = 0.0f;
    float m_SuitabilityChange = 0.0f;
};

// A system's defence rating: its defence strength (the colony's total output,
// which trade divides by), then the class counts of its defence fleet: all its
// ships, then its ships of hull class 0 to 3.
struct SystemDefenseRating {
    static constexpr int32_t kHullClasses = 4;
    float m_Strength = 0.0f;
    int32_t m_Ships = 0;
    int32_t m_ByHullClass[kHullClasses] = {0, 0, 0, 0};
};

// What only the owner of a system receives about it: the repair support, the
// output modifier, the build queue (designs by network id), the plagues, whether
// it is the owner's home system, and the slaves.
struct SystemOwnerView {
    struct BuildEntry {
        int32_t m_DesignID = 0;
        int32_t m_InitialConCost = 0;
        int32_t m_InitialSavCost = 0;
        int32_t m_RemainingConCost = 0;
        int32_t m_OrderID = 0;
    };

    float m_RepairCapacityMax = 0.0f;
    float m_RepairCapacity = 0.0f;
    float m_OutputModifier = 1.0f;
    std::vector<BuildEntry> m_Builds;
    uint32_t m_PlagueTypes = 0;
    bool m_bHomeSystem = false;
    PrisonerHold m_Slaves;
};
