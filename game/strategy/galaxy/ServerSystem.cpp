#include "game/strategy/galaxy/ServerSystem.h"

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
#include "game/strategy/model/RecordFields.h"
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

// The planet's figures, between "Size" and "Rts" (after the older "ISuit").
constexpr RecordField<ServerSystem> kPlanetFields[] = {
    {"Suit", &ServerSystem::m_Suitability},
    {"Res", &ServerSystem::m_Resources},
    {"ARes", &ServerSystem::m_AsteroidResources},
    {"NoRebAI", &ServerSystem::m_ProhibitiveForRebelAI, true},
    {"TRes", &ServerSystem::m_TempResources},
    {"Income", &ServerSystem::m_Income},
    {"Pop", &ServerSystem::m_Population},
    {"Infra", &ServerSystem::m_Infrastructure},
    {"PvPop", &ServerSystem::m_PrevPopulation},
    {"PvInfra", &ServerSystem::m_PrevInfrastructure},
    {"PvSuit", &ServerSystem::m_PrevSuitability},
    {"PvRes", &ServerSystem::m_PrevResources},
    {"PvARes", &ServerSystem::m_PrevAsteroidResources},
    {"PvNoRebAI", &ServerSystem::m_PrevProhibitiveForRebelAI, true},
};

// The colony's state, between "Rts" and "Builds".
constexpr RecordField<ServerSystem> kColonyFields[] = {
    {"Abdn", &ServerSystem::m_bAbandoned},
    {"Dstyd", &ServerSystem::m_bDestroyed},
    {"TnsOH", &ServerSystem::m_NumTurnsOverHarvesting},
    {"HPop", &ServerSystem::m_bGrowthHalted},
    {"OutMod", &ServerSystem::m_OutputModifier, true},
    {"RepCur", &ServerSystem::m_RepairCapacity, true},
    {"RepMax", &ServerSystem::m_RepairCapacityMax, true},
    {"ntdev", &ServerSystem::m_BonusTurnCount, true},
    {"pbon", &ServerSystem::m_PopulationBonus, true},
    {"ibon", &ServerSystem::m_InfrastructureBonus, true},
};

// The name, the per-player masks and the turn stamps, between "Builds" and "Slvs".
constexpr RecordField<ServerSystem> kKnowledgeFields[] = {
    {"Name", &ServerSystem::m_Name},
    {"VFlags", &ServerSystem::m_PlayerHasVisited},
    {"EFlags", &ServerSystem::m_PlayerHasExplored},
    {"AFlags", &ServerSystem::m_PlayerHasAnything},
    {"FFlags", &ServerSystem::m_PlayerHasFleet},
    {"GFlags", &ServerSystem::m_PlayerHasGate},
    {"Bats", &ServerSystem::m_RecentBattles},
    {"MnRFlags", &ServerSystem::m_PlayerHasMinedRecently, true},
    {"RfRFlags", &ServerSystem::m_PlayerHasRefinedRecently, true},
    {"ClkFlags", &ServerSystem::m_PlayerHasCloakedShips, true},
    {"EggScio", &ServerSystem::m_EasterEggID},
    {"TerrFl", &ServerSystem::m_TerrainFlags},
    {"TAcq", &ServerSystem::m_TurnAcquired, true},
    {"TFAcq", &ServerSystem::m_TurnFirstAcquired, true},
    {"TDst", &ServerSystem::m_TurnDestroyed},
};

// Views that older games wrote inline, without their own child object.
constexpr RecordField<SystemPlayerView> kInlineViewFields[] = {
    {"VTrn", &SystemPlayerView::m_ViewTurn},
    {"Pop", &SystemPlayerView::m_Population},
    {"Infra", &SystemPlayerView::m_Infrastructure},
    {"Suit", &SystemPlayerView::m_Suitability},
    {"Res", &SystemPlayerView::m_Resources},
    {"ARes", &SystemPlayerView::m_AsteroidResources},
    {"NoRebAI", &SystemPlayerView::m_ProhibitiveForRebelAI, true},
    {"pbon", &SystemPlayerView::m_PopulationBonus, true},
    {"ibon", &SystemPlayerView::m_InfrastructureBonus, true},
    {"PvPop", &SystemPlayerView::m_PrevPopulation},
    {"PvInfra", &SystemPlayerView::m_PrevInfrastructure},
    {"PvSuit", &SystemPlayerView::m_PrevSuitability},
    {"PvRes", &SystemPlayerView::m_PrevResources},
    {"PvARes", &SystemPlayerView::m_PrevAsteroidResources},
    {"PvNoRebAI", &SystemPlayerView::m_PrevProhibitiveForRebelAI, true},
};

