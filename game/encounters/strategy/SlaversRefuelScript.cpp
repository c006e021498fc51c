/*
 * Builds the tanker and assault designs, places tanker fleets as guards and adds assault ships to
 * them as the game reaches later levels. PrepareDesigns fills the two design lists that
 * CreateGuardFleet and Reinforce draw on, so it has to run before them unless a loaded record
 * supplies the lists. Reinforce runs from the turn's end and remembers the last level handled,
 * which is saved so that a loaded game does not reinforce twice for one level.
 */
#include "game/encounters/strategy/SlaversRefuelScript.h"

#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/Random.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/script/ScriptBuilders.h"
#include "game/script/ScriptHandles.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <memory>

DECLARE_LOCALIZED_STRING(s_TankerDesignName, "SLAVERSREFUEL_TANKER_DESIGNNAME");
DECLARE_LOCALIZED_STRING(s_AssaultDesignName, "SLAVERSREFUEL_ASSAULT_DESIGNNAME");

SlaversRefuelScript::SlaversRefuelScript() : SystemEncounterScript(ENCOUNTER_SLAVERSREFUEL)
{
}

void SlaversRefuelScript::OnTurnEnds()
{
    if (StrategyServer* game = GetEncounterScriptServer())
        Reinforce(*game);
}

// Gives null for a player that is not a ServerPlayer or when a section name is empty, before any
// builder call is made, so no half-built design is left open.
ShipDesign* SlaversRefuelScript::MakeDesign(StrategyPlayer* npc, const char* name, const std::string& command,
                                            const std::string& mission, const std::string& engine)
{
    auto* owner = dynamic_cast<ServerPlayer*>(npc);
    if (!owner)
        return nullptr;
    if (command.empty() || mission.empty() || engine.empty()) {
        LogWarning("SlaversRefuelScript: the design \"%s\" lacks a section name in Data/encounters.txt\n",
                   name);
        return nullptr;
    }
    const sv_Player player(owner);
    sv_BeginDesign(&player);
    sv_DesignSetName(name);
    sv_DesignSetSection("Command", command.c_str());
    sv_DesignSetSection("Mission", mission.c_str());
    sv_DesignSetSection("Engine", engine.c_str());
    return sv_EndDesign().Get();
}

// A design that could not be made is not added, so the lists hold no null from here. An empty
// assault list makes Reinforce add no ships.
void SlaversRefuelScript::PrepareDesigns(StrategyPlayer* npc)
{
    if (ShipDesign* tanker = MakeDesign(npc, s_TankerDesignName, g_SlaversRefuelTankerCommand,
                                        g_SlaversRefuelTankerMission, g_SlaversRefuelTankerEngine))
        m_Designs.push_back(tanker);
    if (ShipDesign* assault = MakeDesign(npc, s_AssaultDesignName, g_SlaversRefuelAssaultCommand,
                                         g_SlaversRefuelAssaultMission, g_SlaversRefuelAssaultEngine))
        m_AssaultDesigns.push_back(assault);
}

// Only tanker designs go in; assault ships join later through Reinforce.
StarFleet* SlaversRefuelScript::CreateGuardFleet(StrategyServer& game, StrategyPlayer* npc,
                                                 StarSystem* system)
{
    return BuildFleet(game, npc, system, m_Designs, true);
}

// The last entry that fits wins, so kLevels must stay sorted by turn. Turn 0 gives -1, turn 49
// gives 0, turn 50 gives 1 and turn 100 or later gives 2.
int32_t SlaversRefuelScript::LevelOfTurn(int32_t turn)
{
    int32_t level = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kLevels)); ++i)
        if (kLevels[i].m_Turn <= turn)
            level = i;
    return level;
}

bool SlaversRefuelScript::IsAssaultDesign(const ShipDesign* design) const
{
    return design &&
           std::find(m_AssaultDesigns.begin(), m_AssaultDesigns.end(), design) != m_AssaultDesigns.end();
}

