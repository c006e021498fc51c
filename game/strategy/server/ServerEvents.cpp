// Events to the clients and their synchronisation. The server never hands a
// client its objects: each synchronisation compares what a player sees now
// (the sensors' levels) with what its client was told (the known-to-client
// levels) and sends the difference as init, update and term events, filtered
// for what that player may know.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/AIAgenda.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyAppLinks.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/TradeSector.h"

#include <algorithm>

namespace {

// The scenario hears of a computer player's client brought up to date.
constexpr int32_t kScenarioClientSynced = 11;

// Reads one player's level out of a word shared by the players. The ship code in SyncPlayer uses
// it for both the seen and the known word, so the two results can be compared directly.
uint32_t LevelOf(uint32_t word, int32_t playerIndex)
{
    return StarMapNode::ReadLevel(word, playerIndex);
}

// True when a's alliance mask holds b's bit. Only a's side is read, so the order of the arguments
// matters. A null player, or a player compared with itself, is not an ally; callers that treat an
// owner like an ally must test for the owner separately.
bool IsAlliedWith(const StrategyPlayer* a, const StrategyPlayer* b)
{
    if (!a || !b || a == b)
        return false;
    return (a->m_Team.m_AllianceMask & b->GetPlayerBit()) != 0;
}

// Shared by the ship update and by the update nested in a ship's init event, so both carry the
// same state. A ship without a fleet reports fleet ID 0.
void FillShipState(const StarShip& ship, UpdateShipEventRecord& record)
{
    record.m_ShipID = ship.GetID();
    record.m_FleetID = ship.m_pFleet ? ship.m_pFleet->GetFleetID() : 0u;
    ship.ExportState(record.m_State);
}

} // namespace

// Single exit through which the events of this code reach the callback. The record is passed by
// address and is often a local of the caller, so a receiver that needs it after the call must take
// a copy. Without a callback the event is dropped with a warning, and the caller is not told.
void StrategyServer::SendEvent(uint32_t playerId, int32_t eventId, const StrategyEvent& record)
{
    if (!m_EventCallback) {
        LogWarningLevel(2, "StrategyServer: OnEvent() called, but no callback function specified.\n");
        return;
    }
    m_EventCallback(playerId, eventId, &record);
}

// Sends one record to the players in list order, unfiltered, so it must hold nothing that some of
// them may not know. An empty slot still makes a call, with player ID 0.
void StrategyServer::OnEvent(int32_t eventId, const StrategyEvent& record)
{
    // By index: a receiver never adds players, but the list is the game's.
    for (size_t i = 0; i < m_Players.size(); ++i)
        SendEvent(m_Players[i] ? m_Players[i]->GetID() : 0u, eventId, record);
}

// Wraps a bare number in a record and sends it to the players through the overload above.
void StrategyServer::OnEvent(int32_t eventId, int32_t value)
{
    const ValueEventRecord record(value);
    OnEvent(eventId, record);
}

// Sets the known-to-client levels to zero without sending term events. The next SyncPlayer then
// finds "before" at zero and introduces visible fleets and ships with init events, where a
// leftover level would have produced updates for objects a fresh client has never been given. What
// the sensors see now is left alone.
void StrategyServer::ForgetPlayerKnowledge(int32_t playerIndex)
{
    for (const auto& system : m_Systems)
        system->SetSensorLevelB(playerIndex, 0);
    for (const auto& fleet : m_Fleets) {
        fleet->SetSensorLevelB(playerIndex, 0);
        for (const auto& ship : fleet->m_Ships)
            ship->m_KnownLevels = StarMapNode::WriteLevel(ship->m_KnownLevels, playerIndex, 0);
    }
}

// Fills the design event for one recipient. A null design leaves the record as it was.
void StrategyServer::FillDesignRecord(const ShipDesign* design, InitDesignEventRecord& record,
                                      const StrategyPlayer* recipient) const
{
    if (!design)
        return;
    const StrategyPlayer* owner = design->m_pOwner;
    record.m_DesignID = design->GetID();
    record.m_OwnerID = owner ? owner->GetID() : 0u;
    record.m_Blueprint = design->m_Blueprint;
    record.m_CreationTurn = design->m_CreationTurn;
    record.m_Checksum = design->ComputeChecksum();
    // Current means listed in the owner's m_Designs. A design held only in m_LegacyDesigns, or one
    // without an owner, goes out as not current.
    record.m_bCurrent = owner && std::find(owner->m_Designs.begin(), owner->m_Designs.end(), design) !=
                                     owner->m_Designs.end();
    // The weapon groups are the owner's own arrangement.
    record.m_bHasWeaponGroups = owner && owner == recipient && design->m_bWeaponGroupsValid;
    if (record.m_bHasWeaponGroups)
        record.m_WeaponGroups = design->m_WeaponGroups;
    record.m_ShipClass = design->m_ShipClass;
}

