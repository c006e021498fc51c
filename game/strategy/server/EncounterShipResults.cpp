// What a battle's result does to the ships that fought it: prisoner holds,
// ships destroyed, captured and expended, and section damage. Every lost ship
// goes through one step (LoseShipInEncounter) that notes its technologies for
// salvage, counts the loss and the kills and takes it out of the game. The
// result's lists and the participants are walked in their stored order, so
// every machine loses the same ships in the same order.
#include "engine/core/Log.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/EncounterResultContext.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// A ship of the swarm encounter; its removal is the swarm's when the swarm
// has left the system and the battle marked the swarm's result.
constexpr int32_t kSwarmEncounterId = 3;
// The removal reason of a ship lost in battle (counted as destroyed).
constexpr int32_t kBattleLoss = 1;

// The index of the player in the context's per-player tables; -1 outside.
int32_t TableIndex(const StrategyPlayer* player)
{
    const int32_t index = player ? player->GetPlayerIndex() : -1;
    return index >= 0 && index < EncounterResultContext::kMaxPlayers ? index : -1;
}

void Raise(EncounterResultContext::PlayerTable& table, int32_t index)
{
    if (index >= 0 && table[static_cast<size_t>(index)] < INT32_MAX)
        ++table[static_cast<size_t>(index)];
}

template <class T> void RaiseCounter(T& counter)
{
    if (counter < std::numeric_limits<T>::max())
        ++counter;
}

CombatDescriptor* DescriptorOf(const EncounterResultContext& context)
{
    if (context.m_pDescriptor)
        return context.m_pDescriptor;
    return context.m_pResult ? &context.m_pResult->m_Descriptor : nullptr;
}

// A battle's health value as the ship may hold it: a value that is not a
// number or below 0 is 0, one above the design's section is the section's.
float SaneHealth(float value, float maximum)
{
    if (!std::isfinite(value) || value < 0.0f)
        return 0.0f;
    return maximum > 0.0f ? std::min(value, maximum) : value;
}

// The technologies of the lost ship, into its owner's salvage candidates:
// per section slot the options chosen for it, the section's prerequisites the
// owner has researched and the technologies of the slot's weapons the owner
// has researched.
void NoteSalvageCandidates(EncounterResultContext& context, const StarShip& ship,
                           const StrategyPlayer* capturer)
{
    const StrategyPlayer* owner = ship.m_pOwner;
    const ShipDesign* design = ship.m_pDesign;
    const int32_t index = TableIndex(owner);
    const TechTree* tree = owner ? owner->GetTechTree() : nullptr;
    const MasterTechTree* master = tree ? tree->GetMaster() : nullptr;
    if (index < 0 || !design || !master)
        return;
    std::map<int32_t, SalvageCandidate>& candidates = context.m_SalvageCandidates[static_cast<size_t>(index)];
    const int32_t capturerIndex = TableIndex(capturer);
    auto add = [&](const Tech* tech) {
        if (!tech || tech->m_Index < 0)
            return;
        SalvageCandidate& entry = candidates[tech->m_Index];
        entry.m_pTech = tech;
        if (capturerIndex >= 0)
            entry.m_CapturerMask |= 1u << capturerIndex;
        else
            entry.m_bLostUncaptured = true;
    };
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot) {
        for (const std::string& option : design->m_Blueprint.m_Sections[slot].m_Options)
            add(master->FindTech(option.c_str()));
        if (const SectionDictionary::Section* section = design->m_pSections[slot])
            for (const TechSet::Entry& entry : section->m_Prerequisites.GetEntries())
                if (tree->IsResearched(entry.m_pTech))
                    add(entry.m_pTech);
        for (const DesignWeapon& weapon : design->m_Weapons) {
            const Tech* tech =
                weapon.m_Slot == slot && weapon.m_pWeapon ? weapon.m_pWeapon->GetRequiredTech() : nullptr;
            if (tech && tree->IsResearched(tech))
                add(tech);
        }
    }
}

// Takes the deleted fleet out of the encounter's participant lists, so the
// later steps never meet it.
void ForgetFleet(TurnEncounter* encounter, const StarFleet* fleet)
{
    if (!encounter)
        return;
    for (TurnEncounter::Participant& participant : encounter->m_Participants)
        std::erase(participant.m_Fleets, fleet);
}

} // namespace

