/*
 * Keeps the server's state of one star system: its special fleets, its owner, its plagues and what
 * each player knows about it. Knowledge sits in tables keyed by player index, whose entries also
 * hold the player's network id, and the Share methods pass it from one player to another when the
 * giver's is better. OnOwnerChanged brings the dependent state in line after the system has
 * changed hands. Save and Load go through the same Fields walk, which writes object references as
 * ids and resolves them again on loading. WriteSyncLog logs the simulation values and adds them up
 * to a checksum.
 */
#include "game/strategy/galaxy/ServerSystem.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/net/SyncLog.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/SystemTunables.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>

using lockstep::Bits;

namespace {

// Bounds of the lists of a saved system. A player index is a bit of a 32-bit
// mask, so no per-player list is longer than 32 entries.
constexpr int32_t kMaxPlayerEntries = 32;
constexpr int32_t kMaxBuildOrders = 100000;
constexpr int32_t kMaxFleetsPresent = 100000;
// Older games kept a plague list of their own; it is skipped.
constexpr int32_t kMaxOlderPlagues = 64;
// Players whose recent-battle counters the saved word holds.
constexpr int32_t kRecentBattlePlayers = 14;

const char* const kAdvancedSensorsTech = "CCC_AdvSens";
const char* const kAIVirusTech = "CCC_AIVrus";
const char* const kAISlavingTech = "CCC_AISlv";

// An id of 0 stands for no object, in the stream, in the sync log and as the owner of an unowned
// system.
uint32_t IdOf(const NetworkObject* object)
{
    return object ? object->GetID() : 0u;
}

int32_t IntIdOf(const NetworkObject* object)
{
    return static_cast<int32_t>(IdOf(object));
}

// The cast also gives null when the id belongs to an object that is not a player.
StrategyPlayer* ResolvePlayer(const NetworkIDMap* ids, int32_t id)
{
    return dynamic_cast<StrategyPlayer*>(LookupNetworkObjectByID(ids, static_cast<uint32_t>(id)));
}

StarFleet* ResolveFleet(const NetworkIDMap* ids, int32_t id)
{
    // ResolveMapNode takes the map by reference, so a null map has to be turned away before the
    // call.
    if (!ids)
        return nullptr;
    return dynamic_cast<StarFleet*>(ResolveMapNode(*ids, static_cast<uint32_t>(id), StarMapNode::KIND_FLEET));
}

const char* PlayerName(const StrategyPlayer* player)
{
    return player ? player->m_Name.c_str() : "";
}

// The value is logged by its bits, so two floats that would look alike when rounded to a few
// decimals still differ in the log.
uint32_t LogFloat(float value, const char* label)
{
    return SyncLog::LogPointer(Bits(value), label);
}

uint32_t LogInt(int32_t value, const char* label)
{
    return static_cast<uint32_t>(SyncLog::LogInt(value, label));
}

uint32_t LogBool(bool value, const char* label)
{
    return SyncLog::LogBool(value, label) ? 1u : 0u;
}

} // namespace

// The game's own map comes first. The shared strategy map serves a system without a game, or one
// whose game has no map yet.
const NetworkIDMap* ServerSystem::GetIDMap() const
{
    if (m_pGame)
        if (const NetworkIDMap* ids = m_pGame->GetNetworkIDMap())
            return ids;
    return GetStrategyIDMap();
}

// The knowledge entries hold their turns at 16 bits. Without a game the turn is 0.
int16_t ServerSystem::CurrentTurn16() const
{
    return static_cast<int16_t>(m_pGame ? m_pGame->GetCurrentTurn() : 0);
}

// Fleets

void ServerSystem::OnFleetRemoved(StarFleet* fleet)
{
    if (!fleet)
        return;
    // The default flag goes together with the reference, so a fleet that leaves is not still
    // marked as the default of a system it is no longer in.
    if (fleet == m_pDefaultFleet) {
        fleet->SetFlags(StarFleet::FLAG_DEFAULT, false);
        m_pDefaultFleet = nullptr;
    }
    if (fleet == m_pDefenceFleet)
        m_pDefenceFleet = nullptr;
    // One station fleet may be kept for each owner, so the fleet is looked for in the whole list.
    // The others keep their order, which decides the order of saving and logging.
    m_StationFleets.erase(std::remove(m_StationFleets.begin(), m_StationFleets.end(), fleet),
                          m_StationFleets.end());
}

// Makes a fleet at this system's position under a fresh object id. It does not enter the fleet in
// the system: each caller does that with AddFleet and then keeps its own reference. Null comes
// back without a game or when the game makes no fleet, and the warning then names the calling
// method.
StarFleet* ServerSystem::MakeFleet(StrategyPlayer* owner, const char* name, const char* caller)
{
    StarFleet* fleet =
        m_pGame ? m_pGame->CreateFleet(m_pGame->NextObjectID(), owner, m_Position, name) : nullptr;
    if (!fleet)
        LogWarning("ServerSystem::%s: no fleet could be made for %s at %s.\n", caller, PlayerName(owner),
                   m_Name.c_str());
    return fleet;
}

// Puts a ship into the owner's default fleet, which is made on first need. The ship is moved only
// once a fleet is there, so after a return of false the caller still owns it.
bool ServerSystem::AddToDefaultFleet(std::unique_ptr<StarShip>& ship)
{
    if (!ship)
        return false;
    if (!m_pDefaultFleet) {
        // The fleet is made for the system's owner, not the ship's. OnOwnerChanged empties
        // m_pDefaultFleet, so the first ship under a new owner starts a new fleet.
        StarFleet* fleet = MakeFleet(m_pOwner, nullptr, "AddToDefaultFleet");
        if (!fleet)
            return false;
        fleet->SetFlags(StarFleet::FLAG_DEFAULT, true);
        AddFleet(fleet);
        m_pDefaultFleet = fleet;
    }
    m_pDefaultFleet->AddShip(std::move(ship));
    return true;
}

// Puts a ship into the station fleet of its own owner, who need not own the system. As with the
// default fleet, the ship stays with the caller when false comes back.
bool ServerSystem::AddDeployedShip(std::unique_ptr<StarShip>& ship)
{
    if (!ship)
        return false;
    StrategyPlayer* owner = ship->m_pOwner;
    StarFleet* station = nullptr;
    // The first fleet of this owner is taken. As a new one is made only when the search finds
    // none, deploying ships gives each owner a single station fleet.
    for (StarFleet* fleet : m_StationFleets)
        if (fleet && fleet->m_pOwner == owner) {
            station = fleet;
            break;
        }
    if (!station) {
        station = MakeFleet(owner, g_strFleetNameGates, "AddDeployedShip");
        if (!station)
            return false;
        station->m_bPermanent = true;
        AddFleet(station);
        m_StationFleets.push_back(station);
    }
    station->AddShip(std::move(ship));
    return true;
}