// Brings a client up from nothing: game, then player, then the player's own designs, then a full
// SyncPlayer. The order matters because later events refer by ID to systems, players and designs
// that the earlier ones introduce. An unknown player ID does nothing.
void StrategyServer::InitPlayer(uint32_t playerId, bool flag)
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player)
        return;
    const int32_t index = player->GetPlayerIndex();
    // Must come before the SyncPlayer call at the end, which decides between init and update
    // events from these levels.
    ForgetPlayerKnowledge(index);

    {
        InitGameEventRecord record;
        record.m_NodeCount = m_IDMap.GetNodeCount();
        // Nodes are numbered one above the player index: the player at index 2 gets node 3 and the
        // counter of node 3. Both lines must use the same offset, or the client would pair its
        // node with another node's counter.
        record.m_LocalNode = index + 1;
        record.m_NodeCounter = m_IDMap.GetCounter(index + 1);
        record.m_Frame = m_Frame;
        record.m_Map = m_Map;
        record.m_IncMod = m_IncMod;
        record.m_ResMod = m_ResMod;
        record.m_bEnAl = m_bEnAl;
        record.m_bEnTm = m_bEnTm;
        for (const auto& system : m_Systems) {
            InitGameSystemEntry entry;
            entry.m_SystemID = system->GetID();
            entry.m_Name = system->m_Name;
            entry.m_Position = system->m_Position;
            entry.m_Size = system->m_Size;
            entry.m_Colour[0] = system->m_Colour.m_Red;
            entry.m_Colour[1] = system->m_Colour.m_Green;
            entry.m_Colour[2] = system->m_Colour.m_Blue;
            entry.m_Colour[3] = system->m_Colour.m_Alpha;
            record.m_Systems.push_back(std::move(entry));
        }
        // The list includes the receiving player too. SyncPlayer later sends the changing values
        // of the others by the same player IDs.
        for (const auto& other : m_Players) {
            InitGamePlayerEntry entry;
            entry.m_PlayerID = other->GetID();
            entry.m_IdealSuitability = other->m_IdealSuitability;
            entry.m_Name = other->m_Name;
            entry.m_Color = other->m_Color;
            entry.m_Badge = other->m_Badge;
            entry.m_Avatar = other->m_Avatar;
            entry.m_Species = other->m_Species;
            entry.m_bNPC = other->m_bNPC;
            entry.m_bRebelAI = other->m_bRebelAI;
            record.m_Players.push_back(std::move(entry));
        }
        record.m_AIDifficulty = m_AIDifficultyID;
        record.m_GameID = m_GameID;
        for (int32_t s = 0; s < kSpeciesSuitabilityCount; ++s)
            record.m_SpeciesSuitability[s] = m_SpeciesSuitability[s];
        if (m_pTradeSectors)
            m_pTradeSectors->MakeClientView(record.m_TradeSectors, player);
        SendEvent(playerId, SEInitGame, record);
    }

    {
        InitPlayerEventRecord record;
        record.m_PlayerID = playerId;
        // The tree supplies two parts: its initial data and its present states. Without a tree
        // both stay as the record's constructor left them.
        if (player->m_pTechTree) {
            player->m_pTechTree->GetInit(record.m_TechInit);
            player->m_pTechTree->GetSync(record.m_TechStates);
        }
        record.m_HomeSystemID = player->m_pHomeSystem ? player->m_pHomeSystem->GetSystemID() : 0u;
        record.m_ResearchRate = player->m_ResearchRate;
        record.m_IdealSuitability = player->m_IdealSuitability;
        record.m_bAIControlled = player->m_bComputerControlled;
        record.m_Policy = player->m_Policy;
        record.m_Password = player->m_PasswordHash;
        record.m_Alliance = player->m_Team;
        record.m_Events = player->m_Events;
        // Lends the server's own list by address to avoid a copy, so it is good only while the
        // callback runs.
        record.m_pCombatReports = &m_CombatReports;
        SendEvent(playerId, SEInitPlayer, record);
    }

    // The player's own designs, current ones first; they need no new-design entry.
    std::vector<ShipDesign*> designs = player->m_Designs;
    // The legacy designs are appended to a local copy, so the player's own list keeps its meaning
    // as the current designs, which FillDesignRecord tests.
    designs.insert(designs.end(), player->m_LegacyDesigns.begin(), player->m_LegacyDesigns.end());
    for (const ShipDesign* design : designs) {
        if (!design)
            continue;
        InitDesignEventRecord record;
        FillDesignRecord(design, record, player);
        SendEvent(playerId, SEInitDesign, record);
        // Taking the ID off the queue keeps the new-design pass in SyncPlayer from sending the
        // same design a second time.
        std::erase(m_NewDesignIds, design->GetID());
    }

    // Here partial is false and full is true: the systems go out whether or not they changed, and
    // no turn report is sent.
    SyncPlayer(playerId, false, true, flag);
}

