#pragma once
// The records that carry a battle's facts between the strategy layer and the
// battle: per design and per weapon statistics, one player's part in a battle,
// the battle as the strategy layer remembers it, and the damage summary inside
// a combat result. All of them travel in saved games and strategy messages
// with short lower-case labels.
//
// The combat list helpers keep a client's list of descriptors in step with the
// combat ids its players' encounter records hold, at the start of each turn.
#include "engine/core/ISerializable.h"
#include "engine/core/Math.h"
#include "engine/core/WrittenForm.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

class NetworkIDMap;
class ShipDesign;
class StrategyPlayer;

// Statistics of one design of one player in one battle.
class CombatDesignStats : public ISerializable {
public:
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::string m_Name;                  // "name"
    int32_t m_DesignId = 0;              // "did"
    int32_t m_ShipClass = 0;             // "cls"
    int32_t m_Abilities = 0;             // "caps": the design's ability flags
    int32_t m_Ships = 0;                 // "nshp": defence platforms included
    int32_t m_Fielded = 0;               // "nfld"
    int32_t m_Lost = 0;                  // "nlst"
    int32_t m_DamageTaken = 0;           // "dtak"
    int32_t m_ShipDamage = 0;            // "dams"
    int32_t m_PopulationDamage = 0;      // "damp"
    float m_InfrastructureDamage = 0.0f; // "dami"
    float m_ClimateDamage = 0.0f;        // "damt"
};

// The damage one weapon did in one battle.
class CombatWeaponStats : public ISerializable {
public:
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::string m_Weapon;                // "wep"
    int32_t m_ShipDamage = 0;            // "dams"
    int32_t m_PopulationDamage = 0;      // "damp"
    float m_InfrastructureDamage = 0.0f; // "dami"
    float m_ClimateDamage = 0.0f;        // "damt"
};

// One player's part in one battle. Counts per ship class (0 destroyer,
// 1 cruiser, 2 dreadnought) and per section slot (0 mission, 1 command,
// 2 engine) travel as entries that name their class or slot.
class CombatPlayerStatus : public ISerializable {
public:
    static constexpr int32_t kClassCount = 3;
    static constexpr int32_t kSectionCount = 3;
    enum Status : int8_t { STATUS_DEFEAT = 0, STATUS_ENGAGED = 1, STATUS_VICTORY = 2 };

    // The entry of the design, or null (also for a null design).
    CombatDesignStats* FindDesign(const ShipDesign* design);
    // Appends an entry with the design's name, id, class and ability flags and
    // zero counts; null, adding nothing, for a null design.
    CombatDesignStats* AddDesign(const ShipDesign* design);

    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_PlayerId = 0;                       // "plr": the strategy player's id
    bool m_bComputer = false;                     // "ai"
    int32_t m_AllyMask = 0;                       // "ally"
    int8_t m_Status = STATUS_ENGAGED;             // "status" (older files: "stat")
    int32_t m_MaxEngine = 0;                      // "mxeng"
    int32_t m_MaxClass = 0;                       // "mxcls"
    int32_t m_MaxMissile = 0;                     // "mxmsl"
    uint16_t m_Ships[kClassCount] = {};           // "nshp": not defence platforms
    uint8_t m_Platforms[kClassCount] = {};        // "nsat"
    uint16_t m_ShipsFielded[kClassCount] = {};    // "nshfld"
    uint16_t m_ShipsLost[kClassCount] = {};       // "nshlst"
    uint8_t m_PlatformsLost[kClassCount] = {};    // "nsatl"
    uint16_t m_DamagedShips = 0;                  // "ndam"
    uint16_t m_SectionLosses[kSectionCount] = {}; // "nshp" of the per-section entries
    std::vector<CombatDesignStats> m_Designs;     // "srep"
};

