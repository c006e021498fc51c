/*
 * Keeps the master lists of one game's systems, trade sectors, players, fleets and designs in step
 * with the network id map. Creation runs in a fixed order: make the object, register its id, fill
 * in its links, append it to its list; a refused id ends the call with null before the lists
 * change. Removal takes an object out of the id map before it is destroyed, since the map holds
 * plain pointers to it. Ships have no master list here: a fleet owns them once it has taken them.
 * The rest answers queries over these lists and holds small tables, such as excluded player pairs
 * and species suitability.
 */
#include "game/strategy/server/StrategySim.h"

#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/strategy/galaxy/FleetGroup.h"
#include "game/strategy/galaxy/NodeDriveParams.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"

#include <algorithm>
#include <cfloat>
#include <iterator>
#include <map>

namespace {

// Whether the id map took the object under the id (it refuses id 0, unknown
// nodes and ids already taken, logging each).
bool Register(NetworkIDMap& ids, NetworkObject* object, uint32_t id)
{
    // The outcome is read back through Find. With an id already taken, Find gives the earlier
    // object, the comparison fails, and the caller's unique_ptr destroys the new object as it
    // returns.
    ids.Insert(object, id);
    return id != 0 && ids.Find(id) == object;
}

} // namespace

StrategySim::StrategySim()
{
    m_IDMap.Init(1, 0, 1);
    // The header gives this array no initial values. FLT_MAX is the mark for a species without a
    // value, which GetSpeciesIdealSuitability tests for.
    std::fill(std::begin(m_SpeciesSuitability), std::end(m_SpeciesSuitability), FLT_MAX);
}

StrategySim::~StrategySim()
{
    // Ships that no fleet took have no owning pointer, so the fleet loop below would not free
    // them.
    ReleaseUnadoptedShips();
    // A game that ends runs no rules: deleting fleets as a turn does would read
    // their ships' designs and owners, which may be gone by now. The fleets,
    // last first, only leave the places that list them (a trade sector's
    // destructor would reach into them) and go with their ships.
    m_ActionList.clear();
    // These are plain pointers into m_Fleets, dropped before the fleets they point at are
    // destroyed.
    m_NodeTransitFleets.clear();
    while (!m_Fleets.empty()) {
        StarFleet* fleet = m_Fleets.back().get();
        if (StarMapNode* at = fleet->GetLocation()) {
            if (auto* system = dynamic_cast<StarSystem*>(at))
                system->RemoveFleet(fleet);
            else if (auto* sector = dynamic_cast<TradeSector*>(at))
                sector->RemoveFleet(fleet);
        }
        // The ships leave the id map while they are still alive, because pop_back below destroys
        // the fleet. Objects with id 0 were not registered under an id, so they are skipped.
        for (int32_t i = fleet->GetShipCount() - 1; i >= 0; --i)
            if (fleet->GetShip(i)->GetID() != 0)
                m_IDMap.Remove(fleet->GetShip(i));
        if (fleet->GetID() != 0)
            m_IDMap.Remove(fleet);
        m_Fleets.pop_back();
    }
    // Sectors and systems go only after the last fleet, since the loop above calls RemoveFleet on
    // them.
    while (!m_TradeSectors.empty()) {
        m_IDMap.Remove(m_TradeSectors.back().get());
        m_TradeSectors.pop_back();
    }
    while (!m_Systems.empty()) {
        m_IDMap.Remove(m_Systems.back().get());
        m_Systems.pop_back();
    }
    // Players go before designs because their design lists point into m_Designs.
    while (!m_Players.empty()) {
        m_IDMap.Remove(m_Players.back().get());
        m_Players.pop_back();
    }
    while (!m_Designs.empty()) {
        m_IDMap.Remove(m_Designs.back().get());
        m_Designs.pop_back();
    }
}

IStarFleet* StrategySim::GetFleetAt(int32_t index) const
{
    return GetStarFleet(index);
}

IStarSystem* StrategySim::GetSystemAt(int32_t index) const
{
    return GetStarSystem(index);
}