// Sends one player the difference between seen and known, and records it as known while doing so.
// A partial run leaves out the game, player and system records, the arrival notices and the turn
// report; fleets, ships, removals and the other queued notices still go. A full run sends the
// systems regardless of change. The flag is passed on in new fleets' init events and in the
// closing event.
void StrategyServer::SyncPlayer(uint32_t playerId, bool partial, bool full, bool flag)
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "StrategyServer: Can't synchronize player %d(id), player does not exist.\n",
                        static_cast<int32_t>(playerId));
        return;
    }
    // An index outside 0 to kMaxPlayers - 1 must not reach the per-player arrays or the bit shifts
    // below. With such an index the levels count as zero, so no fleet or ship events follow.
    const int32_t index = player->GetPlayerIndex();
    const bool validIndex = index >= 0 && index < kMaxPlayers;

    auto sendDesign = [&](const ShipDesign* design) {
        InitDesignEventRecord record;
        FillDesignRecord(design, record, player);
        SendEvent(playerId, SEInitDesign, record);
    };
    // A foreign design the client needs for a ship it now knows.
    auto introduceDesign = [&](const ShipDesign* design) {
        // References are counted per player and design. With two ships of one design, the first
        // finds 0, sends the design and makes it 1, and the second only makes it 2. Losing one
        // ship brings it to 1 in silence; losing the other brings it to 0 and sends the term
        // event.
        if (GetDesignRefCount(index, design) == 0)
            sendDesign(design);
        IncDesignRefCount(index, design);
    };
    auto releaseDesign = [&](const ShipDesign* design) {
        DecDesignRefCount(index, design);
        if (GetDesignRefCount(index, design) == 0)
            SendEvent(playerId, SETermDesign, ValueEventRecord(static_cast<int32_t>(design->GetID())));
    };

    // New designs, last first: a design of another player waits for that
    // player's synchronisation.
    for (size_t n = m_NewDesignIds.size(); n-- > 0;) {
        // Walking from the end lets an entry be erased without shifting those still to be visited.
        // An ID that no longer finds a design, or finds one without an owner, is dropped from the
        // queue and nothing is sent.
        const ShipDesign* design = LookupObject<ShipDesign>(m_NewDesignIds[n]);
        if (design && design->m_pOwner && design->m_pOwner != player)
            continue;
        m_NewDesignIds.erase(m_NewDesignIds.begin() + static_cast<std::ptrdiff_t>(n));
        if (design && design->m_pOwner)
            sendDesign(design);
    }

    if (validIndex) {
        // Introductions run before releases so that a design in both lists stays with the client.
        // From a count of 1 it goes to 2 and back to 1 with no event; the other way round it would
        // touch 0 and be terminated and sent again.
        for (uint32_t id : m_DesignsToIntroduce[index])
            if (const ShipDesign* design = LookupObject<ShipDesign>(id))
                introduceDesign(design);
        for (uint32_t id : m_DesignsToRelease[index])
            if (const ShipDesign* design = LookupObject<ShipDesign>(id))
                releaseDesign(design);
        m_DesignsToIntroduce[index].clear();
        m_DesignsToRelease[index].clear();
    }

    // Objects deleted on the server that the client knew; each player hears
    // of each once.
    const uint32_t playerBits = validIndex ? 3u << (2 * index) : 0u;
    // A player owns two bits of the mask: index 3 tests 3 << 6, which is 0xC0. Either bit set
    // means the client knew the ship. With an invalid index the bits are zero and every record is
    // passed over.
    for (RemovedObjectRecord& removed : m_RemovedShips) {
        if ((removed.m_KnownMask & playerBits) == 0)
            continue;
        SendEvent(playerId, SETermShip, ValueEventRecord(static_cast<int32_t>(removed.m_ID)));
        // Clearing the bits marks the removal as told to this player. When the last player's bits
        // go, the mask reaches zero and the record is erased below.
        removed.m_KnownMask &= ~playerBits;
        // A foreign ship held a reference to its design, as one out of sight does.
        if (removed.m_OwnerID != playerId)
            if (const ShipDesign* design = LookupObject<ShipDesign>(removed.m_DesignID))
                releaseDesign(design);
    }
    for (RemovedObjectRecord& removed : m_RemovedFleets) {
        if ((removed.m_KnownMask & playerBits) == 0)
            continue;
        SendEvent(playerId, SETermFleet, ValueEventRecord(static_cast<int32_t>(removed.m_ID)));
        removed.m_KnownMask &= ~playerBits;
    }
    // A removal every player has heard of has nothing more to send: without
    // this the lists grow all game and every synchronisation walks them.
    const auto heardByAll = [](const RemovedObjectRecord& removed) { return removed.m_KnownMask == 0; };
    // Erased after both loops because they hold references into these lists. Records no player
    // ever knew have a zero mask from the start and go as well.
    std::erase_if(m_RemovedShips, heardByAll);
    std::erase_if(m_RemovedFleets, heardByAll);

    if (!partial) {
        SyncGameEventRecord game;
        game.m_TurnTimeLimit = m_Timers.m_StrategyTurnLimit;
        game.m_GameOverTurn = m_GOTurn;
        game.m_Winners = m_Winners;
        game.m_AllianceExclusions = m_AllianceExclusions;
        game.m_NonAggressionExclusions = m_NonAggressionExclusions;
        if (m_pNodeGraph)
            m_pNodeGraph->CopyVisiblePaths(game.m_NodePaths, player);
        if (m_pTradeSectors)
            m_pTradeSectors->MakePlayerView(game.m_TradeUpdate, player);
        SendEvent(playerId, SESyncGame, game);

        SyncLocalPlayerEventRecord own;
        FillLocalPlayerRecord(*player, own);
        SendEvent(playerId, SESyncLocalPlayer, own);

        // The player itself is skipped, having just received the fuller local record. For the
        // others only these fields are sent, and the alliance is the view this player has of them.
        for (const auto& other : m_Players) {
            if (other.get() == player)
                continue;
            SyncOtherPlayerEventRecord record;
            record.m_PlayerID = other->GetID();
            record.m_bAIControlled = other->m_bComputerControlled;
            record.m_SuitabilityTolerance = other->m_SuitabilityTolerance;
            for (int32_t k = 0; k < 3; ++k) {
                record.m_ConstructionModifier[k] = other->m_ConstructionModifier[k];
                record.m_SavingsModifier[k] = other->m_SavingsModifier[k];
            }
            record.m_Alliance = GetAllianceView(player, other.get());
            record.m_ImmunityMask = other->m_ImmunityMask;
            record.m_VaccineMask = other->m_VaccineMask;
            SendEvent(playerId, SESyncOtherPlayer, record);
        }

        for (int32_t i = 0; i < GetSystemCount(); ++i) {
            // A new record for each system is needed because FillSystemRecord only adds flag bits;
            // a reused one would carry flags over from the system before.
            SyncSystemEventRecord record;
            if (FillSystemRecord(i, *player, full, record))
                SendEvent(playerId, SESyncSystem, record);
        }
    }

    // Queued system notices for the player; the others stay queued.
    for (size_t n = 0; n < m_SystemNotices.size();) {
        // The index moves on only when nothing is erased, since an erase brings the next notice
        // into the same slot. Notices for one player keep their order.
        if (m_SystemNotices[n].m_OwnerID != playerId) {
            ++n;
            continue;
        }
        // Copied first because the erase would leave a reference pointing at another notice or
        // past the end.
        const SystemNoticeRecord notice = m_SystemNotices[n];
        m_SystemNotices.erase(m_SystemNotices.begin() + static_cast<std::ptrdiff_t>(n));
        SendEvent(playerId, SESystemNotice, notice);
    }

    // Fleets and their ships: the known levels take the seen levels, and the
    // difference goes out. One ship update record serves every ship, its
    // lists keeping their room from one ship to the next.
    UpdateShipEventRecord shipUpdate;
    for (size_t f = 0; f < m_Fleets.size(); ++f) {
        StarFleet* fleet = m_Fleets[f].get();
        // Most ships are unseen by most players, so the walk mostly waits on
        // memory: later fleets are fetched ahead in stages, each stage reading
        // only what the one before fetched a fleet earlier.
        const size_t fleets = m_Fleets.size();
        // Fleet 3 shows the stages: at f = 0 its sensor word and list header are fetched, at f = 1
        // the array the header points to, at f = 2 the levels of the ships in that array. The
        // distances must stay in this order, or a stage would wait on the memory it was meant to
        // fetch ahead.
        if (f + 3 < fleets) {
            const StarFleet* ahead = m_Fleets[f + 3].get();
            __builtin_prefetch(&ahead->m_SensorWordA);
            __builtin_prefetch(&ahead->m_Ships);
        }
        if (f + 2 < fleets)
            __builtin_prefetch(m_Fleets[f + 2]->m_Ships.data());
        if (f + 1 < fleets)
            for (const auto& ship : m_Fleets[f + 1]->m_Ships)
                __builtin_prefetch(&ship->m_SensorLevels);
        // The old level has to be read before it is overwritten with the new one. The pair decides
        // the event: 0 to 2 is an init, 1 to 2 or 2 to 2 an update, 2 to 0 a term, and 0 to 0
        // nothing. An update goes out even when the level is unchanged.
        const uint32_t before = validIndex ? fleet->GetSensorLevelB(index) : 0u;
        const uint32_t now = validIndex ? fleet->GetSensorLevelA(index) : 0u;
        if (validIndex)
            fleet->SetSensorLevelB(index, now);

        if (now != 0) {
            UpdateFleetEventRecord update;
            // Filled before the choice because an init event carries the same update inside it, so
            // a new fleet needs no second event.
            FillFleetRecord(*fleet, *player, now, update);
            if (before != 0) {
                SendEvent(playerId, SEUpdateFleet, update);
            } else {
                InitFleetEventRecord record;
                record.m_FleetID = fleet->GetID();
                record.m_OwnerID = fleet->m_pOwner ? fleet->m_pOwner->GetID() : 0u;
                record.m_Position = fleet->m_Position;
                record.m_Name = fleet->m_Name;
                record.m_Flags =
                    static_cast<uint8_t>((fleet->m_bPermanent ? InitFleetEventRecord::FLAG_PERMANENT : 0) |
                                         (flag ? InitFleetEventRecord::FLAG_CALLER : 0));
                // The flight plan and the list of ship IDs go to the owner alone. Other players
                // learn of ships one by one, as far as their own levels allow.
                if (fleet->m_pOwner == player) {
                    record.m_FlightPlan = fleet->m_FlightPlan;
                    for (const auto& ship : fleet->m_Ships)
                        record.m_ShipIDs.push_back(ship->GetID());
                }
                record.m_Update = std::move(update);
                SendEvent(playerId, SEInitFleet, record);
            }
        }

        // At most one arrival notice per fleet goes out in a run, the first one found. If its
        // owner ID differs from this player, as after a fleet changes hands, it stays queued.
        if (!partial && fleet->m_pOwner == player) {
            const uint32_t fleetId = fleet->GetID();
            const auto notice = std::find_if(
                m_ArrivalNotices.begin(), m_ArrivalNotices.end(),
                [fleetId](const FleetArrivalNotice& entry) { return entry.m_FleetID == fleetId; });
            if (notice != m_ArrivalNotices.end() && notice->m_OwnerID == playerId) {
                const FleetNoticeRecord record = *notice;
                m_ArrivalNotices.erase(notice);
                SendEvent(playerId, SEFleetNotice, record);
            }
        }

        // By index: the receivers never change the server's fleets.
        for (size_t s = 0; s < fleet->m_Ships.size(); ++s) {
            StarShip* ship = fleet->m_Ships[s].get();
            // Ships have levels of their own, so a seen fleet may hold unseen ships. The same four
            // cases apply as for the fleet, and the fleet's init has already gone out when its
            // ships are introduced.
            const uint32_t shipBefore = validIndex ? LevelOf(ship->m_KnownLevels, index) : 0u;
            const uint32_t shipNow = validIndex ? LevelOf(ship->m_SensorLevels, index) : 0u;
            // Written only when it changes: most ships stay unseen, and an
            // unchanged line need not go back to memory.
            if (validIndex && shipNow != shipBefore)
                ship->m_KnownLevels = StarMapNode::WriteLevel(ship->m_KnownLevels, index, shipNow);
            const bool foreign = ship->m_pOwner != player;
            if (shipNow != 0 && shipBefore != 0) {
                FillShipState(*ship, shipUpdate);
                SendEvent(playerId, SEUpdateShip, shipUpdate);
            } else if (shipNow != 0) {
                // The design goes first, so the client has it when the ship's init names its ID.
                // The player's own designs are sent by other paths and are not counted here.
                if (foreign && ship->m_pDesign)
                    introduceDesign(ship->m_pDesign);
                InitShipEventRecord record;
                record.m_ShipID = ship->GetID();
                record.m_OwnerID = ship->m_pOwner ? ship->m_pOwner->GetID() : 0u;
                record.m_DesignID = ship->m_pDesign ? ship->m_pDesign->GetID() : 0u;
                FillShipState(*ship, record.m_Update);
                SendEvent(playerId, SEInitShip, record);
            } else if (shipBefore != 0) {
                // The reverse order of the introduction: the ship ends before its design is
                // released, so the client never holds a ship whose design is gone.
                SendEvent(playerId, SETermShip, ValueEventRecord(static_cast<int32_t>(ship->GetID())));
                if (foreign && ship->m_pDesign)
                    releaseDesign(ship->m_pDesign);
            }
        }

        // Waits until the ships have been handled, so the term events of lost ships come before
        // that of the fleet holding them.
        if (before != 0 && now == 0)
            SendEvent(playerId, SETermFleet, ValueEventRecord(static_cast<int32_t>(fleet->GetID())));
    }

    // Unlike the arrival notices, these go out in partial runs too. The same erase-and-stay walk
    // is used as for the system notices.
    for (size_t n = 0; n < m_EncounterNotices.size();) {
        if (m_EncounterNotices[n].m_RecipientID != playerId) {
            ++n;
            continue;
        }
        const EncounterNoticeRecord notice = m_EncounterNotices[n];
        m_EncounterNotices.erase(m_EncounterNotices.begin() + static_cast<std::ptrdiff_t>(n));
        SendEvent(playerId, SEEncounterNotice, notice);
    }

    // The report is that of the last rotated turn, so it belongs to an ordinary end-of-turn run
    // only. The size check skips it when the records do not match the present player list, since
    // they are found by player index.
    if (!partial && !full && m_PreviousTurnRecords.size() == m_Players.size() && validIndex &&
        static_cast<size_t>(index) < m_PreviousTurnRecords.size()) {
        TurnReportEventRecord& report = m_PreviousTurnRecords[static_cast<size_t>(index)];
        // The report outlives this call, so the combat reports are lent to it for the send and
        // taken away again. The report itself stays and would go out again in another such run
        // before the next rotation.
        report.m_pCombatReports = &m_CombatReports;
        SendEvent(playerId, SETurnReport, report);
        report.m_pCombatReports = nullptr;
    }

    // Closes the run: by now the events above have gone through the callback, and the receiver can
    // treat its picture as complete.
    SendEvent(playerId, SESyncDone, SyncDoneEventRecord(partial, full, flag));

    // Finds a client object only when a lookup is installed and knows this player. Without a
    // client or its listener, the steps below are skipped and the run ends here.
    IStrategyClient* client = m_LocalClientLookup ? m_LocalClientLookup(playerId) : nullptr;
    ClientListener* listener = client ? client->GetListener() : nullptr;
    if (m_pScenario && listener) {
        m_pScenario->OnClientEvent(kScenarioClientSynced, client);
        m_pScenario->OnClient(client);
    }
    // Goes straight to the listener instead of through SendEvent, and comes after the closing
    // event so that the computer player's turn starts from finished data. Partial runs do not
    // start one.
    if (!partial && listener) {
        const ValueEventRecord record;
        listener->OnClientEvent(SEAITurn, &record);
    }
}

