// The server's bookkeeping of ship designs: the players' reference counts,
// the check of every design after a load, the designs and ships every new
// game starts with, and the systems marked for the Varu.
#include "engine/core/Log.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <iterator>

namespace {

// Section names for the three slots of a design. A null name leaves its slot empty, and the others
// are looked up for the player's own species, so one table serves all species.
struct StartingDesign {
    const char* m_Command;
    const char* m_Mission;
    const char* m_Engine;
};

// Every player's designs, in the order they are made.
constexpr StartingDesign kCommonDesigns[] = {
    {"DECommand", "DEArmor", "DEFission"},     {"DECommand", "DETanker", "DEFission"},
    {"DECommand", "DEColonizer", "DEFission"}, {"DECommand", "DEExtendedRange", "DEFission"},
    {nullptr, "DEDefencePlatform", nullptr},
};
// Made in addition to the common designs, for Rezid players only.
constexpr StartingDesign kRezidGateDesign = {"DECommand", "DEGate", "DEFission"};
// Has a mission section only; the command and engine slots stay empty.
constexpr StartingDesign kVaruNodeBoreDesign = {nullptr, "DENodeBore", nullptr};

// A Rezid home system starts with more gates than its colonies.
constexpr int32_t kHomeGateShips = 4;
// Applies to each owned system other than the home system.
constexpr int32_t kColonyGateShips = 1;
// How long a mark outlives the system's colony, and how long a Varu colony
// keeps the benefit.
constexpr int32_t kUnownedMarkTurns = 5;
// Counted from the turn the colony was acquired, not from the turn of the mark.
constexpr int32_t kVaruMarkTurns = 10;

bool ValidPlayerIndex(int32_t index)
{
    // Guards the arrays that hold one element per player. Both ends are checked because a player
    // index is signed and may be negative.
    return index >= 0 && index < StrategySim::kMaxPlayers;
}

// Sets the slot to the named section of the species; an unknown name is
// reported and leaves the slot empty.
void SetDesignSection(ShipBlueprint& blueprint, int32_t slot, const char* name, int32_t species,
                      const SectionDictionary* sections)
{
    SectionBlueprint& entry = blueprint.m_Sections[slot];
    // Cleared before any check, so each early return below leaves an empty slot instead of an
    // earlier section.
    entry = SectionBlueprint();
    if (!name || !*name)
        return;
    // A missing dictionary is handled like an unknown name: it is logged and the slot stays empty.
    const SectionDictionary::Section* section =
        sections ? sections->FindSectionByName(name, species) : nullptr;
    if (!section) {
        LogWarningLevel(2, "StrategyServer::CreatePlayerDesign: no section %s for species %d.\n", name,
                        species);
        return;
    }
    // The key is built from the section that was found, so it carries that section's own species
    // and number.
    entry.m_Key = SectionKey(section->m_Species, section->m_Number);
}

} // namespace

// A null design is counted under id 0, here as in the two methods below. The lookup uses find, so
// asking about an unknown design adds no entry.
int32_t StrategyServer::GetDesignRefCount(int32_t playerIndex, const ShipDesign* design) const
{
    if (!ValidPlayerIndex(playerIndex))
        return 0;
    const std::unordered_map<uint32_t, int32_t>& counts = m_DesignRefCounts[playerIndex];
    const auto it = counts.find(design ? design->GetID() : 0);
    return it == counts.end() ? 0 : it->second;
}

void StrategyServer::IncDesignRefCount(int32_t playerIndex, const ShipDesign* design)
{
    // A design not seen before starts at 0 in the map, so its first reference makes the count 1.
    // An invalid player index is ignored without a log line.
    if (ValidPlayerIndex(playerIndex))
        ++m_DesignRefCounts[playerIndex][design ? design->GetID() : 0];
}

void StrategyServer::DecDesignRefCount(int32_t playerIndex, const ShipDesign* design)
{
    if (!ValidPlayerIndex(playerIndex))
        return;
    std::unordered_map<uint32_t, int32_t>& counts = m_DesignRefCounts[playerIndex];
    const auto it = counts.find(design ? design->GetID() : 0);
    // A release the count never saw would make it negative, and the client
    // would keep a design it no longer needs.
    if (it == counts.end() || it->second <= 0) {
        LogWarningLevel(2, "DecDesignRefCount: Ref count already at 0.\n");
        return;
    }
    // An entry that reaches 0 stays in the map, and GetDesignRefCount gives the same 0 for it as
    // for a design that was never counted.
    --it->second;
}