StrategyPlayer* StrategySim::GetPlayerAt(int32_t index) const
{
    if (index < 0 || index >= GetPlayerCount())
        return nullptr;
    return m_Players[static_cast<size_t>(index)].get();
}

StrategyPlayer* StrategySim::FindPlayer(uint32_t id) const
{
    return LookupObject<StrategyPlayer>(id);
}

StarSystem* StrategySim::GetStarSystem(int32_t index) const
{
    if (index < 0 || index >= GetSystemCount())
        return nullptr;
    return m_Systems[static_cast<size_t>(index)].get();
}

StarFleet* StrategySim::GetStarFleet(int32_t index) const
{
    if (index < 0 || index >= GetFleetCount())
        return nullptr;
    return m_Fleets[static_cast<size_t>(index)].get();
}

StarSystem* StrategySim::CreateSystem(uint32_t id)
{
    std::unique_ptr<StarSystem> system = NewSystem();
    // Nothing has been appended yet, so on a refusal the local unique_ptr destroys the system and
    // the list and its indexes stay as they were.
    if (!system || !Register(m_IDMap, system.get(), id)) {
        LogWarningLevel(2, "StrategySim::CreateSystem: id %u refused.\n", id);
        return nullptr;
    }
    system->m_pGame = this;
    // Read before the push_back, so the index equals the system's place in m_Systems: with three
    // systems present the new one gets 3.
    system->m_Index = GetSystemCount();
    m_Systems.push_back(std::move(system));
    return m_Systems.back().get();
}

TradeSector* StrategySim::CreateTradeSector(uint32_t id)
{
    std::unique_ptr<TradeSector> sector = NewTradeSector();
    if (!sector || !Register(m_IDMap, sector.get(), id)) {
        LogWarningLevel(2, "StrategySim::CreateTradeSector: id %u refused.\n", id);
        return nullptr;
    }
    sector->m_pGame = this;
    m_TradeSectors.push_back(std::move(sector));
    return m_TradeSectors.back().get();
}

StrategyPlayer* StrategySim::AddPlayer(uint32_t id)
{
    // Checked before anything is made or registered. With 13 players the call goes on and fills
    // the last place; with 14 it stops here and the id stays free.
    if (GetPlayerCount() >= kMaxPlayers) {
        LogWarningLevel(2, "Exceeded maximum number of players supported.\n");
        return nullptr;
    }
    std::unique_ptr<StrategyPlayer> player = NewPlayer();
    if (!player || !Register(m_IDMap, player.get(), id)) {
        LogWarningLevel(2, "StrategySim::AddPlayer: id %u refused.\n", id);
        return nullptr;
    }
    player->SetOwnerClient(this);
    // Taken before the push_back, so the first player gets 0 and the fourteenth 13. It has to be
    // set before ResetObjectIds, which depends on it.
    player->m_PlayerIndex = GetPlayerCount();
    // Its ids (build orders, messages) start the series of its index.
    player->ResetObjectIds();
    // A player always counts as having a treaty with itself.
    player->MarkDiscovered(player.get());
    m_Players.push_back(std::move(player));
    return m_Players.back().get();
}

StarFleet* StrategySim::CreateFleet(uint32_t id, StrategyPlayer* owner, const Vec3& position,
                                    const char* name)
{
    auto fleet = std::make_unique<StarFleet>();
    if (!Register(m_IDMap, fleet.get(), id)) {
        LogWarningLevel(2, "StrategySim::CreateFleet: id %u refused.\n", id);
        return nullptr;
    }
    fleet->m_pGame = this;
    fleet->m_pOwner = owner;
    // Only a null name asks the owner for the next one; an empty string that was passed in is kept
    // as the name. Without a name and an owner the fleet stays unnamed.
    fleet->m_Name = name ? std::string(name) : (owner ? owner->NextFleetName() : std::string());
    fleet->m_Position = position;
    fleet->m_PreviousPosition = position;
    fleet->SetFlags(StarFleet::FLAG_REFUEL_UNSET, true);
    m_Fleets.push_back(std::move(fleet));
    StarFleet* made = m_Fleets.back().get();
    // Raised last, so an override finds the fleet complete, in m_Fleets and under its id.
    OnFleetCreated(made);
    return made;
}

