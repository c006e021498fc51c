/*
 * Sends the puppet master along its path and moves the ships it has seized into its fleet. The
 * base class keeps the start conditions, the fleet, the design and the path; this class adds the
 * supply cap, the seizing and the clean-up. OnEncounterResult runs Subvert on the ships a battle
 * reports as controlled, and OnEncounterResultsDone then drops a fleet that has lost its master.
 */
#include "game/encounters/strategy/PuppetMasterScript.h"

#include "engine/core/Log.h"
#include "game/encounters/strategy/RoamingMonster.h"
#include "game/script/ScriptHandles.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRules.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>

namespace {

// The odds and limits are given by address, so a value changed after start-up is the one found
// through these settings.
const RoamingMonsterScript::Settings kPuppetMasterSettings = {
    "MISC_PUPPETMASTER_SHIPDESIGNNAME",
    "MISC_PUPPETMASTER_FLEETNAME",
    "_PuppetMaster",
    &g_PuppetMasterOdds,
    &g_PuppetMasterMinTurn,
    &g_PuppetMasterMinSystems,
};

// Shared by Save and Load so the two cannot drift apart. Changing the order would break saved
// games read by position.
constexpr RoamingMonsterScript::Field kSavedOrder[] = {
    RoamingMonsterScript::FIELD_INIT,  RoamingMonsterScript::FIELD_END,  RoamingMonsterScript::FIELD_DESIGN,
    RoamingMonsterScript::FIELD_FLEET, RoamingMonsterScript::FIELD_PATH,
};

// The hand-over's options: the removal reason and legacy designs.
constexpr int32_t kSubvertTransferOptions =
    StrategyServer::TRANSFER_REMOVAL_REASON | StrategyServer::TRANSFER_LEGACY_DESIGNS;

} // namespace

PuppetMasterScript::PuppetMasterScript(StrategyServer* server)
    : RoamingMonsterScript(ENCOUNTER_PUPPETMASTER, kPuppetMasterSettings, server)
{
}

void PuppetMasterScript::Save(IDataStream& stream)
{
    SaveFields(stream, kSavedOrder, static_cast<int32_t>(std::size(kSavedOrder)));
}

void PuppetMasterScript::Load(IDataStream& stream)
{
    LoadFields(stream, kSavedOrder, static_cast<int32_t>(std::size(kSavedOrder)), "PuppetMasterScript");
}

bool PuppetMasterScript::FleetHasMaster() const
{
    const StarFleet* fleet = GetFleet();
    const ShipDesign* design = GetDesign();
    if (!fleet || !design)
        return false;
    // Matches the design by pointer, so seized ships of other designs do not count as the master.
    // A missing fleet or design gives false.
    for (int32_t i = 0; i < fleet->GetNumShips(); ++i)
        if (const StarShip* ship = fleet->GetShip(i); ship && ship->m_pDesign == design)
            return true;
    return false;
}

void PuppetMasterScript::OnTurnBegins()
{
    if (!IsStarted())
        TryStart();
    // Fetched after TryStart, so a monster that appears this turn also takes its first step this
    // turn.
    StarFleet* fleet = GetFleet();
    if (!fleet)
        return;
    const ShipDesign* design = GetDesign();
    // Seized ships travel in the same fleet but are of other designs, and their supply is left
    // alone.
    for (int32_t i = 0; i < fleet->GetNumShips(); ++i)
        if (StarShip* ship = fleet->GetShip(i); ship && ship->m_pDesign == design)
            CapSupply(*ship, kSupplyCap);
    AdvanceAlongPath(true);
}

void PuppetMasterScript::OnEncounterResultsDone()
{
    StarFleet* fleet = GetFleet();
    // A fleet made up of seized ships alone goes too, because only a ship of the monster's design
    // keeps it alive.
    if (!fleet || FleetHasMaster())
        return;
    const sv_Fleet handle(fleet);
    sv_DeleteFleet(&handle, true);
    // The deletion's event forgets the fleet; a server that sends none is covered.
    SetFleet(nullptr);
}

void PuppetMasterScript::OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result)
{
    if (!encounter || !result || (encounter->m_KindMask & (1u << ENCOUNTER_PUPPETMASTER)) == 0)
        return;
    const EncounterResult* record = FindEncounterResult(*result, ENCOUNTER_PUPPETMASTER);
    if (record && !record->m_Controlled.empty())
        Subvert(record->m_Controlled);
}

void PuppetMasterScript::Subvert(const std::vector<int32_t>& shipIds)
{
    StrategyServer* server = Server();
    StrategyPlayer* npc = server ? server->GetNPCPlayer() : nullptr;
    if (!server || !npc)
        return;
    std::vector<StarShip*> kept;
    for (int32_t id : shipIds) {
        // The sign is tested before the cast, as a negative id would turn into a large unsigned
        // one: -1 becomes 4294967295.
        StarShip* ship = id > 0 ? server->LookupObject<StarShip>(static_cast<uint32_t>(id)) : nullptr;
        if (!ship)
            continue;
        if (PuppetMasterCanPossess(ship)) {
            kept.push_back(ship);
            continue;
        }
        LogWarningLevel(2, "PuppetMaster: Cannot subvert ship %d (%s).\n", id,
                        ship->m_pDesign ? ship->m_pDesign->m_Blueprint.m_Name.c_str() : "");
        server->DetachShip(ship, true, 1);
    }
    if (kept.empty())
        return;
    // One slot for each kept ship, null at first, so a slot the transfer leaves unfilled is
    // skipped below. From here on the ships are taken from this list and not from kept.
    std::vector<StarShip*> made(kept.size(), nullptr);
    server->TransferShipsToPlayer(npc, kept.data(), static_cast<int32_t>(kept.size()),
                                  kSubvertTransferOptions, made.data());
    StarFleet* monster = GetFleet();
    std::vector<StarFleet*> emptied;
    for (StarShip* ship : made) {
        if (!ship)
            continue;
        auto* from = dynamic_cast<StarFleet*>(ship->m_pFleet);
        // Without a monster fleet there is nothing to join, so the ship just handed over is
        // removed instead.
        if (!monster) {
            server->DetachShip(ship, true, 1);
            continue;
        }
        if (!from || from == monster)
            continue;
        // RemoveShip gives up ownership and AddShip takes it, so the ship never belongs to two
        // fleets.
        std::unique_ptr<StarShip> moved = from->RemoveShip(ship);
        if (moved)
            monster->AddShip(std::move(moved));
        // Each source fleet is noted once, however many ships it gave. Two ships from one fleet
        // and one from another leave two entries. Deletion waits for the end of the loop, as later
        // ships may still sit in the same fleet.
        if (std::find(emptied.begin(), emptied.end(), from) == emptied.end())
            emptied.push_back(from);
    }
    // The fleets the hand-over made, from the last.
    for (auto it = emptied.rbegin(); it != emptied.rend(); ++it)
        if ((*it)->GetNumShips() == 0)
            server->DeleteFleet(*it, true, 1);
}