void StrategyServer::LoseShipInEncounter(EncounterResultContext& context, StarShip* ship,
                                         StrategyPlayer* capturer)
{
    if (!ship)
        return;
    StrategyPlayer* owner = ship->m_pOwner;
    const ShipDesign* design = ship->m_pDesign;
    const uint32_t abilities = design ? design->m_AbilityFlags : 0;
    const bool platform = (abilities & SECTIONFLAG_DEFENCEPLATFORM) != 0;
    const int32_t shipClass = design ? design->GetShipClass() : -1;
    const bool classKnown = shipClass >= 0 && shipClass < CombatPlayerStatus::kClassCount;
    const int32_t ownerIndex = TableIndex(owner);

    // 1. The technologies it carried, for the other side's salvage.
    NoteSalvageCandidates(context, *ship, capturer);

    // 2. Accounting. Gates and defence platforms are reported apart.
    if (abilities & SECTIONFLAG_GATESHIP)
        Raise(context.m_GatesLost, ownerIndex);
    else if (platform)
        Raise(context.m_SatellitesLost, ownerIndex);
    auto* fleet = dynamic_cast<StarFleet*>(ship->m_pFleet);
    if (fleet && fleet->GetShipCount() == 1) {
        // The fleet goes with its last ship: its pursuits end, and whoever
        // chased it stops.
        const uint32_t fleetId = fleet->GetID();
        for (PursuitRecord& pursuit : m_Pursuits) {
            if (pursuit.m_PursuerId == fleetId)
                pursuit.m_bPursuerGone = true;
            if (pursuit.m_TargetId == fleetId && !pursuit.m_bDone) {
                if (StarFleet* pursuer = LookupObject<StarFleet>(pursuit.m_PursuerId))
                    IssueCommand(pursuer, nullptr, 0);
                pursuit.m_bDone = true;
            }
        }
    }
    if (context.m_pEncounter && owner && classKnown && !platform)
        for (const TurnEncounter::Participant& participant : context.m_pEncounter->m_Participants) {
            StrategyPlayer* enemy = participant.m_pPlayer;
            if (enemy && enemy != owner && enemy->RelationTo(owner) <= 0)
                RaiseCounter(enemy->m_ShipRecords.m_Classes[shipClass].m_Killed);
        }
    Raise(context.m_UnitsLost, ownerIndex);
    if (abilities & SECTIONFLAG_FREIGHTER) {
        Raise(context.m_FreightersLost, ownerIndex);
        if (capturer)
            Raise(context.m_FreightersCaptured, ownerIndex);
    }

    // 3. Removal, unless the swarm that owns the ship has gone and its
    // result is marked, or its hive fell back to the larva that escaped:
    // then the swarm takes care of it.
    const IStarSystem* system = context.m_pEncounter ? context.m_pEncounter->m_pSystem : nullptr;
    const auto* starSystem = dynamic_cast<const StarSystem*>(system);
    if (ship->m_EncounterId == kSwarmEncounterId && starSystem && !HasSwarmPresence(starSystem) &&
        context.m_pResult &&
        EncounterOutcome(*context.m_pResult, kSwarmEncounterId) != ENCOUNTER_OUTCOME_UNRESOLVED)
        return;
    if (HiveBecameLarva(ship, context.m_pEncounter, context.m_pResult))
        return;
    CombatDescriptor* descriptor = DescriptorOf(context);
    if (CombatPlayerStatus* status = descriptor && owner ? descriptor->FindPlayerStatus(owner) : nullptr) {
        if (classKnown && platform)
            RaiseCounter(status->m_PlatformsLost[shipClass]);
        else if (classKnown)
            RaiseCounter(status->m_ShipsLost[shipClass]);
        CombatDesignStats* stats = status->FindDesign(design);
        if (!stats)
            stats = status->AddDesign(design);
        if (stats)
            RaiseCounter(stats->m_Lost);
    }
    const bool fleetGoes = fleet && fleet->GetShipCount() == 1;
    if (fleetGoes) {
        ForgetFleet(context.m_pEncounter, fleet);
        for (const auto& encounter : m_Encounters)
            ForgetFleet(encounter.get(), fleet);
    }
    DetachShip(ship, true, kBattleLoss);
}

void StrategyServer::ApplyFirstShipRecords(EncounterResultContext& context)
{
    context.CountPrisoners(context.m_PrisonersBefore);
    context.RestorePrisoners();
}