// The ship comes back as a plain pointer that nothing owns yet. A fleet has to take it, or an
// entry in m_UnadoptedShips has to lead ReleaseUnadoptedShips to it; otherwise it is never freed.
StarShip* StrategySim::CreateShip(uint32_t id, StrategyPlayer* owner, ShipDesign* design)
{
    auto ship = std::make_unique<StarShip>(design, owner);
    if (!Register(m_IDMap, ship.get(), id)) {
        LogWarningLevel(2, "StrategySim::CreateShip: id %u refused.\n", id);
        return nullptr;
    }
    StarShip* made = ship.release();
    // The new ship is not in the list at this point, so pruning cannot touch it.
    if (m_UnadoptedShips.size() >= m_UnadoptedPruneAt)
        PruneUnadoptedShips();
    OnShipCreated(made);
    return made;
}

void StrategySim::PruneUnadoptedShips()
{
    std::erase_if(m_UnadoptedShips, [](const NetworkObjectRef& ref) {
        const StarShip* ship = NetworkCast<StarShip>(ref.Get());
        return !ship || ship->m_pFleet;
    });
    // The next scan waits until the list has doubled, but never comes below 64 entries: 20
    // survivors give 64, 100 give 200.
    m_UnadoptedPruneAt = std::max<size_t>(64, 2 * m_UnadoptedShips.size());
}

// Takes a fleet out of everything that refers to it, in an order that keeps it alive and
// registered while others are told. Null is ignored.
void StrategySim::DeleteFleet(StarFleet* fleet, bool deleteShips, int32_t reason)
{
    if (!fleet)
        return;
    // Fleets that were chasing it stop at the place it was and are told.
    if (fleet->GetID() != 0) {
        // Done first, while the fleet is intact and still under its id, because flight plans name
        // their targets by id and RemovePathTarget is handed the fleet itself.
        for (const auto& pursuer : m_Fleets) {
            if (pursuer.get() == fleet || !pursuer->m_FlightPlan.HasWaypoint(fleet->GetID()))
                continue;
            pursuer->RemovePathTarget(fleet);
            const char* name = pursuer->m_Name.c_str();
            PostEventToPlayer(pursuer->m_pOwner, "EVENT_FLEET_INTERCEPT_ABORTED",
                              FormatEventText(Localize("@EVENTSUM_FLEET_INTERCEPT_ABORTED_UNKNOWN"), name),
                              FormatEventText(Localize("@EVENTMSG_FLEET_INTERCEPT_ABORTED_UNKNOWN"), name),
                              pursuer.get());
        }
    }
    if (deleteShips) {
        // Works from the last ship and reads the count again each time, as RemoveShip shortens the
        // list.
        while (fleet->GetShipCount() > 0) {
            StarShip* ship = fleet->GetShip(fleet->GetShipCount() - 1);
            // A false result is normal for an idle ship. The warning is for a ship with an action
            // that the list lacks, which breaks the rule that the list holds every ship whose
            // action is not idle.
            if (!RemoveFromActionList(ship) && ship->m_Action != SHIP_ACTION_IDLE)
                LogWarningLevel(2, "Ship was doing %s, but it wasn't in the sim's action list.\n",
                                ActionName(ship->m_Action));
            ship->m_Action = SHIP_ACTION_IDLE;
            // The gate marks and the notification come before RemoveShip, so both still see the
            // ship in its fleet and under its id.
            UndoGateDeployment(ship);
            OnShipRemoved(ship, reason);
            std::unique_ptr<StarShip> owned = fleet->RemoveShip(ship);
            // The ship is destroyed at the end of this pass, so its id has to go now.
            m_IDMap.Remove(owned.get());
        }
    }
    auto it = std::find_if(m_Fleets.begin(), m_Fleets.end(),
                           [fleet](const std::unique_ptr<StarFleet>& f) { return f.get() == fleet; });
    std::unique_ptr<StarFleet> owned;
    if (it == m_Fleets.end()) {
        LogWarningLevel(2, "StrategySim: Can't delete %s (%i), not found in master list!\n",
                        fleet->m_Name.c_str(), static_cast<int32_t>(fleet->GetID()));
    } else {
        // Ownership moves to the local pointer before the erase. Erasing the entry directly would
        // destroy the fleet here, while the steps below still use it; this way it lives until the
        // function returns.
        owned = std::move(*it);
        m_Fleets.erase(it);
    }
    if (StarMapNode* at = fleet->GetLocation()) {
        if (auto* system = dynamic_cast<StarSystem*>(at))
            system->RemoveFleet(fleet);
        else if (auto* sector = dynamic_cast<TradeSector*>(at))
            sector->RemoveFleet(fleet);
    }
    // At this point the fleet is out of m_Fleets and out of its node's list, but its id still
    // finds it.
    OnFleetDeleted(fleet);
    RemoveNodeTransitFleet(fleet);
    // The players' events no longer point at the fleet.
    if (const auto fleetId = static_cast<int32_t>(fleet->GetID()); fleetId != 0)
        for (const auto& player : m_Players)
            player->m_Events.ClearLocation(fleetId);
    m_IDMap.Remove(fleet);
    // A fleet that was not ours is not destroyed here: its owner holds it.
}