// Copies the player's own state into the record for that player's client, unfiltered, so it must
// not be sent to anyone else. Three lists, the ship records, comm messages and special projects,
// are lent by address: the record is good only while the player exists and those lists stay put.
void StrategyServer::FillLocalPlayerRecord(const StrategyPlayer& player,
                                           SyncLocalPlayerEventRecord& out) const
{
    out.m_PlayerID = player.GetID();
    out.m_PreviousSavings = player.m_PreviousSavings;
    out.m_bPvMA = player.m_bPvMA;
    out.m_bAIControlled = player.m_bComputerControlled;
    out.m_bEliminated = player.m_bEliminated;
    out.m_SuitabilityTolerance = player.m_SuitabilityTolerance;
    out.m_MaxOverharvest = player.m_MaxOverharvest;
    for (int32_t k = 0; k < 3; ++k) {
        out.m_ConstructionModifier[k] = player.m_ConstructionModifier[k];
        out.m_SavingsModifier[k] = player.m_SavingsModifier[k];
    }
    out.m_OutputModifier = player.m_OutputModifier;
    out.m_ScOutputModifier = player.m_ScOutputModifier;
    out.m_RebelOutputModifier = player.m_RebelOutputModifier;
    out.m_TerraformModifier = player.m_TerraformModifier;
    out.m_ResearchModifier = player.m_ResearchModifier;
    out.m_ResearchScale = player.m_ResearchScale;
    // m_CostR goes out twice, here as the range and again below under its own name; a change to
    // one must keep the other in step.
    out.m_GateFarCastRange = player.m_CostR;
    out.m_GateFarCastError = player.m_CostE;
    out.m_GateFarCastTolerance = player.m_CostT;
    out.m_TempResearchModifier = player.m_TempResearchModifier;
    out.m_TurnResearchAdjustment = player.m_TurnResearchAdjustment;
    out.m_TurnResearchBonus = player.m_TurnResearchBonus;
    out.m_BoostPoints = player.m_BoostPoints;
    out.m_BoostFunds = player.m_BoostFunds;
    out.m_bAsteroidMining = player.m_bAsteroidMining;
    out.m_bAIBonus = player.m_bAIBonus;
    out.m_bCanTrade = player.m_bCanTrade;
    out.m_bCanCommunicate = player.m_bCanCommunicate;
    out.m_NumGates = player.m_NumGates;
    out.m_TrafficPerGate = player.m_TrafficPerGate;
    out.m_GateTraffic = player.m_GateTraffic;
    out.m_CostR = player.m_CostR;
    out.m_Maintenance = player.m_Maintenance;
    out.m_Alliance = player.m_Team;
    // Without a tech tree the states and the checksum keep the record's initial values.
    if (player.m_pTechTree) {
        player.m_pTechTree->GetSync(out.m_TechStates);
        out.m_TechChecksum = player.m_pTechTree->ComputeChecksum();
    }
    out.m_MiningPurity = player.m_MiningPurity;
    out.m_MiningRate = player.m_MiningRate;
    out.m_Savings = player.m_Savings;
    out.m_DiscoveredMask = player.m_DiscoveredMask;
    out.m_LastObjectId = player.GetLastObjectId();
    // The budget is worked out afresh for the record. Income is the sum of three parts, while
    // expenses hold the colony costs alone; the balance comes from the budget's own GetBalance, so
    // do not expect it to equal income less expenses.
    PlayerBudget budget;
    player.ComputeBudget(budget, false);
    out.m_BudgetIncome = budget.m_ColonyIncome + budget.m_TradeIncome + budget.m_Interest;
    out.m_BudgetExpenses = budget.m_ColonyCosts;
    out.m_BudgetBalance = budget.GetBalance();
    out.m_Balance = player.GetBalance();
    out.m_pShipRecords = &player.m_ShipRecords;
    out.m_DiplomacyStats = player.m_DiplomacyStats;
    out.m_Reports = player.m_Reports;
    out.m_Aid = player.m_Aid;
    out.m_Objectives = player.m_Objectives;
    out.m_ObservedDesigns = player.m_ObservedDesigns;
    out.m_ObservedWeapons = player.m_ObservedWeapons;
    out.m_ObservedTechs = player.m_ObservedTechs;
    out.m_ImmunityMask = player.m_ImmunityMask;
    out.m_VaccineMask = player.m_VaccineMask;
    out.m_pCommMessages = &player.m_CommMessages;
    out.m_ResearchMultiplier = player.m_ResearchMultiplier;
    out.m_WarMask = player.m_WarMask;
    out.m_Status = player.m_Status;
    out.m_SpeciesMask = player.m_SpeciesMask;
    out.m_pSpecialProjects = &player.m_SpecialProjects;
}