uint32_t IdOf(const NetworkObject* object)
{
    return object ? object->GetID() : 0u;
}

int32_t IntIdOf(const NetworkObject* object)
{
    return static_cast<int32_t>(IdOf(object));
}

StrategyPlayer* ResolvePlayer(const NetworkIDMap* ids, int32_t id)
{
    return dynamic_cast<StrategyPlayer*>(LookupNetworkObjectByID(ids, static_cast<uint32_t>(id)));
}

StarFleet* ResolveFleet(const NetworkIDMap* ids, int32_t id)
{
    if (!ids)
        return nullptr;
    return dynamic_cast<StarFleet*>(ResolveMapNode(*ids, static_cast<uint32_t>(id), StarMapNode::KIND_FLEET));
}

const char* PlayerName(const StrategyPlayer* player)
{
    return player ? player->m_Name.c_str() : "";
}

// Reads a list's element count; a count outside 0 to maxCount is logged and
// fails the stream. False when no elements are to be read.
bool ReadBoundedCount(IDataStream& stream, const char* label, int32_t maxCount, const char* systemName,
                      int32_t& outCount, bool optional = false)
{
    outCount = 0;
    if (optional)
        stream.SuppressMissingLabelWarning();
    if (!stream.ReadInt(label, outCount)) {
        outCount = 0;
        return false;
    }
    if (outCount < 0 || outCount > maxCount) {
        LogWarning("ServerSystem::Load: %s holds %d entries under \"%s\" (at most %d).\n", systemName,
                   outCount, label, maxCount);
        stream.MarkFailed();
        outCount = 0;
        return false;
    }
    return outCount > 0;
}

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

const NetworkIDMap* ServerSystem::GetIDMap() const
{
    if (m_pGame)
        if (const NetworkIDMap* ids = m_pGame->GetNetworkIDMap())
            return ids;
    return GetStrategyIDMap();
}

int16_t ServerSystem::CurrentTurn16() const
{
    return static_cast<int16_t>(m_pGame ? m_pGame->GetCurrentTurn() : 0);
}

// Fleets

void ServerSystem::OnFleetRemoved(StarFleet* fleet)
{
    if (!fleet)
        return;
    if (fleet == m_pDefaultFleet) {
        fleet->SetFlags(StarFleet::FLAG_DEFAULT, false);
        m_pDefaultFleet = nullptr;
    }
    if (fleet == m_pDefenceFleet)
        m_pDefenceFleet = nullptr;
    m_StationFleets.erase(std::remove(m_StationFleets.begin(), m_StationFleets.end(), fleet),
                          m_StationFleets.end());
}

StarFleet* ServerSystem::MakeFleet(StrategyPlayer* owner, const char* name, const char* caller)
{
    StarFleet* fleet =
        m_pGame ? m_pGame->CreateFleet(m_pGame->NextObjectID(), owner, m_Position, name) : nullptr;
    if (!fleet)
        LogWarning("ServerSystem::%s: no fleet could be made for %s at %s.\n", caller, PlayerName(owner),
                   m_Name.c_str());
    return fleet;
}