// Null and fleets already listed are ignored, so each stands once, in the order of first entry.
// The list does not own its fleets; DeleteFleet takes a fleet out before it is destroyed.
void StrategySim::AddNodeTransitFleet(StarFleet* fleet)
{
    if (fleet &&
        std::find(m_NodeTransitFleets.begin(), m_NodeTransitFleets.end(), fleet) == m_NodeTransitFleets.end())
        m_NodeTransitFleets.push_back(fleet);
}

void StrategySim::RemoveNodeTransitFleet(StarFleet* fleet)
{
    std::erase(m_NodeTransitFleets, fleet);
}

void StrategySim::SetAIDifficulty(int32_t level)
{
    // The stored level starts at 3, outside the accepted 0 to 2, so the first valid level always
    // reaches SetDifficultyLevel. Repeating the current level does nothing.
    if (level < 0 || level >= 3 || level == m_AIDifficultyID)
        return;
    SetDifficultyLevel(m_Difficulty, level);
    m_AIDifficultyID = level;
}

void StrategySim::RemoveObject(TradeSector* sector)
{
    auto it = std::find_if(m_TradeSectors.begin(), m_TradeSectors.end(),
                           [sector](const std::unique_ptr<TradeSector>& s) { return s.get() == sector; });
    if (!sector || it == m_TradeSectors.end())
        return;
    // The erase below destroys the sector, so its id goes first.
    m_IDMap.Remove(sector);
    m_TradeSectors.erase(it);
}

void StrategySim::UpdateIDCounters()
{
    m_IDMap.RaiseCounters();
}

void StrategySim::GetFleetsAt(FleetGroup& out, const StarMapNode* node) const
{
    // Cleared before the null check, so a null node gives an empty group and not the previous
    // contents.
    out.Reset();
    if (!node)
        return;
    switch (node->GetNodeKind()) {
    case StarMapNode::KIND_STARSYSTEM:
        for (int32_t i = 0; i < node->GetFleetCount(); ++i)
            out.Add(dynamic_cast<StarFleet*>(node->GetFleetAt(i)));
        break;
    case StarMapNode::KIND_LOCATION:
        // A location that is no trade sector leaves the group empty.
        if (const auto* sector = dynamic_cast<const TradeSector*>(node))
            for (int32_t i = 0; i < sector->GetFleetCount(); ++i)
                out.Add(dynamic_cast<StarFleet*>(sector->GetFleet(i)));
        break;
    case StarMapNode::KIND_FLEET: {
        const auto* fleet = dynamic_cast<const StarFleet*>(node);
        // Here the whole fleet list is searched. The pointer comparison comes first, so the fleet
        // itself is included whatever IsAtSamePlace says about it.
        for (const auto& other : m_Fleets)
            if (other.get() == fleet || (fleet && fleet->IsAtSamePlace(other.get())))
                out.Add(other.get());
        break;
    }
    default:
        break;
    }
}