// One battle as the strategy layer remembers it.
class CombatDescriptor : public ISerializable {
public:
    // The entry of the player, or null (also for a null player).
    CombatPlayerStatus* FindPlayerStatus(const StrategyPlayer* player);
    const CombatPlayerStatus* FindPlayerStatus(const StrategyPlayer* player) const;
    // The players of this battle that are not allied to the player: every other
    // entry's id resolved through the game's id map, kept when it is a player
    // whose bit is clear in the player's ally mask. Empty when the player has
    // no entry.
    void GetEnemyPlayers(const StrategyPlayer* player, const NetworkIDMap& players,
                         std::vector<StrategyPlayer*>& out) const;

    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_CombatId = 0;                    // "cid"
    int32_t m_Turn = 0;                        // "trn"
    Vec3 m_Position = Vec3(0.0f, 0.0f, 0.0f);  // "pos"
    int32_t m_SystemId = 0;                    // "sid"
    bool m_bAutomatic = false;                 // "auto"
    float m_Duration = 0.0f;                   // "dur"
    int32_t m_ColonyOwner = 0;                 // "cow"
    bool m_bColonyDestroyed = true;            // "cdst": stays true without an owner
    float m_cdstt = 0.0f;                      // "cdstt"
    int32_t m_PopulationChange = 0;            // "cpk"
    int32_t m_cpt = 0;                         // "cpt"
    float m_ClimateChange = 0.0f;              // "cdt"
    float m_InfrastructureRise = 0.0f;         // "cdi"
    std::vector<CombatPlayerStatus> m_Players; // "prep"
    std::vector<CombatWeaponStats> m_Weapons;  // "wrep"

    // The server's kept reports never change once filed and go into every
    // turn's save: their bytes are kept after the first write. A copy starts
    // without them.
    mutable WrittenForm m_SavedForm;
};

// The damage of one design in a battle's summary.
struct CombatDesignDamage {
    int32_t m_DesignId = 0;
    int32_t m_DamageTaken = 0;
    int32_t m_ShipDamage = 0;
    int32_t m_PopulationDamage = 0;
    float m_InfrastructureDamage = 0.0f;
    float m_ClimateDamage = 0.0f;
};

// The damage of one weapon in a battle's summary.
struct CombatWeaponDamage {
    std::string m_Weapon;
    int32_t m_ShipDamage = 0;
    int32_t m_PopulationDamage = 0;
    float m_InfrastructureDamage = 0.0f;
    float m_ClimateDamage = 0.0f;
};

// The damage summary of one battle, held inside the combat result.
class CombatDamageStats : public ISerializable {
public:
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::vector<CombatDesignDamage> m_Designs; // "nshp" entries
    std::vector<CombatWeaponDamage> m_Weapons; // "nweps" entries
};

// A strategy client's or server's list of remembered battles.
using CombatList = std::list<CombatDescriptor>;
// Lists the combat ids held in a player's encounter records, in order.
using PlayerCombatIdLister = std::function<void(const StrategyPlayer& player, std::vector<int32_t>& ids)>;

// The descriptor with that combat id, or the list's end.
CombatList::iterator FindCombatById(CombatList& list, int32_t id);
// Appends, player by player, every non-zero combat id the lister gives for
// that player; duplicates are kept. Null players are skipped.
void CollectPlayerCombatIds(const std::vector<StrategyPlayer*>& players, const PlayerCombatIdLister& listIds,
                            std::vector<int32_t>& out);
// added receives, in ascending order, every id of ids (each occurrence) that no
// descriptor of the list has; removed every combat id of the list that is not
// in ids. Either output may be null.
void DiffCombatIds(const std::vector<int32_t>& ids, const CombatList& list, std::vector<int32_t>* added,
                   std::vector<int32_t>* removed);
// For each id in order, appends a copy of the source's descriptor with that id
// when there is one.
void CopyCombatsById(CombatList& target, const std::vector<int32_t>& ids, const CombatList& source);
// For each id, removes the first descriptor with that id.
void RemoveCombatsById(CombatList& list, const std::vector<int32_t>& ids);
