#pragma once
// The record with which a ship enters a battle: its design's name and id,
// each section's file, weapons and combat technologies, its health,
// prisoners, jump rating and weapon groups, how it arrives and what it does
// in the battle. All fields are positional in the saved form, which is also
// the form inside the battle's launch record on the wire.
//
// Records arrive from peers: section paths must stay inside the data tree
// (an absolute path or ".." fails the read with a log line), and counts are
// bounded.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/PrisonerHold.h"
#include "game/strategy/model/TripleSum.h"
#include "game/strategy/model/WeaponGroupSet.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ShipDesign;
class StarShip;

// One section of a launching ship.
class ShipSectionEntry : public ISerializable {
public:
    // SectionPath, then the weapon ids and the technology mask as child objects.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::string m_SectionPath;
    std::string m_Label; // the decal definition name; never saved
    std::vector<int32_t> m_BankWeaponIds;
    CombatTechMask m_CombatTechMask;
};

class ShipLaunchParams : public ISerializable {
public:
    // Most float pairs a ship carries; a saved count beyond it is damage.
    static constexpr int32_t kMaxValuePairs = 100000;
    // Most sections and weapon ids of one ship.
    static constexpr int32_t kMaxSections = 64;
    // Spawn roles: how the ship takes part (the arrival modes of a raid).
    static constexpr int32_t kRoleFreighter = 1;
    static constexpr int32_t kRoleEscort = 2;
    static constexpr int32_t kRoleRaider = 3;

    // The groups when the record has them, else null.
    const WeaponGroupSet* GetWeaponGroups() const { return m_bHasWeaponGroups ? &m_WeaponGroups : nullptr; }

    // Resets the record and fills it from the design (a null design only resets).
    static void FillFromDesign(const ShipDesign* design, ShipLaunchParams& params);
    // As FillFromDesign with the ship's design, then the ship's own state:
    // when its fleet moved this turn, the drive of the fleet's last leg as the
    // transport and arriving; otherwise transport 0, not arriving.
    static void FillFromShip(const StarShip* ship, int32_t combatPlayerIndex, ShipLaunchParams& params);

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::string m_DesignName;
    int32_t m_DesignId = -2;
    std::vector<ShipSectionEntry> m_Sections;
    std::vector<std::pair<float, float>> m_ValuePairs;
    int32_t m_CombatPlayerIndex = -1;
    int32_t m_ShipId = -2;
    int32_t m_EncounterId = 0;
    int32_t m_Species = -1;
    int32_t m_Transport = 0; // drive kind 0-6 of the fleet's last leg
    TripleSum m_Health;
    PrisonerHold m_Prisoners;
    bool m_bDeployed = false;
    bool m_bArriving = false; // the ship's fleet moved this turn
    float m_JumpRating = 0.0f;
    int32_t m_SpawnRole = 0; // 0, or kRoleFreighter, kRoleEscort, kRoleRaider
    bool m_bHasWeaponGroups = false;
    WeaponGroupSet m_WeaponGroups;
};