int32_t StrategySim::AllianceGroup::CountColonies() const
{
    // Null members add nothing: members with 3 and 5 colonies and one null entry give 8.
    int32_t count = 0;
    for (const StrategyPlayer* member : m_Members)
        if (member)
            count += static_cast<int32_t>(member->m_OwnedSystems.size());
    return count;
}

// Works in two passes: the first collects one member mask per alliance id, the second turns each
// mask into players.
void StrategySim::GetAlliances(std::vector<AllianceGroup>& out, bool includeAll,
                               std::span<const AllianceState> perPlayerAlliance) const
{
    out.clear();
    // The map's key order is what gives the ascending alliance ids in the result.
    std::map<int32_t, uint32_t> masks;
    for (const auto& player : m_Players) {
        const int32_t index = player->GetPlayerIndex();
        if (!includeAll && player->IsNPC())
            continue;
        // A player without an entry in the span is passed over, so a short span is allowed.
        if (index < 0 || static_cast<size_t>(index) >= perPlayerAlliance.size())
            continue;
        const AllianceState& state = perPlayerAlliance[static_cast<size_t>(index)];
        // An id of -1 means no alliance. The first player found with an id supplies the mask;
        // later players with the same id do not change it.
        if (state.m_AllianceId != -1 && masks.find(state.m_AllianceId) == masks.end())
            masks[state.m_AllianceId] = state.m_AllianceMask;
    }
    for (const auto& [id, mask] : masks) {
        AllianceGroup entry;
        entry.m_AllianceId = id;
        // Members come from the mask alone, over all players. includeAll decides only whose state
        // may bring in an alliance, so an NPC named in a mask is still listed.
        for (const auto& player : m_Players) {
            const int32_t index = player->GetPlayerIndex();
            // Bit i stands for player index i: a mask of 5 gives players 0 and 2. The limit of 32
            // keeps the shift defined for a 32-bit value.
            if (index >= 0 && index < 32 && (mask & (1u << index)))
                entry.m_Members.push_back(player.get());
        }
        out.push_back(std::move(entry));
    }
}

// The one place that ties a kind to its list. Any other kind gives null, which each caller tests
// for.
std::vector<StrategySim::ExclusionPair>* StrategySim::ExclusionList(int32_t kind)
{
    if (kind == EXCLUSION_NONAGGRESSION)
        return &m_NonAggressionExclusions;
    if (kind == EXCLUSION_ALLIANCE)
        return &m_AllianceExclusions;
    return nullptr;
}

const std::vector<StrategySim::ExclusionPair>* StrategySim::ExclusionList(int32_t kind) const
{
    // Reuses the mapping above; the result is const again, so callers of this form cannot change
    // the list.
    return const_cast<StrategySim*>(this)->ExclusionList(kind);
}

namespace {

StrategySim::ExclusionPair OrderedPair(uint32_t a, uint32_t b)
{
    // Puts the smaller id first, so (7, 3) and (3, 7) both become (3, 7) and one plain comparison
    // finds the pair whichever way it is asked for.
    return a < b ? StrategySim::ExclusionPair(a, b) : StrategySim::ExclusionPair(b, a);
}

} // namespace

void StrategySim::AddExclusion(uint32_t playerIdA, uint32_t playerIdB, int32_t kind)
{
    std::vector<ExclusionPair>* list = ExclusionList(kind);
    if (!list || playerIdA == 0 || playerIdB == 0)
        return;
    const ExclusionPair pair = OrderedPair(playerIdA, playerIdB);
    // A pair is stored once, so a single entry counts once in ExclusionCount however often it is
    // added.
    if (std::find(list->begin(), list->end(), pair) == list->end())
        list->push_back(pair);
}