// Puts a ship into the system's one defence fleet. The first ship decides the fleet's owner; later
// ships join without a comparison of owners.
bool ServerSystem::AddToDefenceFleet(std::unique_ptr<StarShip>& ship)
{
    if (!ship)
        return false;
    if (!m_pDefenceFleet) {
        StarFleet* fleet = MakeFleet(ship->m_pOwner, g_strFleetNameDefences, "AddToDefenceFleet");
        if (!fleet)
            return false;
        fleet->m_bPermanent = true;
        AddFleet(fleet);
        m_pDefenceFleet = fleet;
    }
    m_pDefenceFleet->AddShip(std::move(ship));
    return true;
}

// Owner change

void ServerSystem::EnsureHomeSystem(StrategyPlayer* player)
{
    // A player who already has a home keeps it. Otherwise the first system in the player's list
    // becomes the home, which need not be this one; a player without systems stays without a home.
    if (!player || player->m_pHomeSystem || player->m_OwnedSystems.empty())
        return;
    player->m_pHomeSystem = dynamic_cast<IStarSystem*>(player->m_OwnedSystems.front());
}

// Adjusts the system after a change of owner; either side may be null. m_pOwner must already be
// the new owner at the call: SetVisibleOwner below refuses an entry that names its own player as
// owner while m_pOwner says otherwise. The players' lists of owned systems should be up to date as
// well, since EnsureHomeSystem picks from them.
void ServerSystem::OnOwnerChanged(StrategyPlayer* oldOwner, StrategyPlayer* newOwner)
{
    const int32_t turn = m_pGame ? m_pGame->GetCurrentTurn() : 0;
    // A call with the same player on both sides skips this block and keeps the slaves, but the
    // views, capacity, output rates and default fleet are still handled below.
    if (oldOwner != newOwner) {
        m_BonusTurnCount = 0;
        if (newOwner) {
            m_TurnAcquired = turn;
            // -1 means never owned so far, so the first turn is written once. A system taken on
            // turn 12, lost, and taken again on turn 40 has 12 here and 40 in m_TurnAcquired.
            if (m_TurnFirstAcquired == -1)
                m_TurnFirstAcquired = turn;
        }
        // Trade routes go on every real change, also when the system is left without an owner.
        if (TradeSectorList* trade = m_pGame ? m_pGame->GetTradeSectorList() : nullptr)
            trade->RemoveRoutesOfSystem(this);
    }

    // The loser learns at once who holds the system now, with 0 for nobody. Without this entry the
    // old one would go on naming the loser as owner.
    if (oldOwner) {
        VisibleOwnerEntry seen;
        seen.m_TurnSeen = static_cast<int16_t>(turn);
        seen.m_OwnerID = IdOf(newOwner);
        SetVisibleOwner(oldOwner, seen);
        EnsureHomeSystem(oldOwner);
    }
    if (newOwner) {
        VisibleOwnerEntry seen;
        seen.m_TurnSeen = static_cast<int16_t>(turn);
        seen.m_OwnerID = IdOf(newOwner);
        SetVisibleOwner(newOwner, seen);
        // The mark is only ever set here: it stays when the system later passes to an owner
        // without these techs.
        if (!m_ProhibitiveForRebelAI && !newOwner->m_bRebelAI &&
            (newOwner->HasResearched(kAIVirusTech) || newOwner->HasResearched(kAISlavingTech)))
            m_ProhibitiveForRebelAI = true;
        EnsureHomeSystem(newOwner);
    }

    // Slaves are not handed over to a new owner. The capacity is set afresh in any case, because
    // it depends on the species of the owner.
    if (oldOwner != newOwner)
        m_Slaves.ClearCounts();
    // Without an owner, or with a species that lacks these traits, the hold takes nobody. A
    // negative tunable stands for no limit.
    int32_t capacity = 0;
    if (newOwner && SpeciesInfo::Get(newOwner->m_Species).HasTraits2())
        capacity = g_SlavesMaxPerSystem < 0 ? PrisonerHold::kUnlimited : g_SlavesMaxPerSystem;
    m_Slaves.SetCapacity(capacity);

    m_OutputRates.Reset();
    // The fleet keeps its default flag: its ships stay where they are.
    m_pDefaultFleet = nullptr;
    m_NumTurnsOverHarvesting = 0;

    // Defences of another player are deleted when a new owner moves in; a system that is merely
    // left without an owner keeps them.
    if (newOwner && m_pDefenceFleet && m_pDefenceFleet->m_pOwner != newOwner) {
        StarFleet* defences = m_pDefenceFleet;
        // The reference is emptied before the deletion, so nothing that runs during DeleteFleet
        // can reach the dying fleet through it.
        m_pDefenceFleet = nullptr;
        if (m_pGame)
            m_pGame->DeleteFleet(defences, true, 0);
    }
}

// Visible owners and known encounters

bool ServerSystem::SeesItselfAsFalseOwner(const StrategyPlayer* player, uint32_t ownerID) const
{
    // True only for a player's wrong belief about itself. A wrong belief about somebody else is
    // allowed, since knowledge may be out of date. A player without a valid id never matches.
    return player && player->GetID() != INVALID_NETWORK_ID && ownerID == player->GetID() &&
           m_pOwner != player;
}

ServerSystem::PlayerEntry<ServerSystem::VisibleOwnerEntry>*
ServerSystem::FindVisibleOwnerEntry(int32_t playerIndex)
{
    for (auto& [index, entry] : m_VisibleOwners)
        if (index == playerIndex)
            return &entry;
    return nullptr;
}

const ServerSystem::PlayerEntry<ServerSystem::VisibleOwnerEntry>*
ServerSystem::FindVisibleOwnerEntry(int32_t playerIndex) const
{
    for (const auto& [index, entry] : m_VisibleOwners)
        if (index == playerIndex)
            return &entry;
    return nullptr;
}