// Fills the record for one system and returns whether it is worth sending. A full run always sends
// an existing system; otherwise something must have changed this turn or be currently known to the
// player. The caller must pass a fresh record, since flags are only ever added. A missing system
// returns false.
bool StrategyServer::FillSystemRecord(int32_t systemIndex, const StrategyPlayer& player, bool full,
                                      SyncSystemEventRecord& out) const
{
    const ServerSystem* system = GetServerSystem(systemIndex);
    if (!system)
        return false;
    const int32_t index = player.GetPlayerIndex();
    const int32_t turn = m_Frame;
    // The turn is narrowed in the same way as the stamps it is compared with. Turn 40000 becomes
    // -25536, and comparing a 16-bit stamp with the full turn would fail from 32768 on.
    const int16_t turn16 = static_cast<int16_t>(turn);
    bool send = full;

    out.m_SystemID = system->GetID();
    out.m_SeenLevel = system->GetSensorLevelA(index);
    // The owner reported is the one this player has on record, which may differ from the real one;
    // ID 0 means none is known.
    const ServerSystem::VisibleOwnerEntry* owner = system->VisibleOwner(&player);
    out.m_VisibleOwnerID = owner ? owner->m_OwnerID : 0u;
    // The turn the system last changed hands stands for its change and update turns.
    out.m_UpdateTurn = system->m_TurnAcquired;
    const ServerSystem::KnownEncounterEntry* encounter = system->FindKnownEncounter(&player);
    out.m_KnownEncounter = encounter ? encounter->m_EncounterID : -1;
    if (system->m_TurnAcquired == turn)
        send = true;
    // Both records keep their turn as 16 bits.
    if (owner && owner->m_UpdateTurn == turn16)
        send = true;
    if (encounter && encounter->m_UpdateTurn == turn16)
        send = true;

    const StrategyPlayer* realOwner = system->m_pOwner;
    // The home flag needs the recorded owner to be the real one. Otherwise it would tell the
    // player that the system has changed hands, or whose home it is.
    if (realOwner && out.m_VisibleOwnerID == realOwner->GetID() && realOwner->m_pHomeSystem == system)
        out.m_Flags |= SyncSystemEventRecord::FLAG_OWNER_HOME;
    if (system->m_bDestroyed)
        out.m_Flags |= SyncSystemEventRecord::FLAG_DESTROYED;
    if (system->HasExplored(&player))
        out.m_Flags |= SyncSystemEventRecord::FLAG_EXPLORED;
    const bool visible = system->IsVisibleTo(&player);
    if (visible)
        out.m_Flags |= SyncSystemEventRecord::FLAG_VISIBLE;
    // The bit alone makes the record go out, while the flag also needs a non-zero value. A battle
    // value back at zero thus still reaches the client, without the flag.
    if (system->HasRecentBattleBit(&player)) {
        send = true;
        if (system->GetRecentBattle(index) != 0)
            out.m_Flags |= SyncSystemEventRecord::FLAG_RECENT_BATTLE;
    }
    // Either level is enough, so a system out of sensor range now but with a known level left
    // still sends its surface.
    if (system->GetSensorLevelA(index) != 0 || system->GetSensorLevelB(index) != 0) {
        send = true;
        out.m_Flags |= SyncSystemEventRecord::FLAG_SURFACE;
        out.m_Surface.m_Size = system->m_Size;
        out.m_Surface.m_Suitability = system->m_Suitability;
        out.m_Surface.m_Resources = system->m_Resources;
        out.m_Surface.m_AsteroidResources = system->m_AsteroidResources;
        system->GetSensorMasks(&player, out.m_Surface.m_GateMask, out.m_Surface.m_MinedMask,
                               out.m_Surface.m_RefinedMask, out.m_Surface.m_CloakedMask);
    }
    if (visible) {
        // The view is fetched before the test because its turn stamp is part of it. It is copied
        // to the record only in a full run or when stamped this turn; without FLAG_VIEW the
        // record's view is not filled.
        SystemPlayerView view;
        system->GetPlayerView(&player, view);
        if (full || view.m_TurnStamp == turn) {
            send = true;
            out.m_Flags |= SyncSystemEventRecord::FLAG_VIEW;
            out.m_View = view;
        }
    }
    // The real owner gets this system in every run that reaches here. The output rates are added
    // only in a full run or on the turn the system was acquired.
    if (realOwner == &player) {
        send = true;
        out.m_Flags |= SyncSystemEventRecord::FLAG_OWNER_VIEW;
        system->FillOwnerView(&player, out.m_OwnerView);
        if (full || system->m_TurnAcquired == turn) {
            out.m_Flags2 |= SyncSystemEventRecord::FLAG2_OUTPUT;
            out.m_OutputRates = system->m_OutputRates;
        }
    }
    return send;
}