bool StrategySim::HasExclusion(uint32_t playerIdA, uint32_t playerIdB, int32_t kind) const
{
    const std::vector<ExclusionPair>* list = ExclusionList(kind);
    return list && std::find(list->begin(), list->end(), OrderedPair(playerIdA, playerIdB)) != list->end();
}

void StrategySim::EraseExclusion(uint32_t playerIdA, uint32_t playerIdB, int32_t kind)
{
    if (std::vector<ExclusionPair>* list = ExclusionList(kind))
        std::erase(*list, OrderedPair(playerIdA, playerIdB));
}

void StrategySim::ClearExclusions(int32_t kind)
{
    if (std::vector<ExclusionPair>* list = ExclusionList(kind))
        list->clear();
}

int32_t StrategySim::ExclusionCount(int32_t kind) const
{
    const std::vector<ExclusionPair>* list = ExclusionList(kind);
    return list ? static_cast<int32_t>(list->size()) : 0;
}

StrategySim::ExclusionPair StrategySim::GetExclusion(int32_t index, int32_t kind) const
{
    const std::vector<ExclusionPair>* list = ExclusionList(kind);
    // AddExclusion refuses id 0, so (0, 0) cannot be mistaken for a pair it stored.
    if (!list || index < 0 || index >= static_cast<int32_t>(list->size()))
        return ExclusionPair(0, 0);
    return (*list)[static_cast<size_t>(index)];
}

float StrategySim::GetSpeciesSuitability(int32_t species) const
{
    if (species < 0 || species >= kSpeciesSuitabilityCount)
        return FLT_MAX;
    return m_SpeciesSuitability[species];
}

void StrategySim::SetSpeciesSuitability(int32_t species, float value)
{
    if (species >= 0 && species < kSpeciesSuitabilityCount)
        m_SpeciesSuitability[species] = value;
}

float StrategySim::GetSpeciesIdealSuitability(int32_t species) const
{
    const float value = GetSpeciesSuitability(species);
    // The exact comparison works because FLT_MAX is stored as a mark and not computed. An index
    // out of range gives the same mark and so also falls back to the base class.
    return value == FLT_MAX ? IStrategySim::GetSpeciesIdealSuitability(species) : value;
}

double StrategySim::GetIncomeFactor(const StrategyPlayer* player) const
{
    return static_cast<double>(GetIncomeModifier(player));
}

bool StrategySim::GetSpecialDriveValues(const StrategyPlayer* player, SpecialDriveRecord& out) const
{
    // Filled in a local first, so out keeps its old contents when the result is false.
    NodeDriveParams params;
    if (!params.FromTechs(player))
        return false;
    out = params;
    return true;
}

void StrategySim::UpdateDriveRecords()
{
    for (const auto& player : m_Players)
        player->UpdateDriveRecord();
}

float StrategySim::GetIncomeModifier(const StrategyPlayer* player) const
{
    // Without a player there is no difficulty rate to apply, so the game's own factor stands
    // alone. With a player, a factor of 1.5 and a rate of 0.8 give 1.2.
    if (!player)
        return m_IncMod;
    return m_IncMod * m_Difficulty.m_Factors.ForPlayer(player).m_Rate;
}

void StrategySim::RemoveCommMessage(StrategyPlayer* player, int32_t commId)
{
    if (!player)
        return;
    CommMessageList& messages = player->m_CommMessages;
    const int32_t index = messages.IndexOfId(commId);
    // An index at or past the count stands for an id the list lacks; nothing is removed and no
    // notification goes out.
    if (index >= messages.GetCount())
        return;
    messages.RemoveAt(index);
    // Raised after the removal, so it carries the comm id and not the message, which is no longer
    // in the list.
    OnCommMessageRemoved(player, commId);
}

void StrategySim::RemoveCommMessageById(uint32_t playerId, int32_t commId)
{
    if (StrategyPlayer* player = FindPlayer(playerId))
        RemoveCommMessage(player, commId);
}