// Finds the entry of a player or makes an empty one. The table stays sorted by player index with
// one entry per index: with entries for 1 and 4, a call for 3 stops at 4 and inserts before it.
ServerSystem::PlayerEntry<ServerSystem::VisibleOwnerEntry>&
ServerSystem::VisibleOwnerEntryOf(int32_t playerIndex)
{
    auto at = m_VisibleOwners.begin();
    while (at != m_VisibleOwners.end() && at->first < playerIndex)
        ++at;
    if (at == m_VisibleOwners.end() || at->first != playerIndex)
        at = m_VisibleOwners.insert(at, {playerIndex, PlayerEntry<VisibleOwnerEntry>()});
    return at->second;
}

// Gives the stored entry, or null when the player knows nothing. An entry that was true when
// stored can turn false once the system is lost; it is then hidden from the caller here but not
// removed from the table.
const ServerSystem::VisibleOwnerEntry* ServerSystem::VisibleOwner(const StrategyPlayer* player) const
{
    if (!player)
        return nullptr;
    const PlayerEntry<VisibleOwnerEntry>* found = FindVisibleOwnerEntry(player->GetPlayerIndex());
    if (!found)
        return nullptr;
    if (SeesItselfAsFalseOwner(player, found->m_Value.m_OwnerID)) {
        LogWarningLevel(2, "VisibleOwner: %s sees their self as owner of %s, but they are not.\n",
                        PlayerName(player), m_Name.c_str());
        return nullptr;
    }
    return &found->m_Value;
}

// 0 has two meanings here: the player knows nothing of the system, or knows it to be unowned.
// VisibleOwner tells them apart, with null for the first.
uint32_t ServerSystem::GetVisibleOwner(const StrategyPlayer* player) const
{
    const VisibleOwnerEntry* entry = VisibleOwner(player);
    return entry ? entry->m_OwnerID : 0u;
}

// Stores an entry unless it would make the player a false owner; false means that nothing was
// stored.
bool ServerSystem::SetVisibleOwner(const StrategyPlayer* player, const VisibleOwnerEntry& entry)
{
    if (!player)
        return false;
    if (SeesItselfAsFalseOwner(player, entry.m_OwnerID)) {
        LogWarningLevel(2, "VisibleOwner: %s sees their self as owner of %s, but they are not.\n",
                        PlayerName(player), m_Name.c_str());
        return false;
    }
    PlayerEntry<VisibleOwnerEntry>& stored = VisibleOwnerEntryOf(player->GetPlayerIndex());
    stored.m_PlayerID = player->GetID();
    stored.m_Value = entry;
    // m_TurnSeen stays as given while the update turn is always now. News from turn 5 that is
    // passed on in turn 9 is kept with 5 and 9, so it cannot pass for a fresh sighting later.
    stored.m_Value.m_UpdateTurn = CurrentTurn16();
    return true;
}

// Records a sighting made this turn, as opposed to news handed on with an older turn.
bool ServerSystem::RecordVisibleOwner(const StrategyPlayer* player, uint32_t ownerID)
{
    VisibleOwnerEntry entry;
    entry.m_TurnSeen = CurrentTurn16();
    entry.m_OwnerID = ownerID;
    return SetVisibleOwner(player, entry);
}

void ServerSystem::UpdateVisibleOwner(const StrategyPlayer* player)
{
    if (player)
        UpdateVisibleOwner(player, HasAdvancedSensors(player));
}

bool ServerSystem::HasAdvancedSensors(const StrategyPlayer* player)
{
    return player && player->HasResearched(kAdvancedSensorsTech);
}

// Takes the answer about the tech from the caller, who can thus ask HasAdvancedSensors once for
// many systems.
void ServerSystem::UpdateVisibleOwner(const StrategyPlayer* player, bool advancedSensors)
{
    if (!player)
        return;
    // Sensor coverage alone is not enough: it counts only with the advanced tech. When neither
    // condition holds, the older entry stays as it is.
    if (IsAware(player) || (advancedSensors && GetSensorLevelA(player->GetPlayerIndex()) > 0))
        RecordVisibleOwner(player, IdOf(m_pOwner));
}

// -1 stands for no player or no entry.
int32_t ServerSystem::GetKnownEncounter(const StrategyPlayer* player) const
{
    if (!player)
        return -1;
    auto found = m_KnownEncounters.find(player->GetPlayerIndex());
    return found == m_KnownEncounters.end() ? -1 : found->second.m_Value.m_EncounterID;
}

const ServerSystem::KnownEncounterEntry* ServerSystem::FindKnownEncounter(const StrategyPlayer* player) const
{
    if (!player)
        return nullptr;
    auto found = m_KnownEncounters.find(player->GetPlayerIndex());
    return found == m_KnownEncounters.end() ? nullptr : &found->second.m_Value;
}

void ServerSystem::SetKnownEncounter(const StrategyPlayer* player, int32_t encounterID)
{
    if (!player)
        return;
    // The index operator makes the entry when the player has none. Both turns are set to now,
    // because this is a direct sighting; ShareKnownEncounter keeps the giver's m_TurnSeen instead.
    PlayerEntry<KnownEncounterEntry>& stored = m_KnownEncounters[player->GetPlayerIndex()];
    stored.m_PlayerID = player->GetID();
    stored.m_Value.m_UpdateTurn = CurrentTurn16();
    stored.m_Value.m_TurnSeen = CurrentTurn16();
    stored.m_Value.m_EncounterID = encounterID;
}

// Player views

const SystemPlayerView* ServerSystem::FindPlayerView(const StrategyPlayer* player) const
{
    if (!player)
        return nullptr;
    auto found = m_PlayerViews.find(player->GetPlayerIndex());
    return found == m_PlayerViews.end() ? nullptr : &found->second.m_Value;
}

// Fills out with the live state for a player who is aware of the system, and with the stored view
// for one who is not. When there is neither, out is left untouched, so the caller should pass in
// an initialised view.
void ServerSystem::GetPlayerView(const StrategyPlayer* player, SystemPlayerView& out) const
{
    if (player && IsAware(player)) {
        FillPlayerView(out);
        return;
    }
    if (const SystemPlayerView* stored = FindPlayerView(player)) {
        out = *stored;
        return;
    }
    LogWarningLevel(2, "GetPlayerView() called for system %s, player %s, but player view not found.\n",
                    m_Name.c_str(), PlayerName(player));
}