// Describes a fleet as one player may see it. The position is first set to the true one and then
// replaced when the fleet stands at a location and its exact place is not to be shown.
void StrategyServer::FillFleetRecord(const StarFleet& fleet, const StrategyPlayer& recipient,
                                     uint32_t seenLevel, UpdateFleetEventRecord& out) const
{
    out.m_FleetID = fleet.GetID();
    out.m_Flags = fleet.m_Flags;
    out.m_AlertMask = fleet.m_AlertMask;
    out.m_PreviousAlertMask = fleet.m_PreviousAlertMask;
    out.m_Name = fleet.m_Name;
    out.m_Position = fleet.m_Position;
    out.m_PreviousPosition = fleet.m_PreviousPosition;
    out.m_SeenLevel = seenLevel;
    out.m_HomeRecord = fleet.m_EncounterId;
    const StarMapNode* location = fleet.m_pLocation;
    if (location && location->GetNodeKind() == StarMapNode::KIND_STARSYSTEM) {
        out.m_SystemID = location->GetID();
    } else if (location && location->GetNodeKind() == StarMapNode::KIND_LOCATION) {
        // A fleet at a trade-sector location shows only the location, unless a
        // stranger may make it out where it stands.
        const StrategyPlayer* owner = fleet.m_pOwner;
        // Starts true for a stranger's fleet that stands away from the location's centre. An
        // ownerless fleet counts as a stranger's, since IsAlliedWith is false for null. The owner
        // and allies get false, and so the location itself.
        bool ownPosition = Vec3NotEqual(location->GetPosition(), fleet.m_Position) && owner != &recipient &&
                           !IsAlliedWith(&recipient, owner);
        if (ownPosition) {
            // A stranger sees the true place with a level of at least 2, or by owning a system in
            // the trade sector. At level 1 with no such system, the fleet is shown at the
            // location's position. A location that is not a trade sector leaves only the level to
            // decide.
            bool seen = fleet.GetSensorLevelA(recipient.GetPlayerIndex()) >= 2;
            if (const auto* sector = dynamic_cast<const TradeSector*>(location))
                for (int32_t i = 0; !seen && i < sector->GetSystemCount(); ++i) {
                    const IStarSystem* system = sector->GetSystem(i);
                    seen = system && system->GetOwner() == &recipient;
                }
            ownPosition = seen;
        }
        // Position and location ID change together. A fleet shown where it stands keeps the
        // location ID unset, so the client does not place it at the location.
        if (!ownPosition) {
            out.m_Position = location->GetPosition();
            out.m_LocationID = location->GetID();
        }
    }
    // The route is built for this viewer instead of being copied from the fleet, as the flight
    // plan is for the owner.
    FleetPathForViewer(out.m_Route, &fleet, &recipient);
}