void SlaversRefuelScript::Reinforce(StrategyServer& game)
{
    const int32_t level = LevelOfTurn(game.GetCurrentTurn());
    if (level < 0 || level == m_Level)
        return;
    // Noted before the checks below, so a level reached without assault designs counts as handled
    // and is not tried again on later turns.
    m_Level = level;
    StrategyPlayer* npc = game.GetNPCPlayer();
    if (!npc || m_AssaultDesigns.empty())
        return;
    const Level& sizes = kLevels[level];
    // The non-player side and the players it is related to are no outsiders.
    const uint32_t insiders =
        npc->GetPlayerBit() | npc->m_Team.m_AllianceMask | npc->m_Team.m_NonAggressionMask;
    MersenneTwister& random = game.GetRandom().GetGenerator();
    for (int32_t i = 0; i < game.GetSystemCount(); ++i) {
        auto* system = dynamic_cast<StarSystem*>(game.GetSystemAt(i));
        if (!system || system->m_EasterEggID != GetEncounterKind() ||
            (system->m_PlayerHasAnything & ~insiders) != 0)
            continue;
        // Works on a copy of the list, so a change to the system's own list cannot upset the loop.
        const std::vector<StarFleet*> fleets = system->m_Fleets;
        for (StarFleet* fleet : fleets) {
            if (!fleet || fleet->GetEncounterId() != GetEncounterKind())
                continue;
            int32_t assault = 0;
            for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
                if (const StarShip* ship = fleet->GetShip(s); ship && IsAssaultDesign(ship->m_pDesign))
                    ++assault;
            const uint32_t spread = static_cast<uint32_t>(sizes.m_MaxAssaultShips - sizes.m_MinAssaultShips);
            // At level 2 the minimum is 2, so a draw of 1 with 2 assault ships present leaves 1 to
            // add. A fleet already above the drawn size gives a negative number: the loop does not
            // run and no ship is taken away. The draw is made for each guard fleet even when
            // nothing is missing, which keeps the sequence of the game's generator independent of
            // that.
            int32_t missing =
                sizes.m_MinAssaultShips + static_cast<int32_t>(random.NextBelow(spread)) - assault;
            while (missing-- > 0) {
                const uint32_t pick = random.NextBelow(static_cast<uint32_t>(m_AssaultDesigns.size() - 1));
                // The clamp keeps the index inside the list whatever the draw gives. The list was
                // found not empty above, so size - 1 cannot wrap around.
                ShipDesign* design = m_AssaultDesigns[std::min<size_t>(pick, m_AssaultDesigns.size() - 1)];
                StarShip* ship = game.CreateShip(game.NextObjectID(), npc, design);
                if (!ship)
                    break;
                ship->m_EncounterId = GetEncounterKind();
                // From here the fleet owns the ship, so the raw pointer must not be deleted or
                // handed to another owner.
                fleet->AddShip(std::unique_ptr<StarShip>(ship));
            }
        }
    }
}

// The order must match Load, which reads the assignments first, then the level and both design
// lists.
void SlaversRefuelScript::Save(IDataStream& stream)
{
    SaveAssignments(stream);
    stream.WriteInt("CDiff", m_Level);
    SaveDesigns(stream, "NTD", "TDID", m_Designs);
    SaveDesigns(stream, "NAD", "ADID", m_AssaultDesigns);
}

void SlaversRefuelScript::Load(IDataStream& stream)
{
    std::vector<Assignment> assignments;
    std::vector<ShipDesign*> tankers;
    std::vector<ShipDesign*> assault;
    int32_t level = -1;
    bool read = LoadAssignments(stream, assignments);
    // An older record ends after its assignments.
    if (read && stream.ReadInt("CDiff", level))
        read = LoadDesigns(stream, "NTD", "TDID", tankers) && LoadDesigns(stream, "NAD", "ADID", assault);
    if (!read || stream.HasFailed()) {
        LogWarning("SlaversRefuelScript: the slavers' record is broken\n");
        // Marking the stream lets the caller see the failure too; the members keep their earlier
        // values.
        stream.MarkFailed();
        return;
    }
    m_Assignments = std::move(assignments);
    m_Level = level;
    m_Designs = std::move(tankers);
    m_AssaultDesigns = std::move(assault);
}

void RegisterSlaversRefuelScriptLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