// Stores a copy of the view for the player; a null view removes the stored one.
void ServerSystem::SetPlayerView(const StrategyPlayer* player, const SystemPlayerView* view)
{
    if (!player)
        return;
    if (!view) {
        m_PlayerViews.erase(player->GetPlayerIndex());
        return;
    }
    PlayerEntry<SystemPlayerView>& stored = m_PlayerViews[player->GetPlayerIndex()];
    stored.m_PlayerID = player->GetID();
    SystemPlayerView& target = stored.m_Value;
    // The fields are copied one by one because the view's m_Prev fields are not to be overwritten:
    // they keep what the player's entry already holds.
    target.m_ViewTurn = view->m_ViewTurn;
    target.m_Population = view->m_Population;
    target.m_Infrastructure = view->m_Infrastructure;
    target.m_Suitability = view->m_Suitability;
    target.m_Resources = view->m_Resources;
    target.m_AsteroidResources = view->m_AsteroidResources;
    target.m_ProhibitiveForRebelAI = view->m_ProhibitiveForRebelAI;
    target.m_PopulationBonus = view->m_PopulationBonus;
    target.m_InfrastructureBonus = view->m_InfrastructureBonus;
    // The stamp is the turn of storing, while m_ViewTurn is the turn the contents date from. For a
    // shared view the two can differ.
    target.m_TurnStamp = m_pGame ? m_pGame->GetCurrentTurn() : 0;
}

void ServerSystem::FillOwnerView(const StrategyPlayer* player, SystemOwnerView& out) const
{
    out.m_RepairCapacityMax = m_RepairCapacityMax;
    out.m_RepairCapacity = m_RepairCapacity;
    out.m_OutputModifier = m_OutputModifier;
    // The list is emptied first, so a view that is used again does not keep the orders of an
    // earlier system.
    out.m_Builds.clear();
    out.m_Builds.reserve(m_BuildQueue.size());
    for (const BuildOrder& order : m_BuildQueue) {
        SystemOwnerView::BuildEntry entry;
        // The saved design id is used rather than the design pointer, so an order whose design
        // could not be resolved still shows its id.
        entry.m_DesignID = static_cast<int32_t>(order.m_DesignID);
        entry.m_InitialConCost = order.m_InitialConCost;
        entry.m_InitialSavCost = order.m_InitialSavCost;
        entry.m_RemainingConCost = order.m_RemainingConCost;
        entry.m_OrderID = order.m_OrderID;
        out.m_Builds.push_back(entry);
    }
    out.m_PlagueTypes = m_PlagueTypes;
    out.m_bHomeSystem = player && player->m_pHomeSystem == this;
    out.m_Slaves.CopyFrom(m_Slaves);
}

// Sharing

bool ServerSystem::HasRecentBattleBit(const StrategyPlayer* player) const
{
    return player && (m_RecentBattleBits & PlayerMaskBit(player->GetPlayerIndex())) != 0;
}

void ServerSystem::SetRecentBattleBit(const StrategyPlayer* player, bool on)
{
    if (!player)
        return;
    const uint32_t bit = PlayerMaskBit(player->GetPlayerIndex());
    m_RecentBattleBits = on ? (m_RecentBattleBits | bit) : (m_RecentBattleBits & ~bit);
}

// Passes on the battle bit and the battle counter, each by itself. Both only ever rise: a giver
// with 3 lifts a receiver with 1 to 3, and the other way round nothing happens. True means that
// the receiver learned something.
bool ServerSystem::ShareRecentBattle(const StrategyPlayer* from, const StrategyPlayer* to)
{
    if (!from || !to || from == to)
        return false;
    bool changed = false;
    if (HasRecentBattleBit(from) && !HasRecentBattleBit(to)) {
        SetRecentBattleBit(to, true);
        changed = true;
    }
    const uint32_t given = GetRecentBattle(from);
    if (given > GetRecentBattle(to)) {
        SetRecentBattle(to->GetPlayerIndex(), static_cast<int32_t>(given));
        changed = true;
    }
    return changed;
}

// Passes the giver's knowledge of the owner on and returns true when the receiver's entry changed.
// It starts from VisibleOwner, so a giver with a false belief about its own ownership has nothing
// to give.
bool ServerSystem::ShareVisibleOwner(const StrategyPlayer* from, const StrategyPlayer* to)
{
    if (!from || !to || from == to)
        return false;
    const VisibleOwnerEntry* given = VisibleOwner(from);
    if (!given)
        return false;
    const uint32_t giverID = from->GetID();
    const PlayerEntry<VisibleOwnerEntry>* found = FindVisibleOwnerEntry(to->GetPlayerIndex());
    const VisibleOwnerEntry* held = found ? &found->m_Value : nullptr;
    // Take giver 7 with news from turn 10 and a receiver with an entry from turn 12. If neither
    // names 7 as owner, the receiver keeps its own. If either does, the giver's entry replaces it,
    // although the turn seen then goes back from 12 to 10.
    if (held && held->m_TurnSeen >= given->m_TurnSeen) {
        // The receiver's news is as fresh: only the giver's word on its own
        // systems, gained or lost, overrides it.
        const bool giverOwns = given->m_OwnerID == giverID;
        const bool receiverThinksGiverOwns = held->m_OwnerID == giverID;
        if (!giverOwns && !receiverThinksGiverOwns)
            return false;
    }
    // Worked out before the store, which overwrites the entry held points to. Giving the same news
    // again thus returns false.
    const bool same = held && held->m_TurnSeen == given->m_TurnSeen && held->m_OwnerID == given->m_OwnerID;
    // The copy keeps the source independent of the table, into which SetVisibleOwner may insert
    // the receiver's entry.
    const VisibleOwnerEntry copy = *given;
    return SetVisibleOwner(to, copy) && !same;
}

bool ServerSystem::ShareKnownEncounter(const StrategyPlayer* from, const StrategyPlayer* to)
{
    if (!from || !to || from == to)
        return false;
    auto given = m_KnownEncounters.find(from->GetPlayerIndex());
    if (given == m_KnownEncounters.end())
        return false;
    auto held = m_KnownEncounters.find(to->GetPlayerIndex());
    // Only a strictly later sighting is passed on. On the same turn the receiver keeps its own
    // entry, even when the two name different encounters.
    if (held != m_KnownEncounters.end() &&
        held->second.m_Value.m_TurnSeen >= given->second.m_Value.m_TurnSeen)
        return false;
    const KnownEncounterEntry copy = given->second.m_Value;
    const bool same = held != m_KnownEncounters.end() && held->second.m_Value.m_TurnSeen == copy.m_TurnSeen &&
                      held->second.m_Value.m_EncounterID == copy.m_EncounterID;
    PlayerEntry<KnownEncounterEntry>& stored = m_KnownEncounters[to->GetPlayerIndex()];
    stored.m_PlayerID = to->GetID();
    stored.m_Value = copy;
    stored.m_Value.m_UpdateTurn = CurrentTurn16();
    return !same;
}