bool ServerSystem::AddToDefaultFleet(std::unique_ptr<StarShip>& ship)
{
    if (!ship)
        return false;
    if (!m_pDefaultFleet) {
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

bool ServerSystem::AddDeployedShip(std::unique_ptr<StarShip>& ship)
{
    if (!ship)
        return false;
    StrategyPlayer* owner = ship->m_pOwner;
    StarFleet* station = nullptr;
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
    if (!player || player->m_pHomeSystem || player->m_OwnedSystems.empty())
        return;
    player->m_pHomeSystem = dynamic_cast<IStarSystem*>(player->m_OwnedSystems.front());
}

void ServerSystem::OnOwnerChanged(StrategyPlayer* oldOwner, StrategyPlayer* newOwner)
{
    const int32_t turn = m_pGame ? m_pGame->GetCurrentTurn() : 0;
    if (oldOwner != newOwner) {
        m_BonusTurnCount = 0;
        if (newOwner) {
            m_TurnAcquired = turn;
            if (m_TurnFirstAcquired == -1)
                m_TurnFirstAcquired = turn;
        }
        if (TradeSectorList* trade = m_pGame ? m_pGame->GetTradeSectorList() : nullptr)
            trade->RemoveRoutesOfSystem(this);
    }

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
        if (!m_ProhibitiveForRebelAI && !newOwner->m_bRebelAI &&
            (newOwner->HasResearched(kAIVirusTech) || newOwner->HasResearched(kAISlavingTech)))
            m_ProhibitiveForRebelAI = true;
        EnsureHomeSystem(newOwner);
    }

    if (oldOwner != newOwner)
        m_Slaves.ClearCounts();
    int32_t capacity = 0;
    if (newOwner && SpeciesInfo::Get(newOwner->m_Species).HasTraits2())
        capacity = g_SlavesMaxPerSystem < 0 ? PrisonerHold::kUnlimited : g_SlavesMaxPerSystem;
    m_Slaves.SetCapacity(capacity);

    m_OutputRates.Reset();
    // The fleet keeps its default flag: its ships stay where they are.
    m_pDefaultFleet = nullptr;
    m_NumTurnsOverHarvesting = 0;

    if (newOwner && m_pDefenceFleet && m_pDefenceFleet->m_pOwner != newOwner) {
        StarFleet* defences = m_pDefenceFleet;
        m_pDefenceFleet = nullptr;
        if (m_pGame)
            m_pGame->DeleteFleet(defences, true, 0);
    }
}

// Visible owners and known encounters

bool ServerSystem::SeesItselfAsFalseOwner(const StrategyPlayer* player, uint32_t ownerID) const
{
    return player && player->GetID() != INVALID_NETWORK_ID && ownerID == player->GetID() &&
           m_pOwner != player;
}

const ServerSystem::VisibleOwnerEntry* ServerSystem::VisibleOwner(const StrategyPlayer* player) const
{
    if (!player)
        return nullptr;
    auto found = m_VisibleOwners.find(player->GetPlayerIndex());
    if (found == m_VisibleOwners.end())
        return nullptr;
    if (SeesItselfAsFalseOwner(player, found->second.m_Value.m_OwnerID)) {
        LogWarningLevel(2, "VisibleOwner: %s sees their self as owner of %s, but they are not.\n",
                        PlayerName(player), m_Name.c_str());
        return nullptr;
    }
    return &found->second.m_Value;
}

uint32_t ServerSystem::GetVisibleOwner(const StrategyPlayer* player) const
{
    const VisibleOwnerEntry* entry = VisibleOwner(player);
    return entry ? entry->m_OwnerID : 0u;
}

bool ServerSystem::SetVisibleOwner(const StrategyPlayer* player, const VisibleOwnerEntry& entry)
{
    if (!player)
        return false;
    if (SeesItselfAsFalseOwner(player, entry.m_OwnerID)) {
        LogWarningLevel(2, "VisibleOwner: %s sees their self as owner of %s, but they are not.\n",
                        PlayerName(player), m_Name.c_str());
        return false;
    }
    PlayerEntry<VisibleOwnerEntry>& stored = m_VisibleOwners[player->GetPlayerIndex()];
    stored.m_PlayerID = player->GetID();
    stored.m_Value = entry;
    stored.m_Value.m_UpdateTurn = CurrentTurn16();
    return true;
}

bool ServerSystem::RecordVisibleOwner(const StrategyPlayer* player, uint32_t ownerID)
{
    VisibleOwnerEntry entry;
    entry.m_TurnSeen = CurrentTurn16();
    entry.m_OwnerID = ownerID;
    return SetVisibleOwner(player, entry);
}

void ServerSystem::UpdateVisibleOwner(const StrategyPlayer* player)
{
    if (!player)
        return;
    if (IsAware(player) ||
        (GetSensorLevelA(player->GetPlayerIndex()) > 0 && player->HasResearched(kAdvancedSensorsTech)))
        RecordVisibleOwner(player, IdOf(m_pOwner));
}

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
    target.m_ViewTurn = view->m_ViewTurn;
    target.m_Population = view->m_Population;
    target.m_Infrastructure = view->m_Infrastructure;
    target.m_Suitability = view->m_Suitability;
    target.m_Resources = view->m_Resources;
    target.m_AsteroidResources = view->m_AsteroidResources;
    target.m_ProhibitiveForRebelAI = view->m_ProhibitiveForRebelAI;
    target.m_PopulationBonus = view->m_PopulationBonus;
    target.m_InfrastructureBonus = view->m_InfrastructureBonus;
    target.m_TurnStamp = m_pGame ? m_pGame->GetCurrentTurn() : 0;
}

