/*
 * Fields a tanker with its escorts, holds the tanker back while an escort lives and pays out for
 * the losses at the end. Setup takes the strategy layer's entries or draws its own, builds the
 * ships and files each under tankers or escorts by its section paths. Thinking and the result both
 * work from these two lists, which are not pruned, so a reference without a living ship marks a
 * loss.
 */
#include "game/encounters/combat/SlaversRefuelEncounter.h"

#include "engine/core/Log.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/encounters/combat/PirateEncounter.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <algorithm>
#include <strings.h>

namespace {

const EntityFactoryOf<SlaversRefuelEncounter> s_SlaversRefuelEncounterFactory;

// Fallback for an encounter without a player to take the species from.
constexpr int32_t kSlaverSpecies = 4;

bool IsLive(const ShipBase* ship)
{
    return ship && !ship->IsKilled() && !ship->HasDied();
}

ShipBase* LiveShip(const NetworkObjectRef& ref)
{
    auto* ship = dynamic_cast<ShipBase*>(ref.Get());
    return IsLive(ship) ? ship : nullptr;
}

// The file path of the named section for the species; empty when unknown.
std::string SectionPath(const std::string& name, int32_t species)
{
    const GameDefinitions* defs = GameDefinitions::GetCurrent();
    const SectionDictionary* sections = defs ? defs->GetSectionDictionary() : nullptr;
    // Missing definitions, an empty name and an unknown section all give the same empty path,
    // which makes HandlePostInit drop the entry.
    if (name.empty() || !sections)
        return std::string();
    const SectionDictionary::Section* section = sections->FindSectionByName(name.c_str(), species);
    return section ? section->m_FilePath : std::string();
}

// An entry of the non-player side with the three named sections by slot.
ShipLaunchParams SlaverEntry(int32_t player, int32_t species, const std::string& mission,
                             const std::string& command, const std::string& engine)
{
    ShipLaunchParams entry;
    entry.m_CombatPlayerIndex = player;
    entry.m_Species = species;
    // The order must match the slot constants: mission, command, engine. A section that is not
    // found still takes its place with an empty path, so the later ones do not shift.
    for (const std::string* name : {&mission, &command, &engine}) {
        ShipSectionEntry section;
        section.m_SectionPath = SectionPath(*name, species);
        entry.m_Sections.push_back(section);
    }
    return entry;
}

} // namespace

ClassDesc SlaversRefuelEncounter::s_ClassDesc("SlaversRefuelEncounter", "CombatEncounterBase",
                                              &s_SlaversRefuelEncounterFactory);

SlaversRefuelEncounter::SlaversRefuelEncounter() : CombatEncounterBase(ENCOUNTER_SLAVERSREFUEL)
{
}