bool ServerSystem::ShareExploredView(const StrategyPlayer* from, StrategyPlayer* to)
{
    if (!from || !to || from == to)
        return false;
    // A receiver who is aware of the system gets the live state from GetPlayerView, so a stored
    // view would add nothing.
    if (!HasExplored(from) || IsAware(to))
        return false;
    SystemPlayerView given;
    GetPlayerView(from, given);
    const SystemPlayerView* held = FindPlayerView(to);
    const int32_t heldTurn = held ? held->m_ViewTurn : 0;
    // The comparison of turns counts only for a receiver who has explored the system. One who has
    // not takes the view whatever its age, and becomes an explorer with it.
    if (HasExplored(to) && heldTurn >= given.m_ViewTurn)
        return false;
    SetExplored(to, true);
    if (m_pGame)
        m_pGame->RevealNodePaths(this, to);
    SetPlayerView(to, &given);
    return true;
}

// Plagues

SystemPlague* ServerSystem::GetPlague(int32_t index) const
{
    return index >= 0 && index < GetPlagueCount() ? m_Plagues[static_cast<size_t>(index)].get() : nullptr;
}

// Gives the first plague of this type, or null. Loading relies on it to keep one plague per type.
SystemPlague* ServerSystem::FindPlague(int32_t type) const
{
    for (const auto& plague : m_Plagues)
        if (plague && plague->GetType() == type)
            return plague.get();
    return nullptr;
}

// Rebuilds the type mask from the list, so it must run after the list changes. Plagues of types 0
// and 3 give 1 + 8 = 9. Types outside 0 to 31 are left out, as a shift by them is undefined for a
// 32-bit value.
void ServerSystem::UpdatePlagueTypes()
{
    m_PlagueTypes = 0;
    for (const auto& plague : m_Plagues)
        if (plague && plague->GetType() >= 0 && plague->GetType() < 32)
            m_PlagueTypes |= 1u << plague->GetType();
}

// Stream

namespace {

// An entry of a saved list comes whole: a field missing from it fails the
// stream.
template <class F> void EndIfCut(F& f, bool whole, const std::string& systemName, const char* list)
{
    // Does its work on loading alone, so the field walks can call it in both directions. The
    // failed mark stays with the stream, where f.Ok() finds it.
    f.LoadOnly([&](IDataStream& stream) {
        if (whole)
            return;
        LogWarning("ServerSystem::Load: %s ends inside its %s.\n", systemName.c_str(), list);
        stream.MarkFailed();
    });
}

// A player view as older games wrote it: its fields inline, without a child
// object of its own.
template <class L> void InlineViewFields(L legacy, SystemPlayerView& view)
{
    // m_TurnStamp is not among the fields; KnowledgeFields sets it when the view is stored.
    legacy.Int("VTrn", view.m_ViewTurn);
    legacy.Int("Pop", view.m_Population);
    legacy.Float("Infra", view.m_Infrastructure);
    legacy.Float("Suit", view.m_Suitability);
    legacy.Int("Res", view.m_Resources);
    legacy.Int("ARes", view.m_AsteroidResources);
    legacy.Bool("NoRebAI", view.m_ProhibitiveForRebelAI);
    legacy.Int("pbon", view.m_PopulationBonus);
    legacy.Float("ibon", view.m_InfrastructureBonus);
    legacy.Int("PvPop", view.m_PrevPopulation);
    legacy.Float("PvInfra", view.m_PrevInfrastructure);
    legacy.Float("PvSuit", view.m_PrevSuitability);
    legacy.Int("PvRes", view.m_PrevResources);
    legacy.Int("PvARes", view.m_PrevAsteroidResources);
    legacy.Bool("PvNoRebAI", view.m_PrevProhibitiveForRebelAI);
}

} // namespace

// The base class part goes first, and Load has to read in the same order.
void ServerSystem::Save(IDataStream& stream)
{
    StarMapNode::Save(stream);
    WriteFields(stream, *this);
}

void ServerSystem::Load(IDataStream& stream)
{
    StarMapNode::Load(stream);
    // The reader's log lines name the system.
    const std::string who = "ServerSystem::Load: " + m_Name;
    // The name who must live until ReadFields returns, because only a pointer to its text is
    // passed.
    ReadFields(stream, *this, {who.c_str(), false});
}