// Gives both lists one empty report per player and drops what they held. Their sizes then pass the
// check in SyncPlayer, which would otherwise send no report.
void StrategyServer::ResetTurnRecords()
{
    m_TurnRecords.assign(m_Players.size(), TurnReportEventRecord());
    m_PreviousTurnRecords.assign(m_Players.size(), TurnReportEventRecord());
}

// Closes the turn: each player's events for m_Frame become the report SyncPlayer sends next. Call
// it while m_Frame still names the turn to be reported, or FindTurn looks in the wrong turn.
// Records are stored by place in the player list and read back by player index, so the two must
// agree.
void StrategyServer::RotateTurnRecords()
{
    m_TurnRecords.resize(m_Players.size());
    for (size_t i = 0; i < m_Players.size(); ++i) {
        PlayerEventTurn* bucket = m_Players[i]->m_Events.FindTurn(m_Frame);
        TurnReportEventRecord& record = m_TurnRecords[i];
        // A player without events this turn still has a record, with the flag false, so the list
        // keeps one entry per player.
        record.m_bHasEvents = bucket != nullptr;
        if (bucket)
            record.m_Events = bucket->m_Events;
    }
    m_PreviousTurnRecords = std::move(m_TurnRecords);
    // A moved-from vector has no promised contents, so it is cleared before being resized. The new
    // turn then starts with default records and nothing carried over.
    m_TurnRecords.clear();
    m_TurnRecords.resize(m_Players.size());
}

// Gives the running turn's record for writing, or null for an index out of range; the negative
// test comes before the cast, which would turn -1 into a huge number. Do not keep the pointer past
// a rotation or reset: it may then point into the previous turn's report or at freed memory.
TurnReportEventRecord* StrategyServer::GetTurnRecord(int32_t playerIndex)
{
    if (playerIndex < 0 || static_cast<size_t>(playerIndex) >= m_TurnRecords.size())
        return nullptr;
    return &m_TurnRecords[static_cast<size_t>(playerIndex)];
}

// The message does its own delivery and is given the server to find its recipients; it is taken by
// non-const reference, so the call may change it.
void StrategyServer::ApplyCommMessage(CommMessage& message)
{
    message.DeliverToRecipients(*this);
}