// Drops the counts and both queues of every player index, then fills only the introduction queues.
// The counts themselves are still empty when this returns.
void StrategyServer::RebuildDesignRefCounts()
{
    for (int32_t index = 0; index < kMaxPlayers; ++index) {
        m_DesignRefCounts[index].clear();
        m_DesignsToIntroduce[index].clear();
        m_DesignsToRelease[index].clear();
    }
    for (const auto& player : m_Players) {
        if (!player)
            continue;
        const int32_t index = player->GetPlayerIndex();
        if (!ValidPlayerIndex(index))
            continue;
        // The same rule as a first sighting: a design of another player in
        // the observed list holds one reference, in the list's order.
        for (const ObservedDesign& entry : player->m_ObservedDesigns) {
            // The list stores ids, so each is resolved again here. An id that no longer leads to a
            // design is skipped, and so is one of the player's own designs.
            const ShipDesign* design = LookupObject<ShipDesign>(static_cast<uint32_t>(entry.m_DesignId));
            if (design && design->m_pOwner != player.get())
                m_DesignsToIntroduce[index].push_back(design->GetID());
        }
    }
}

void StrategyServer::ValidateDesignsAfterLoad()
{
    const DesignDefinitions defs = DesignDefinitions::Current();
    for (int32_t i = 0; i < GetPlayerCount(); ++i) {
        StrategyPlayer* player = GetPlayerAt(i);
        if (!player)
            continue;
        for (ShipDesign* design : player->m_Designs) {
            if (!design)
                continue;
            // The result is taken before the owner is repaired, so a design that merely lacked its
            // player ends in the default case below and keeps its weapons.
            const int32_t result = design->Validate(defs);
            // Validation asks for the player only while a game runs; a load
            // may come first, and a design must never stay without one.
            if (result == VR_NOPLAYER || !design->m_pOwner)
                design->m_pOwner = player;
            // Only these three results lead to new weapons. Any other result passes without an
            // alert and leaves the design as it was loaded.
            switch (result) {
            case VR_MISSINGWEAPON:
            case VR_MISMATCHEDWEAPON:
            case VR_AIDISABLED:
                // The player index starts at 0 and is shown from 1, so index 0 appears as #1.
                Alert(
                    "A ship design is no longer valid.\nName: %s\nPlayer: (#%i) %s\nError: %s\n\nAll weapons "
                    "will be replaced with defaults to correct the problem.",
                    design->m_Blueprint.m_Name.c_str(), player->GetPlayerIndex() + 1, player->m_Name.c_str(),
                    ValidationResultName(result));
                // The weapons are replaced first, so that Prepare works on the new gun banks.
                design->RebuildAllGunBanks(defs);
                design->Prepare(defs);
                break;
            default:
                break;
            }
        }
    }
}

// Returns the new design, which m_Designs owns, or null when there is no player or the id is
// refused. A design that fails validation is still made and returned, so a result other than null
// doesn't mean a valid design.
ShipDesign* StrategyServer::CreatePlayerDesign(StrategyPlayer* player, const char* command,
                                               const char* mission, const char* engine)
{
    if (!player)
        return nullptr;
    const DesignDefinitions defs = DesignDefinitions::Current();
    auto design = std::make_unique<ShipDesign>();
    ShipBlueprint& blueprint = design->m_Blueprint;
    SetDesignSection(blueprint, SECTION_COMMAND, command, player->m_Species, defs.m_pSections);
    SetDesignSection(blueprint, SECTION_MISSION, mission, player->m_Species, defs.m_pSections);
    SetDesignSection(blueprint, SECTION_ENGINE, engine, player->m_Species, defs.m_pSections);
    // The owner must be set before Validate below, which can report a design without a player.
    design->m_pOwner = player;
    design->m_CreationTurn = m_Frame;
    // Prepare gives every empty slot its default weapons and the design its class.
    design->Prepare(defs);
    // Naming has to wait for Prepare, because the name is made unique with the ship class that
    // Prepare works out.
    blueprint.m_Name = player->MakeUniqueDesignName(MakeDesignName(defs.m_pSections, blueprint, false),
                                                    design->GetShipClass());

    const uint32_t id = NextObjectID();
    m_IDMap.Insert(design.get(), id);
    // The id must lead back to this very design, since other code finds designs by id. On refusal
    // the design is freed on return and no list has seen it yet.
    if (id == 0 || m_IDMap.Lookup(id) != design.get()) {
        LogWarningLevel(2, "StrategyServer::CreatePlayerDesign: id %u refused.\n", id);
        return nullptr;
    }
    // A failed validation is only logged. The design goes into the lists all the same.
    const int32_t result = design->Validate(defs);
    if (result != VR_OK)
        LogWarningLevel(2, "Design %s for player %s not valid.  Error %s.\n", blueprint.m_Name.c_str(),
                        player->m_Name.c_str(), ValidationResultName(result));
    // The plain pointer is taken before the move empties the unique_ptr. The blueprint reference
    // stays good afterwards, because the move hands over ownership and leaves the design where it
    // is.
    ShipDesign* made = design.get();
    m_Designs.push_back(std::move(design));
    // A hidden design goes to the player's legacy list instead of the normal one, never to both.
    if (blueprint.m_bHidden)
        player->m_LegacyDesigns.push_back(made);
    else
        player->m_Designs.push_back(made);
    m_DesignIds.push_back(id);
    return made;
}