// One walk serves both saving and loading, so the order and labels of the calls are the saved
// format. Optional fields may be missing from a stream, and Legacy ones belong to older games.
// LoadOnly steps run at their place in the walk, so a step that depends on a field must stay
// behind it.
template <class F> void ServerSystem::Fields(F& f)
{
    f.Float("R", m_Colour.m_Red);
    f.Float("G", m_Colour.m_Green);
    f.Float("B", m_Colour.m_Blue);
    f.Float("A", m_Colour.m_Alpha);
    // The loaded index is taken only once it is checked, at the end.
    int32_t index = m_Index;
    f.Int("Idx", index);
    f.Int("Size", m_Size);
    float olderSuitability = 0.0f; // older games' figure, dropped
    f.Legacy().Float("ISuit", olderSuitability);

    f.Float("Suit", m_Suitability);
    f.Int("Res", m_Resources);
    f.Int("ARes", m_AsteroidResources);
    f.Optional().Bool("NoRebAI", m_ProhibitiveForRebelAI);
    f.Int("TRes", m_TempResources);
    f.Int("Income", m_Income);
    f.Int("Pop", m_Population);
    f.Float("Infra", m_Infrastructure);
    f.Int("PvPop", m_PrevPopulation);
    f.Float("PvInfra", m_PrevInfrastructure);
    f.Float("PvSuit", m_PrevSuitability);
    f.Int("PvRes", m_PrevResources);
    f.Int("PvARes", m_PrevAsteroidResources);
    f.Optional().Bool("PvNoRebAI", m_PrevProhibitiveForRebelAI);
    f.Object("Rts", m_OutputRates);

    f.Bool("Abdn", m_bAbandoned);
    f.Bool("Dstyd", m_bDestroyed);
    f.Int("TnsOH", m_NumTurnsOverHarvesting);
    f.Bool("HPop", m_bGrowthHalted);
    f.Optional().Float("OutMod", m_OutputModifier);
    f.Optional().Float("RepCur", m_RepairCapacity);
    f.Optional().Float("RepMax", m_RepairCapacityMax);
    f.Optional().Int("ntdev", m_BonusTurnCount);
    f.Optional().Int("pbon", m_PopulationBonus);
    f.Optional().Float("ibon", m_InfrastructureBonus);
    BuildQueueFields(f);

    f.String("Name", m_Name);
    f.Int("VFlags", m_PlayerHasVisited);
    f.Int("EFlags", m_PlayerHasExplored);
    f.Int("AFlags", m_PlayerHasAnything);
    f.Int("FFlags", m_PlayerHasFleet);
    f.Int("GFlags", m_PlayerHasGate);
    f.Int("Bats", m_RecentBattles);
    f.Optional().Int("MnRFlags", m_PlayerHasMinedRecently);
    f.Optional().Int("RfRFlags", m_PlayerHasRefinedRecently);
    f.Optional().Int("ClkFlags", m_PlayerHasCloakedShips);
    f.Int("EggScio", m_EasterEggID);
    f.Optional().Int("EncFl", m_EncounterFlags);
    f.Int("TerrFl", m_TerrainFlags);
    f.Optional().Int("TAcq", m_TurnAcquired);
    f.Optional().Int("TFAcq", m_TurnFirstAcquired);
    f.Int("TDst", m_TurnDestroyed);
    f.Optional().Object("Slvs", m_Slaves);
    // The recent-battle bits follow from the counters in "Bats".
    f.LoadOnly([this] {
        // Cleared first, so that bits from before the load do not survive.
        m_RecentBattleBits = 0;
        for (int32_t player = 0; player < kRecentBattlePlayers; ++player)
            if (GetRecentBattle(player) > 0)
                m_RecentBattleBits |= PlayerMaskBit(player);
    });

    // References travel as network ids; an id that names nothing leaves the
    // reference empty.
    int32_t ownerID = IntIdOf(m_pOwner);
    // Int tells whether the field was there. When it is missing, the owner stays as it was instead
    // of being looked up from a number that was never read.
    if (f.Int("PID", ownerID))
        f.LoadOnly([&] { m_pOwner = ResolvePlayer(GetIDMap(), ownerID); });
    int32_t defaultFleetID = IntIdOf(m_pDefaultFleet);
    if (f.Int("DefF", defaultFleetID))
        f.LoadOnly([&] {
            m_pDefaultFleet = ResolveFleet(GetIDMap(), defaultFleetID);
            // The flag is set again here so that the fleet agrees with the reference, as it does
            // after AddToDefaultFleet.
            if (m_pDefaultFleet)
                m_pDefaultFleet->SetFlags(StarFleet::FLAG_DEFAULT, true);
        });
    int32_t defenceFleetID = IntIdOf(m_pDefenceFleet);
    if (f.Int("DefSF", defenceFleetID))
        f.LoadOnly([&] { m_pDefenceFleet = ResolveFleet(GetIDMap(), defenceFleetID); });

    PlagueFields(f);
    // The fleets are found by id, so they must be in the id map by the time this system loads.
    FleetListFields(f, "NumFlts", "Flt", kMaxFleetsPresent, m_Fleets);
    FleetListFields(f, "NumGFs", "GF", kMaxPlayerEntries, m_StationFleets);
    // This has to come after "PID": the visible owners are stored through SetVisibleOwner, which
    // checks them against m_pOwner. With the owner not yet resolved, the entry in which the owner
    // sees itself as owner would be refused.
    KnowledgeFields(f);

    // Older games kept their slaves under a flag of their own; they are passed over.
    bool olderSlaves = false;
    if (f.Legacy().Bool("bSlv", olderSlaves) && olderSlaves)
        f.Legacy().Skip("Slv");

    // A wrong index fails the whole stream and leaves m_Index unchanged. The other fields have
    // been taken over by then, so a failed load does not restore the earlier state.
    f.LoadOnly([&](IDataStream& stream) {
        if (!CheckLoadedIndex(index)) {
            stream.MarkFailed();
            return;
        }
        m_Index = index;
    });
}

// Checks a loaded index against the game's table of systems. A system listed at place 4 must say
// 4. One not listed yet, beside a table of 10, may say 0 to 9. With no game or an empty table, -1
// and anything above it pass.
bool ServerSystem::CheckLoadedIndex(int32_t index) const
{
    int32_t place = -1;
    int32_t count = 0;
    if (m_pGame) {
        count = m_pGame->GetSystemCount();
        for (int32_t i = 0; i < count; ++i)
            if (m_pGame->GetSystemAt(i) == static_cast<const IStarSystem*>(this)) {
                place = i;
                break;
            }
    }
    // Other tables are keyed by the index: it must be the system's own place,
    // or at least a place of the table while the system is not listed yet.
    bool valid = place >= 0 ? index == place : count > 0 ? index >= 0 && index < count : index >= -1;
    if (!valid)
        LogWarning("ServerSystem::Load: %s claims index %d, but stands at %d of %d systems.\n",
                   m_Name.c_str(), index, place, count);
    return valid;
}

template <class F> void ServerSystem::BuildQueueFields(F& f)
{
    f.List("Builds", m_BuildQueue, kMaxBuildOrders, [this](auto& w, BuildOrder& order) {
        bool whole = w.Int("Con", order.m_InitialConCost);
        // The call stands before whole on purpose: with the two swapped, a field missing earlier
        // would make && skip this one, and the walk would lose its place.
        whole = w.Int("Sav", order.m_InitialSavCost) && whole;
        whole = w.Int("ConLeft", order.m_RemainingConCost) && whole;
        whole = w.Int("OrID", order.m_OrderID) && whole;
        whole = w.Int("DesID", order.m_DesignID) && whole;
        EndIfCut(w, whole, m_Name, "build orders");
        // An unknown design keeps its saved id, so saving again loses nothing.
        w.LoadOnly([&] {
            // The result is null for an unknown design, and m_DesignID is left alone. Code that
            // uses m_pDesign has to allow for that.
            order.m_pDesign =
                dynamic_cast<ShipDesign*>(LookupNetworkObjectByID(GetIDMap(), order.m_DesignID));
            // Orders point back to their system. The pointer is not saved, so it is set on each
            // load.
            order.m_pSystem = this;
        });
    });
}