void StrategyServer::LoseDestroyedShips(EncounterResultContext& context)
{
    if (!context.m_pResult)
        return;
    const std::vector<int32_t> destroyed = context.m_pResult->m_IdList1;
    for (int32_t id : destroyed)
        if (StarShip* ship = LookupObject<StarShip>(static_cast<uint32_t>(id)))
            LoseShipInEncounter(context, ship, nullptr);
}

void StrategyServer::ApplyBattleDamage(EncounterResultContext& context)
{
    if (!context.m_pResult)
        return;
    CombatDescriptor* descriptor = DescriptorOf(context);
    for (const ShipDamageState& entry : context.m_pResult->m_DamageStates) {
        StarShip* ship = LookupObject<StarShip>(static_cast<uint32_t>(entry.m_ShipId));
        if (!ship)
            continue;
        const uint32_t before = ship->DestroyedSectionMask();
        const TripleSum* maximum = ship->m_pDesign ? &ship->m_pDesign->GetMaxHealth() : nullptr;
        for (int32_t k = 0; k < TripleSum::kSectionCount; ++k)
            ship->m_Health.Set(k, SaneHealth(entry.m_Health.Get(k), maximum ? maximum->Get(k) : 0.0f));
        ship->m_MountHealth = entry.m_Mounts;
        for (MountHealth& mount : ship->m_MountHealth)
            mount.m_Current = SaneHealth(mount.m_Current, mount.m_Maximum);
        StarShip::CheckActionDamage(ship);
        const uint32_t lost = ship->DestroyedSectionMask() & ~before;
        CombatPlayerStatus* status =
            descriptor && ship->m_pOwner ? descriptor->FindPlayerStatus(ship->m_pOwner) : nullptr;
        if (!status)
            continue;
        RaiseCounter(status->m_DamagedShips);
        for (int32_t k = 0; k < CombatPlayerStatus::kSectionCount; ++k)
            if (lost & (1u << k))
                RaiseCounter(status->m_SectionLosses[k]);
    }
}

void StrategyServer::LoseCapturedShips(EncounterResultContext& context)
{
    if (!context.m_pResult)
        return;
    const std::vector<IntPairRecord> captures = context.m_pResult->m_Pairs;
    for (const IntPairRecord& entry : captures) {
        StarShip* ship = LookupObject<StarShip>(static_cast<uint32_t>(entry.m_A));
        StrategyPlayer* capturer = FindPlayer(static_cast<uint32_t>(entry.m_B));
        if (!ship || !capturer || capturer == ship->m_pOwner)
            continue;
        // A ship an encounter holds is the encounter's to give away.
        if (ship->m_EncounterId != -1 && ship->m_EncounterId != 0)
            continue;
        LoseShipInEncounter(context, ship, capturer);
    }
}

void StrategyServer::LoseExpendedShips(EncounterResultContext& context)
{
    TurnEncounter* encounter = context.m_pEncounter;
    // Only a trade encounter has freighters that spend their load.
    if (!encounter || !dynamic_cast<const TradeSector*>(encounter->m_pRaidedParty))
        return;
    for (size_t p = 0; p < encounter->m_Participants.size(); ++p) {
        std::vector<StarShip*> expended;
        for (const StarFleet* fleet : encounter->m_Participants[p].m_Fleets) {
            if (!fleet || fleet->HasFlags(StarFleet::FLAG_COMMITTED))
                continue;
            for (const auto& ship : fleet->m_Ships) {
                const ShipDesign* design = ship->m_pDesign;
                if (!design || (design->m_AbilityFlags & SECTIONFLAG_FREIGHTER) == 0 ||
                    ship->m_MountHealth.empty())
                    continue;
                const bool spent =
                    std::none_of(ship->m_MountHealth.begin(), ship->m_MountHealth.end(),
                                 [](const MountHealth& load) { return load.m_Current > 0.0f; });
                if (spent)
                    expended.push_back(ship.get());
            }
        }
        const int32_t index = TableIndex(encounter->m_Participants[p].m_pPlayer);
        if (index >= 0)
            context.m_ShipsExpended[static_cast<size_t>(index)] = static_cast<int32_t>(expended.size());
        for (StarShip* ship : expended)
            LoseShipInEncounter(context, ship, nullptr);
    }
}

void StrategyServer::ApplySecondShipRecords(EncounterResultContext& context)
{
    context.CountPrisoners(context.m_PrisonersAfter);
}