// Object ids are handed out as designs, fleets and ships are made, player by player, so changing
// the order of these steps changes the ids that a new game's objects get.
void StrategyServer::GiveStartingDesigns()
{
    for (int32_t i = 0; i < GetPlayerCount(); ++i) {
        StrategyPlayer* player = GetPlayerAt(i);
        if (!player || player->IsNPC())
            continue;
        for (const StartingDesign& entry : kCommonDesigns)
            CreatePlayerDesign(player, entry.m_Command, entry.m_Mission, entry.m_Engine);

        if (player->m_Species == SPECIES_REZID) {
            ShipDesign* gate = CreatePlayerDesign(player, kRezidGateDesign.m_Command,
                                                  kRezidGateDesign.m_Mission, kRezidGateDesign.m_Engine);
            // Without the gate design no gate ship can be built, so the player is done. Nothing
            // else is skipped, as the last block is for another species.
            if (!gate)
                continue;
            for (int32_t s = 0; s < GetSystemCount(); ++s) {
                StarSystem* system = GetStarSystem(s);
                if (!system || system->GetOwner() != player)
                    continue;
                // A Rezid player with its home system and two colonies gets three fleets with 4, 1
                // and 1 gate ships, 6 in all.
                const int32_t count = system == player->m_pHomeSystem ? kHomeGateShips : kColonyGateShips;
                StarFleet* fleet = CreateFleet(NextObjectID(), player, system->m_Position, nullptr);
                if (!fleet)
                    continue;
                system->AddFleet(fleet);
                // CreateShip gives a plain pointer that the fleet takes over. A ship that can't be
                // made is passed over, so the fleet may hold fewer than count.
                for (int32_t k = 0; k < count; ++k)
                    if (StarShip* ship = CreateShip(NextObjectID(), player, gate))
                        fleet->AddShip(std::unique_ptr<StarShip>(ship));
                // One gate is deployed per system, using the first ship; the others stay in the
                // fleet as they are. The count check covers a fleet in which no ship could be
                // made.
                if (fleet->GetShipCount() > 0)
                    DeployGate(fleet->GetShip(0), true);
            }
        }

        if (player->m_Species == SPECIES_VARU) {
            ShipDesign* bore =
                CreatePlayerDesign(player, kVaruNodeBoreDesign.m_Command, kVaruNodeBoreDesign.m_Mission,
                                   kVaruNodeBoreDesign.m_Engine);
            // A missing home system, or one that isn't a StarSystem, gives null here. The player
            // then keeps the design but gets no fleet.
            auto* home = dynamic_cast<StarSystem*>(player->m_pHomeSystem);
            if (!bore || !home)
                continue;
            StarFleet* fleet = CreateFleet(NextObjectID(), player, home->m_Position, nullptr);
            if (!fleet)
                continue;
            home->AddFleet(fleet);
            if (StarShip* ship = CreateShip(NextObjectID(), player, bore))
                fleet->AddShip(std::unique_ptr<StarShip>(ship));
        }
    }
}

void StrategyServer::MarkSystem(const IStarSystem* system)
{
    // Marking a system again overwrites the turn, which restarts the wait that applies while it
    // has no owner.
    if (system)
        m_MarkedSystems[system->GetSystemID()] = m_Frame;
}

bool StrategyServer::IsMarkedSystem(const IStarSystem* system) const
{
    // Only the presence of a mark counts here, not its age. An expired mark still answers true
    // until PruneMarkedSystems has run.
    return system && m_MarkedSystems.count(system->GetSystemID()) != 0;
}

void StrategyServer::PruneMarkedSystems()
{
    // The loop header doesn't advance the iterator, because erase already returns the next entry
    // and the erased one can't be used any more.
    for (auto it = m_MarkedSystems.begin(); it != m_MarkedSystems.end();) {
        const StarSystem* system = LookupObject<StarSystem>(it->first);
        const StrategyPlayer* owner = system ? system->GetOwner() : nullptr;
        // Without an owner, a mark of turn 10 is still kept on turn 15 (5 is not above 5) and
        // dropped on turn 16. A Varu colony acquired on turn 20 keeps its mark through turn 30 and
        // loses it on turn 31. An owner of another species ends the mark at once.
        bool drop = false;
        if (!system)
            drop = true; // the system is gone: nothing left to mark
        else if (!owner)
            drop = m_Frame - it->second > kUnownedMarkTurns;
        else if (owner->m_Species != SPECIES_VARU)
            drop = true;
        else
            drop = m_Frame - system->m_TurnAcquired > kVaruMarkTurns;
        it = drop ? m_MarkedSystems.erase(it) : std::next(it);
    }
}