template <class F> void ServerSystem::PlagueFields(F& f)
{
    // Older games kept a plague list of their own; it is passed over.
    int32_t olderCount = 0;
    // On saving, olderCount stays 0 and the loop below does nothing.
    if (f.Legacy().Int("NumPlgs", olderCount)) {
        f.LoadOnly([&](IDataStream& stream) {
            if (olderCount >= 0 && olderCount <= kMaxOlderPlagues)
                return;
            LogWarning("ServerSystem::Load: %s holds %d older plagues (at most %d).\n", m_Name.c_str(),
                       olderCount, kMaxOlderPlagues);
            stream.MarkFailed();
            // Set to 0 so that the loop below does not run through a count already found to be
            // wrong.
            olderCount = 0;
        });
        for (int32_t i = 0; i < olderCount; ++i)
            f.Legacy().Skip("Plg");
    }

    // One plague per type at most, each under its type; a type that is
    // unknown or listed twice is passed over.
    f.LoadOnly([this] { m_Plagues.clear(); });
    // On loading, the list has just been cleared, so this is 0 and stays 0 when the optional count
    // is missing. On saving it is the length of the list.
    int32_t count = GetPlagueCount();
    f.Optional().Count("NumPlgs2", count, PLAGUE_TYPE_COUNT);
    for (int32_t i = 0; i < count; ++i) {
        SystemPlague* plague = nullptr;
        int32_t type = -1;
        f.SaveOnly([&] {
            // The plague is used without a test, so m_Plagues must not hold null entries. Loading
            // keeps to this by adding only plagues that were made.
            plague = m_Plagues[static_cast<size_t>(i)].get();
            type = plague->GetType();
        });
        EndIfCut(f, f.Int("PlgT", type), m_Name, "plagues");
        // After a failed read neither the type nor what follows can be relied on, so the rest of
        // the list is given up. The type mask is still rebuilt below.
        if (!f.Ok())
            break;
        std::unique_ptr<SystemPlague> made;
        f.LoadOnly([&] {
            // made owns the new plague until its fields are read, while plague is the plain
            // pointer that both directions use. A type already in the list makes none, so the
            // first one listed wins.
            made = FindPlague(type) ? nullptr : CreateSystemPlague(this, type);
            plague = made.get();
            if (!plague)
                LogWarning("ServerSystem::Load: plague type %d at %s is unknown or listed twice; skipped.\n",
                           type, m_Name.c_str());
        });
        // A skipped plague still has its object in the stream. It is read into nothing, so that
        // the next round finds its own type and not the remains of this one.
        if (plague)
            f.Object("Plg", *plague);
        else
            f.LoadOnly([](IDataStream& stream) { stream.ReadObject("Plg", nullptr); });
        f.LoadOnly([&] {
            if (made)
                m_Plagues.push_back(std::move(made));
        });
    }
    // The mask is not saved by itself; it follows from the plagues that were kept.
    f.LoadOnly([this] { UpdatePlagueTypes(); });
}

template <class F> void ServerSystem::FleetListFields(F& f, const char* countLabel, const char* idLabel,
                                                      int32_t maxCount, std::vector<StarFleet*>& fleets)
{
    // The list travels as ids: saving fills this from the pointers, and loading fills it from the
    // stream before a single fleet is looked up.
    std::vector<int32_t> ids;
    f.SaveOnly([&] {
        for (const StarFleet* fleet : fleets)
            ids.push_back(IntIdOf(fleet));
    });
    f.List(countLabel, ids, maxCount,
           [&](auto& w, int32_t& id) { EndIfCut(w, w.Int(idLabel, id), m_Name, idLabel); });
    // Ids that name no fleet are dropped; a fleet listed twice is kept once.
    f.LoadOnly([&] {
        fleets.clear();
        for (int32_t id : ids) {
            StarFleet* fleet = ResolveFleet(GetIDMap(), id);
            if (!fleet)
                continue;
            // The search keeps the first of two equal ids and with it the saved order. For the ids
            // 8, 5, 8 the list becomes 8, 5.
            if (std::find(fleets.begin(), fleets.end(), fleet) != fleets.end()) {
                LogWarning("ServerSystem::Load: fleet id %d is listed twice at %s; kept once.\n", id,
                           m_Name.c_str());
                continue;
            }
            fleets.push_back(fleet);
        }
    });
}

// Walks one of the tables keyed by player. each handles the fields of one entry in both
// directions, and store puts a loaded entry into the table. The key is not saved: store takes the
// index from the player that the entry's id leads to, so an entry still finds its player if the
// indices have changed.
template <class F, class Table, class Each, class Store>
void ServerSystem::PlayerTableFields(F& f, const char* countLabel, Table& table, Each&& each, Store&& store)
{
    std::vector<typename Table::value_type::second_type> entries;
    f.SaveOnly([&] {
        for (const auto& [index, entry] : table)
            entries.push_back(entry);
    });
    f.List(countLabel, entries, kMaxPlayerEntries, each);
    // Entries of players the game does not know are dropped.
    f.LoadOnly([&] {
        // The table is emptied before storing, so knowledge from before the load does not mix with
        // the loaded entries.
        table.clear();
        for (const auto& entry : entries)
            if (StrategyPlayer* player = ResolvePlayer(GetIDMap(), static_cast<int32_t>(entry.m_PlayerID)))
                store(player, entry.m_Value);
    });
}

template <class F> void ServerSystem::KnowledgeFields(F& f)
{
    // The update turn is not saved; SetVisibleOwner stamps the entry with the turn of loading. It
    // also drops entries in which a player wrongly sees itself as owner.
    PlayerTableFields(
        f, "NVO", m_VisibleOwners,
        [this](auto& w, PlayerEntry<VisibleOwnerEntry>& entry) {
            bool whole = w.Int("PID", entry.m_PlayerID);
            whole = w.Int("TShn", entry.m_Value.m_TurnSeen, 16) && whole;
            whole = w.Int("OID", entry.m_Value.m_OwnerID) && whole;
            EndIfCut(w, whole, m_Name, "visible owners");
        },
        [this](StrategyPlayer* player, const VisibleOwnerEntry& value) { SetVisibleOwner(player, value); });

    PlayerTableFields(
        f, "NVE", m_KnownEncounters,
        [this](auto& w, PlayerEntry<KnownEncounterEntry>& entry) {
            bool whole = w.Int("EPid", entry.m_PlayerID);
            whole = w.Int("ETS", entry.m_Value.m_TurnSeen, 16) && whole;
            whole = w.Int("Eid", entry.m_Value.m_EncounterID) && whole;
            EndIfCut(w, whole, m_Name, "known encounters");
        },
        [this](StrategyPlayer* player, const KnownEncounterEntry& value) {
            // Stored directly, since SetKnownEncounter would replace the loaded m_TurnSeen with
            // the current turn.
            PlayerEntry<KnownEncounterEntry>& stored = m_KnownEncounters[player->GetPlayerIndex()];
            stored.m_PlayerID = player->GetID();
            stored.m_Value = value;
            stored.m_Value.m_UpdateTurn = CurrentTurn16();
        });

    PlayerTableFields(
        f, "NVs", m_PlayerViews,
        [this](auto& w, PlayerEntry<SystemPlayerView>& entry) {
            EndIfCut(w, w.Int("PID", entry.m_PlayerID), m_Name, "player views");
            // Older games wrote the view's fields inline, without a child
            // object; only labelled streams can hold them.
            if (!w.Optional().Object("pview", entry.m_Value))
                InlineViewFields(w.Legacy(), entry.m_Value);
        },
        [this](StrategyPlayer* player, const SystemPlayerView& value) {
            // Stored as a whole and not through SetPlayerView, which would leave out the loaded
            // m_Prev fields.
            PlayerEntry<SystemPlayerView>& stored = m_PlayerViews[player->GetPlayerIndex()];
            stored.m_PlayerID = player->GetID();
            stored.m_Value = value;
            stored.m_Value.m_TurnStamp = m_pGame ? m_pGame->GetCurrentTurn() : 0;
        });
}