void SlaversRefuelEncounter::HandlePostInit()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    Reserves* reserves = battle ? battle->GetReserves() : nullptr;
    if (!battle)
        return;
    const CombatPlayer* npc = GetPlayer();
    const int32_t npcIndex = npc ? npc->m_PlayerIndex : -1;
    const int32_t species = npc ? npc->m_Options.m_Species : kSlaverSpecies;
    // 1.
    if (npc)
        m_TankerSectionPath = SectionPath(g_SlaversRefuelTankerMission, species);
    // 2.
    std::vector<ShipLaunchParams> entries = GetShips();
    if (entries.empty()) {
        // Sorting the two tunables keeps the range valid if they are set the wrong way round. With
        // 2 and 5 the draw has 4 possible values, 0 to 3, which gives 2 to 5 escorts.
        const int32_t low = std::min(g_SlaversRefuelMinAssaultShips, g_SlaversRefuelMaxAssaultShips);
        const int32_t high = std::max(g_SlaversRefuelMinAssaultShips, g_SlaversRefuelMaxAssaultShips);
        const int32_t escorts = low + EncounterSeedIndex(battle->GetSeedState(), high - low + 1);
        for (int32_t i = 0; i < escorts; ++i)
            entries.push_back(SlaverEntry(npcIndex, species, g_SlaversRefuelAssaultMission,
                                          g_SlaversRefuelAssaultCommand, g_SlaversRefuelAssaultEngine));
        entries.push_back(SlaverEntry(npcIndex, species, g_SlaversRefuelTankerMission,
                                      g_SlaversRefuelTankerCommand, g_SlaversRefuelTankerEngine));
    }
    // 3.
    for (const ShipLaunchParams& entry : entries) {
        // One missing section drops the whole entry, before any entity is created for it.
        if (std::any_of(entry.m_Sections.begin(), entry.m_Sections.end(),
                        [](const ShipSectionEntry& section) { return section.m_SectionPath.empty(); }))
            continue;
        auto* ship =
            dynamic_cast<ShipBase*>(battle->CreateEntity(&Ship::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        if (!ship)
            continue;
        if (!ship->Spawn(entry)) {
            LogWarning("SlaversRefuelEncounter: a slaver did not build\n");
            // A ship that fails to build is destroyed before it enters either list, so it cannot
            // count as a loss and earn a bonus.
            battle->DestroyEntity(ship);
            continue;
        }
        ship->m_bNeverRetreat = true;
        // One matching section, compared without regard to case, makes the ship a tanker. If the
        // tanker's path is unknown, every ship is filed as an escort.
        const bool tanker =
            !m_TankerSectionPath.empty() &&
            std::any_of(
                entry.m_Sections.begin(), entry.m_Sections.end(), [this](const ShipSectionEntry& section) {
                    return strcasecmp(section.m_SectionPath.c_str(), m_TankerSectionPath.c_str()) == 0;
                });
        ship->SetSupportShipOverride(tanker);
        NetworkObjectRef ref;
        ref.Assign(ship);
        (tanker ? m_Tankers : m_Escorts).push_back(ref);
        // The reserves may be absent; the ship is then still built and listed, just not handed
        // over.
        if (reserves)
            reserves->AddReserveShip(ship);
    }
    // 4.
    SetNextThink(g_SlaversRefuelThinkPeriod);
}

void SlaversRefuelEncounter::Think()
{
    // The flag makes the release happen once. An empty escort list also passes the test, so a
    // tanker that came without escorts is released on the first think.
    if (!m_bEscortReleased &&
        std::none_of(m_Escorts.begin(), m_Escorts.end(),
                     [](const NetworkObjectRef& ref) { return LiveShip(ref) != nullptr; })) {
        m_bEscortReleased = true;
        for (const NetworkObjectRef& ref : m_Tankers)
            if (ShipBase* tanker = LiveShip(ref))
                tanker->SetSupportShipOverride(false);
    }
    SetNextThink(g_SlaversRefuelThinkPeriod);
}

void SlaversRefuelEncounter::FillResult(EncounterResult& result)
{
    const bool tankerLeft = std::any_of(m_Tankers.begin(), m_Tankers.end(),
                                        [](const NetworkObjectRef& ref) { return LiveShip(ref); });
    const GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    const CombatPlayer* npc = GetPlayer();
    // Looks only at live ships in the field, so another player's planet or ships not yet fielded
    // do not count. Without a player of its own the encounter counts every such ship as another's.
    bool othersInPlay = false;
    if (battle)
        for (const ShipBase* ship : battle->GetFieldShips())
            if (IsLive(ship) && ship->IsShip() && (!npc || ship->GetPlayerIndex() != npc->m_PlayerIndex))
                othersInPlay = true;
    // The tanker's loss is tested first: if no side has a ship left, the result is still the
    // slavers' defeat.
    if (!tankerLeft)
        result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
    else if (!othersInPlay)
        result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYVICTORY;
    else
        result.m_Outcome = ENCOUNTER_OUTCOME_UNRESOLVED;
    // Losses are counted whatever the outcome, so an unresolved battle pays too. One tanker and
    // three escorts lost at a bonus of 500 each make 2000.
    int32_t gone = 0;
    for (const std::vector<NetworkObjectRef>* list : {&m_Tankers, &m_Escorts})
        for (const NetworkObjectRef& ref : *list)
            if (!LiveShip(ref))
                ++gone;
    // The floor of 0 keeps a negative tunable from taking savings away.
    GiveSavingsBonus(*this, std::max(0, gone * g_PirateSavingsBonusPerCruiser));
}

void LinkSlaversRefuelEncounter()
{
}
