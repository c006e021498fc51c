#pragma once
// What the end of a battle of the strategy game reads of the running battle
// to build the encounter's result: its combat players, the battle ships of the
// strategy ships (present or taken off the field), its figures and planet,
// the boarding craft still away, its encounter entities and their results,
// the ships a puppet master holds, and the battle's random source. The combat
// session implements it and names its running battle with SetRunning while
// the battle exists; the tests use fakes.
//
// Everything is read only, except what the collection consumes: drawing from
// the random source and taking an encounter entity's result.
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/PrisonerHold.h"

#include <cstdint>
#include <memory>
#include <vector>

class ICombatPlanet;
class ISerializable;
class RandomSource;
class StarShip;

// A combat player as the result takes it: its status list, three result
// values and result flag, already in the form of the participant's entry,
// and its first flag (set: the player does not count as an observer).
struct BattlePlayerState {
    CombatParticipantStats m_Result;
    bool m_bFirstFlag = false;
};

// One weapon bank of a battle ship.
struct BattleWeaponBank {
    float m_Current = 0.0f; // the bank's count now
    float m_Full = 0.0f;    // its full count
    bool m_bLaunchesCraft = false;
    bool m_bCraftAway = false;
    int32_t m_WeaponClass = 0; // the turret class of the bank's weapon
};

// The battle ship of a strategy ship.
struct BattleShipState {
    float m_SectionHealth[3] = {0.0f, 0.0f, 0.0f}; // mission, command, engine
    std::vector<BattleWeaponBank> m_Banks;
    PrisonerHold m_Prisoners;
    bool m_bIsShip = true; // its class is Ship or derives from it
    bool m_bRetreated = false;
    int32_t m_RetreatMode = 0;
    int32_t m_RetreatNodeId = 0;    // 0 without a destination node
    int32_t m_RetreatGroupKey = -1; // -1 without a group
    uint32_t m_ShipFlags = 0;       // 0x40: taken over
    // The strategy player the ship's combat player names now; 0 for none.
    int32_t m_OwnerPlayerId = 0;
    bool m_bRemovedMark = false; // a battle effect took it off the field
};

// Boarding craft away from their ship when the battle ends.
struct BoardingGroup {
    int32_t m_OwnerShipId = 0; // the strategy id of the ship they belong to
    int32_t m_CraftCount = 0;
    PrisonerHold m_Prisoners; // carried
};

class IBattleResultSource {
public:
    static constexpr uint32_t kShipTakenOver = 0x40;
    // The encounter kind of the puppet master (its entity holds ships).
    static constexpr int32_t kPuppetMasterKind = 8;

    virtual ~IBattleResultSource() = default;

    // The battle the combat session runs now; null outside a battle.
    static IBattleResultSource* GetRunning();
    static void SetRunning(IBattleResultSource* battle);

    virtual int32_t GetPlayerCount() const = 0;
    // False when the battle has no combat player of that index.
    virtual bool GetPlayer(int32_t index, BattlePlayerState& out) const = 0;

    // The strategy ids of the ships that entered the battle, ascending.
    virtual std::vector<int32_t> GetShipsPresent() const = 0;
    // The battle's ship of a strategy ship: among the ships present (removed
    // false) or among those taken off the field (true); false when not there.
    virtual bool FindShip(const StarShip& ship, bool removed, BattleShipState& out) const = 0;

    virtual void GetTechnologyStatistics(CombatDescriptor& out) const = 0;
    // The battle time of the last damage to the planet, and the damage total.
    virtual float GetPlanetDamageTime() const = 0;
    virtual int32_t GetPlanetDamageTotal() const = 0;
    virtual float GetElapsedTime() const = 0;

    // Assault shuttle entities that are not docked, then the away groups of
    // the battle's planet.
    virtual std::vector<BoardingGroup> GetUndockedShuttles() const = 0;
    virtual std::vector<BoardingGroup> GetPlanetAwayGroups() const = 0;
    // ASSAULTSHUTTLE_UNDOCKED_RECOVERY_CHANCE, in percent.
    virtual float GetUndockedRecoveryChance() const = 0;
    virtual RandomSource& GetRandom() = 0;

    // Null without a planet.
    virtual const ICombatPlanet* GetPlanet() const = 0;

    // The encounter entities in the battle's order. Taking a result hands it
    // over and releases the entity's own; null when the entity has none.
    virtual int32_t GetEncounterEntityCount() const = 0;
    virtual std::unique_ptr<ISerializable> TakeEncounterResult(int32_t index, int32_t& outKind) = 0;
    // Whether the non-player side's player exists.
    virtual bool HasNonPlayerSide() const = 0;
    // The strategy ids of the ships the puppet master entity holds; false
    // when the battle's entity of that kind is not a puppet master encounter.
    virtual bool GetPuppetMasterShips(std::vector<int32_t>& out) const = 0;
};

// The puppet master's result record takes the ships the encounter holds.
class IPuppetMasterReport {
public:
    virtual ~IPuppetMasterReport() = default;
    virtual void AddControlledShip(int32_t shipId) = 0;
};