// Sync log

uint32_t ServerSystem::WriteSyncLog() const
{
    // Logs the map node's part and then the system's own, and returns the sum of both. The
    // additions are unsigned, so an overflow wraps the same way on every machine. What the players
    // know (visible owners, encounters, views) is not part of the sum.
    uint32_t sum = SyncLog::LogChild([this] { return NodeSyncLogState(); }, "StarMapNode");
    sum += SyncLog::LogChild(
        [this] {
            uint32_t s = LogInt(m_Index, "m_Index");
            s += LogInt(m_Size, "m_Size");
            s += LogFloat(m_Suitability, "m_Suitability");
            s += LogInt(m_Resources, "m_Resources");
            s += LogInt(m_AsteroidResources, "m_AsteroidResources");
            s += LogBool(m_ProhibitiveForRebelAI, "m_ProhibitiveForRebelAI");
            s += LogInt(m_TempResources, "m_TempResources");
            s += LogInt(m_Income, "m_Income");
            s += LogInt(m_Population, "m_Population");
            s += LogFloat(m_Infrastructure, "m_Infrastructure");
            s += LogInt(m_PrevPopulation, "m_PrevPopulation");
            s += LogFloat(m_PrevInfrastructure, "m_PrevInfrastructure");
            s += LogFloat(m_PrevSuitability, "m_PrevSuitability");
            s += LogInt(m_PrevResources, "m_PrevResources");
            s += LogInt(m_PrevAsteroidResources, "m_PrevAsteroidResources");
            s += LogBool(m_PrevProhibitiveForRebelAI, "m_PrevProhibitiveForRebelAI");
            s += LogFloat(m_OutputRates.m_Infrastructure, "m_OutputRates.m_Infrastructure");
            s += LogFloat(m_OutputRates.m_OverHarvest, "m_OutputRates.m_OverHarvest");
            s += LogFloat(m_OutputRates.m_ShipConstruction, "m_OutputRates.m_ShipConstruction");
            s += LogFloat(m_OutputRates.m_Terraforming, "m_OutputRates.m_Terraforming");
            s += LogFloat(m_OutputRates.m_Trade, "m_OutputRates.m_Trade");
            s += LogInt(m_NumTurnsOverHarvesting, "m_NumTurnsOverHarvesting");
            s += LogBool(m_bDestroyed, "m_bDestroyed");
            s += LogInt(m_TurnDestroyed, "m_TurnDestroyed");
            // The slaves log their own state as a child entry, and its result counts towards this
            // sum.
            s += SyncLog::LogChild([this] { return m_Slaves.SyncLogState(); }, "m_Slaves");
            s += LogInt(m_BonusTurnCount, "m_BonusTurnCount");
            s += LogInt(m_PopulationBonus, "m_PopulationBonus");
            s += LogFloat(m_InfrastructureBonus, "m_InfrastructureBonus");
            // The queue is logged in its order. A sum would not show two orders that have changed
            // places, but the sequence of log lines does.
            for (const BuildOrder& order : m_BuildQueue) {
                s += LogInt(order.m_InitialConCost, "iOrder->m_InitialConCost");
                s += LogInt(order.m_InitialSavCost, "iOrder->m_InitialSavCost");
                s += LogInt(order.m_RemainingConCost, "iOrder->m_RemainingConCost");
                // The id comes from the resolved design, so an order with an unknown design logs 0
                // even though m_DesignID still holds the saved id.
                s += LogInt(IntIdOf(order.m_pDesign), "GetNetworkID(iOrder->m_pDesign)");
            }
            s += LogInt(IntIdOf(m_pDefaultFleet), "defaultFleetID");
            s += LogInt(IntIdOf(m_pDefenceFleet), "defenceFleetID");
            s += SyncLog::LogUInt(m_PlayerHasVisited, "m_PlayerHasVisited");
            s += SyncLog::LogUInt(m_PlayerHasExplored, "m_PlayerHasExplored");
            s += SyncLog::LogUInt(m_PlayerHasAnything, "m_PlayerHasAnything");
            s += SyncLog::LogUInt(m_PlayerHasFleet, "m_PlayerHasFleet");
            s += SyncLog::LogUInt(m_PlayerHasGate, "m_PlayerHasGate");
            s += SyncLog::LogUInt(m_PlayerHasMinedRecently, "m_PlayerHasMinedRecently");
            s += SyncLog::LogUInt(m_PlayerHasRefinedRecently, "m_PlayerHasRefinedRecently");
            s += SyncLog::LogUInt(m_PlayerHasCloakedShips, "m_PlayerHasCloakedShips");
            s += LogFloat(m_RepairCapacity, "m_RepairCapacity");
            s += LogFloat(m_RepairCapacityMax, "m_RepairCapacityMax");
            s += LogInt(m_EasterEggID, "m_EasterEggID");
            s += LogInt(IntIdOf(m_pOwner), "playerID");
            // Each plague adds its own checksum, again without a test for null. The type mask is
            // not logged, as it follows from the plagues.
            for (const auto& plague : m_Plagues)
                s += SyncLog::LogChild([&plague] { return plague->ComputeChecksum(); }, "plague");
            // Fleets count by id alone; their contents are not looked into here. A null entry
            // would log 0.
            for (const StarFleet* fleet : m_Fleets)
                s += LogInt(IntIdOf(fleet), "fleetID");
            for (const StarFleet* fleet : m_StationFleets)
                s += LogInt(IntIdOf(fleet), "fleetID");
            return s;
        },
        "ServerSystem");
    return sum;
}