void ServerSystem::FillOwnerView(const StrategyPlayer* player, SystemOwnerView& out) const
{
    out.m_RepairCapacityMax = m_RepairCapacityMax;
    out.m_RepairCapacity = m_RepairCapacity;
    out.m_OutputModifier = m_OutputModifier;
    out.m_Builds.clear();
    out.m_Builds.reserve(m_BuildQueue.size());
    for (const BuildOrder& order : m_BuildQueue) {
        SystemOwnerView::BuildEntry entry;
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

bool ServerSystem::ShareVisibleOwner(const StrategyPlayer* from, const StrategyPlayer* to)
{
    if (!from || !to || from == to)
        return false;
    const VisibleOwnerEntry* given = VisibleOwner(from);
    if (!given)
        return false;
    const uint32_t giverID = from->GetID();
    auto found = m_VisibleOwners.find(to->GetPlayerIndex());
    const VisibleOwnerEntry* held = found == m_VisibleOwners.end() ? nullptr : &found->second.m_Value;
    if (held && held->m_TurnSeen >= given->m_TurnSeen) {
        // The receiver's news is as fresh: only the giver's word on its own
        // systems, gained or lost, overrides it.
        const bool giverOwns = given->m_OwnerID == giverID;
        const bool receiverThinksGiverOwns = held->m_OwnerID == giverID;
        if (!giverOwns && !receiverThinksGiverOwns)
            return false;
    }
    const bool same = held && held->m_TurnSeen == given->m_TurnSeen && held->m_OwnerID == given->m_OwnerID;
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
    if (!HasExplored(from) || IsAware(to))
        return false;
    SystemPlayerView given;
    GetPlayerView(from, given);
    const SystemPlayerView* held = FindPlayerView(to);
    const int32_t heldTurn = held ? held->m_ViewTurn : 0;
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

SystemPlague* ServerSystem::FindPlague(int32_t type) const
{
    for (const auto& plague : m_Plagues)
        if (plague && plague->GetType() == type)
            return plague.get();
    return nullptr;
}

void ServerSystem::UpdatePlagueTypes()
{
    m_PlagueTypes = 0;
    for (const auto& plague : m_Plagues)
        if (plague && plague->GetType() >= 0 && plague->GetType() < 32)
            m_PlagueTypes |= 1u << plague->GetType();
}

// Stream

void ServerSystem::Save(IDataStream& stream)
{
    StarMapNode::Save(stream);
    stream.WriteFloat("R", m_Colour.m_Red);
    stream.WriteFloat("G", m_Colour.m_Green);
    stream.WriteFloat("B", m_Colour.m_Blue);
    stream.WriteFloat("A", m_Colour.m_Alpha);
    stream.WriteInt("Idx", m_Index);
    stream.WriteInt("Size", m_Size);
    WriteFields(stream, *this, kPlanetFields);
    stream.WriteObject("Rts", &m_OutputRates);
    WriteFields(stream, *this, kColonyFields);

    stream.WriteInt("Builds", static_cast<int32_t>(m_BuildQueue.size()));
    for (const BuildOrder& order : m_BuildQueue) {
        stream.WriteInt("Con", order.m_InitialConCost);
        stream.WriteInt("Sav", order.m_InitialSavCost);
        stream.WriteInt("ConLeft", order.m_RemainingConCost);
        stream.WriteInt("OrID", order.m_OrderID);
        stream.WriteInt("DesID", static_cast<int32_t>(order.m_DesignID));
    }

    WriteFields(stream, *this, kKnowledgeFields);
    stream.WriteObject("Slvs", &m_Slaves);
    stream.WriteInt("PID", IntIdOf(m_pOwner));
    stream.WriteInt("DefF", IntIdOf(m_pDefaultFleet));
    stream.WriteInt("DefSF", IntIdOf(m_pDefenceFleet));

    stream.WriteInt("NumPlgs2", GetPlagueCount());
    for (const auto& plague : m_Plagues) {
        stream.WriteInt("PlgT", plague->GetType());
        stream.WriteObject("Plg", plague.get());
    }

    stream.WriteInt("NumFlts", GetFleetCount());
    for (const StarFleet* fleet : m_Fleets)
        stream.WriteInt("Flt", IntIdOf(fleet));
    stream.WriteInt("NumGFs", static_cast<int32_t>(m_StationFleets.size()));
    for (const StarFleet* fleet : m_StationFleets)
        stream.WriteInt("GF", IntIdOf(fleet));

    stream.WriteInt("NVO", static_cast<int32_t>(m_VisibleOwners.size()));
    for (const auto& [index, entry] : m_VisibleOwners) {
        stream.WriteInt("PID", static_cast<int32_t>(entry.m_PlayerID));
        stream.WriteInt("TShn", entry.m_Value.m_TurnSeen, 16);
        stream.WriteInt("OID", static_cast<int32_t>(entry.m_Value.m_OwnerID));
    }
    stream.WriteInt("NVE", static_cast<int32_t>(m_KnownEncounters.size()));
    for (const auto& [index, entry] : m_KnownEncounters) {
        stream.WriteInt("EPid", static_cast<int32_t>(entry.m_PlayerID));
        stream.WriteInt("ETS", entry.m_Value.m_TurnSeen, 16);
        stream.WriteInt("Eid", entry.m_Value.m_EncounterID);
    }
    stream.WriteInt("NVs", static_cast<int32_t>(m_PlayerViews.size()));
    for (auto& [index, entry] : m_PlayerViews) {
        stream.WriteInt("PID", static_cast<int32_t>(entry.m_PlayerID));
        stream.WriteObject("pview", &entry.m_Value);
    }
}

void ServerSystem::Load(IDataStream& stream)
{
    StarMapNode::Load(stream);
    const NetworkIDMap* ids = GetIDMap();
    // Fields that only older saved games hold are looked for only where the
    // stream has labels: a positional stream would take the next value.
    const bool labelled = stream.UsesLabels();

    StreamReadFloat(stream, "R", &m_Colour.m_Red);
    StreamReadFloat(stream, "G", &m_Colour.m_Green);
    StreamReadFloat(stream, "B", &m_Colour.m_Blue);
    StreamReadFloat(stream, "A", &m_Colour.m_Alpha);
    int32_t index = m_Index;
    StreamReadInt32(stream, "Idx", &index);
    StreamReadInt32(stream, "Size", &m_Size);
    if (labelled) {
        float discarded = 0.0f;
        stream.SuppressMissingLabelWarning();
        StreamReadFloat(stream, "ISuit", &discarded);
    }
    ReadFields(stream, *this, kPlanetFields);
    stream.ReadObject("Rts", &m_OutputRates);
    ReadFields(stream, *this, kColonyFields);
    LoadBuildOrders(stream, ids);
    ReadFields(stream, *this, kKnowledgeFields);
    stream.SuppressMissingLabelWarning();
    stream.ReadObject("Slvs", &m_Slaves);

    m_RecentBattleBits = 0;
    for (int32_t player = 0; player < kRecentBattlePlayers; ++player)
        if (GetRecentBattle(player) > 0)
            m_RecentBattleBits |= PlayerMaskBit(player);

    int32_t id = 0;
    if (stream.ReadInt("PID", id))
        m_pOwner = ResolvePlayer(ids, id);
    if (stream.ReadInt("DefF", id)) {
        m_pDefaultFleet = ResolveFleet(ids, id);
        if (m_pDefaultFleet)
            m_pDefaultFleet->SetFlags(StarFleet::FLAG_DEFAULT, true);
    }
    if (stream.ReadInt("DefSF", id))
        m_pDefenceFleet = ResolveFleet(ids, id);

    LoadPlagues(stream);
    LoadFleetList(stream, ids, "NumFlts", "Flt", kMaxFleetsPresent, m_Fleets);
    LoadFleetList(stream, ids, "NumGFs", "GF", kMaxPlayerEntries, m_StationFleets);
    LoadKnowledge(stream, ids);
    LoadPlayerViews(stream, ids);

    if (labelled) {
        bool olderSlaves = false;
        stream.SuppressMissingLabelWarning();
        if (stream.ReadBool("bSlv", olderSlaves) && olderSlaves)
            stream.ReadObject("Slv", nullptr);
    }

    if (!CheckLoadedIndex(index)) {
        stream.MarkFailed();
        return;
    }
    m_Index = index;
}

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

void ServerSystem::LoadBuildOrders(IDataStream& stream, const NetworkIDMap* ids)
{
    m_BuildQueue.clear();
    int32_t count = 0;
    if (!ReadBoundedCount(stream, "Builds", kMaxBuildOrders, m_Name.c_str(), count))
        return;
    for (int32_t i = 0; i < count; ++i) {
        BuildOrder order;
        int32_t designID = 0;
        const bool read = stream.ReadInt("Con", order.m_InitialConCost) &&
                          stream.ReadInt("Sav", order.m_InitialSavCost) &&
                          stream.ReadInt("ConLeft", order.m_RemainingConCost) &&
                          stream.ReadInt("OrID", order.m_OrderID) && stream.ReadInt("DesID", designID);
        if (!read) {
            LogWarning("ServerSystem::Load: %s ends after %d of %d build orders.\n", m_Name.c_str(), i,
                       count);
            stream.MarkFailed();
            return;
        }
        order.m_pDesign =
            dynamic_cast<ShipDesign*>(LookupNetworkObjectByID(ids, static_cast<uint32_t>(designID)));
        // An unknown design keeps its saved id, so saving again loses nothing.
        order.m_DesignID = order.m_pDesign ? order.m_pDesign->GetID() : static_cast<uint32_t>(designID);
        order.m_pSystem = this;
        m_BuildQueue.push_back(order);
    }
}

void ServerSystem::LoadPlagues(IDataStream& stream)
{
    int32_t count = 0;
    if (stream.UsesLabels() &&
        ReadBoundedCount(stream, "NumPlgs", kMaxOlderPlagues, m_Name.c_str(), count, true))
        for (int32_t i = 0; i < count; ++i)
            stream.ReadObject("Plg", nullptr);

    m_Plagues.clear();
    if (ReadBoundedCount(stream, "NumPlgs2", PLAGUE_TYPE_COUNT, m_Name.c_str(), count, true)) {
        for (int32_t i = 0; i < count; ++i) {
            int32_t type = -1;
            if (!stream.ReadInt("PlgT", type)) {
                LogWarning("ServerSystem::Load: %s ends after %d of %d plagues.\n", m_Name.c_str(), i, count);
                stream.MarkFailed();
                break;
            }
            std::unique_ptr<SystemPlague> plague =
                FindPlague(type) ? nullptr : CreateSystemPlague(this, type);
            if (!plague) {
                LogWarning("ServerSystem::Load: plague type %d at %s is unknown or listed twice; skipped.\n",
                           type, m_Name.c_str());
                stream.ReadObject("Plg", nullptr);
                continue;
            }
            stream.ReadObject("Plg", plague.get());
            m_Plagues.push_back(std::move(plague));
        }
    }
    UpdatePlagueTypes();
}

void ServerSystem::LoadFleetList(IDataStream& stream, const NetworkIDMap* ids, const char* countLabel,
                                 const char* idLabel, int32_t maxCount, std::vector<StarFleet*>& out)
{
    out.clear();
    int32_t count = 0;
    if (!ReadBoundedCount(stream, countLabel, maxCount, m_Name.c_str(), count))
        return;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!stream.ReadInt(idLabel, id)) {
            LogWarning("ServerSystem::Load: %s ends after %d of %d \"%s\" entries.\n", m_Name.c_str(), i,
                       count, idLabel);
            stream.MarkFailed();
            return;
        }
        StarFleet* fleet = ResolveFleet(ids, id);
        if (!fleet)
            continue;
        if (std::find(out.begin(), out.end(), fleet) != out.end()) {
            LogWarning("ServerSystem::Load: fleet id %d is listed twice at %s; kept once.\n", id,
                       m_Name.c_str());
            continue;
        }
        out.push_back(fleet);
    }
}

void ServerSystem::LoadKnowledge(IDataStream& stream, const NetworkIDMap* ids)
{
    m_VisibleOwners.clear();
    int32_t count = 0;
    if (ReadBoundedCount(stream, "NVO", kMaxPlayerEntries, m_Name.c_str(), count)) {
        for (int32_t i = 0; i < count; ++i) {
            int32_t playerID = 0;
            int32_t turnSeen = 0;
            int32_t ownerID = 0;
            if (!stream.ReadInt("PID", playerID) || !stream.ReadInt("TShn", turnSeen, 16) ||
                !stream.ReadInt("OID", ownerID)) {
                LogWarning("ServerSystem::Load: %s ends after %d of %d visible owners.\n", m_Name.c_str(), i,
                           count);
                stream.MarkFailed();
                return;
            }
            VisibleOwnerEntry entry;
            entry.m_TurnSeen = static_cast<int16_t>(turnSeen);
            entry.m_OwnerID = static_cast<uint32_t>(ownerID);
            if (StrategyPlayer* player = ResolvePlayer(ids, playerID))
                SetVisibleOwner(player, entry);
        }
    }

    m_KnownEncounters.clear();
    if (ReadBoundedCount(stream, "NVE", kMaxPlayerEntries, m_Name.c_str(), count)) {
        for (int32_t i = 0; i < count; ++i) {
            int32_t playerID = 0;
            int32_t turnSeen = 0;
            int32_t encounterID = 0;
            if (!stream.ReadInt("EPid", playerID) || !stream.ReadInt("ETS", turnSeen, 16) ||
                !stream.ReadInt("Eid", encounterID)) {
                LogWarning("ServerSystem::Load: %s ends after %d of %d known encounters.\n", m_Name.c_str(),
                           i, count);
                stream.MarkFailed();
                return;
            }
            StrategyPlayer* player = ResolvePlayer(ids, playerID);
            if (!player)
                continue;
            PlayerEntry<KnownEncounterEntry>& stored = m_KnownEncounters[player->GetPlayerIndex()];
            stored.m_PlayerID = player->GetID();
            stored.m_Value.m_UpdateTurn = CurrentTurn16();
            stored.m_Value.m_TurnSeen = static_cast<int16_t>(turnSeen);
            stored.m_Value.m_EncounterID = encounterID;
        }
    }
}

void ServerSystem::LoadPlayerViews(IDataStream& stream, const NetworkIDMap* ids)
{
    m_PlayerViews.clear();
    int32_t count = 0;
    if (!ReadBoundedCount(stream, "NVs", kMaxPlayerEntries, m_Name.c_str(), count))
        return;
    const int32_t turn = m_pGame ? m_pGame->GetCurrentTurn() : 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t playerID = 0;
        if (!stream.ReadInt("PID", playerID)) {
            LogWarning("ServerSystem::Load: %s ends after %d of %d player views.\n", m_Name.c_str(), i,
                       count);
            stream.MarkFailed();
            return;
        }
        SystemPlayerView view;
        bool hasObject = true;
        if (stream.UsesLabels()) {
            stream.SuppressMissingLabelWarning();
            hasObject = stream.ReadObject("pview", &view);
        } else {
            stream.ReadObject("pview", &view);
        }
        // Older games wrote the view's fields inline.
        if (!hasObject)
            ReadFields(stream, view, kInlineViewFields);
        view.m_TurnStamp = turn;
        StrategyPlayer* player = ResolvePlayer(ids, playerID);
        if (!player)
            continue;
        PlayerEntry<SystemPlayerView>& stored = m_PlayerViews[player->GetPlayerIndex()];
        stored.m_PlayerID = player->GetID();
        stored.m_Value = view;
    }
}

// Sync log

uint32_t ServerSystem::WriteSyncLog() const
{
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
            s += SyncLog::LogChild([this] { return m_Slaves.SyncLogState(); }, "m_Slaves");
            s += LogInt(m_BonusTurnCount, "m_BonusTurnCount");
            s += LogInt(m_PopulationBonus, "m_PopulationBonus");
            s += LogFloat(m_InfrastructureBonus, "m_InfrastructureBonus");
            for (const BuildOrder& order : m_BuildQueue) {
                s += LogInt(order.m_InitialConCost, "iOrder->m_InitialConCost");
                s += LogInt(order.m_InitialSavCost, "iOrder->m_InitialSavCost");
                s += LogInt(order.m_RemainingConCost, "iOrder->m_RemainingConCost");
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
            for (const auto& plague : m_Plagues)
                s += SyncLog::LogChild([&plague] { return plague->ComputeChecksum(); }, "plague");
            for (const StarFleet* fleet : m_Fleets)
                s += LogInt(IntIdOf(fleet), "fleetID");
            for (const StarFleet* fleet : m_StationFleets)
                s += LogInt(IntIdOf(fleet), "fleetID");
            return s;
        },
        "ServerSystem");
    return sum;
}
