#pragma once
// The host's side of a networked strategy turn, from the players' orders to
// the start of the next turn: it relays each player's end of turn, sends the
// turn update once every player is done, runs the encounter phase (which
// battles each player fights, who hosts each battle, who joins it, the launch
// and the results) and sends all results when every encounter has one.
//
// The strategy network server owns one and feeds it the messages of its
// clients after the sender check of each class; the flow checks again that a
// client acts only for the players it runs and that results come only from
// the battle's host. It answers through the host link; what it needs of the
// game is IHostTurnServer.
//
// Nothing here runs in lockstep: it lives on the host alone. Session keys
// come from the operating system's random source.
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/PayloadRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IStrategyHostLink;
class SNMCombatTimeRemaining;
class SNMEncounterQueryResults;
class SNMEncounterResults;
class SNMEndTurn;
class SNMHostCombatReply;
class SNMJoinCombatReply;
class SNMUpdate;
class SNMUpdateComplete;

// A player of the game: its id (the strategy player's) and its index.
struct TurnPlayer {
    int32_t m_PlayerId = 0;
    int32_t m_Index = 0;
};

// One encounter of the turn as the encounter phase sees it: its id and its
// participants in the encounter's order, each with its participant state.
struct TurnEncounterInfo {
    struct Party {
        int32_t m_PlayerId = 0;
        int32_t m_State = 0;
    };
    int32_t m_EncounterId = -1;
    std::vector<Party> m_Parties;
};

// What the flow asks of the host's game.
class IHostTurnServer {
public:
    virtual ~IHostTurnServer() = default;
    // The client that runs the player (its human or its computer player); -1 none.
    virtual int32_t FindClientOfPlayer(int32_t playerId) const = 0;
    virtual std::string GetPlayerName(int32_t playerId) const { return std::string(); }
    // The alliance module's lists of the turn (it clears its own once copied).
    virtual void FillTurnUpdate(SNMUpdate& update) {}
    // Whether the encounter's decisions make a battle.
    virtual bool NeedsBattle(int32_t index, const CombatParticipantList& decisions) { return true; }
    // The result of an encounter that is settled without a battle.
    virtual void ResolveWithoutBattle(int32_t index, const CombatParticipantList& decisions,
                                      CombatResultRecord& outResult)
    {
    }
};

class HostTurnFlow {
public:
    // The network settings a battle starts with.
    struct CombatSettings {
        int32_t m_LatencyMs = 1000; // "CombatLatency"
        bool m_bSyncCheck = true;   // "SyncCheckCombat"
        bool m_bSyncLog = false;    // "SyncLogCombat"
    };
    // Seconds between progress messages of the per-frame update.
    static constexpr double kProgressInterval = 5.0;

    HostTurnFlow(IStrategyHostLink& link, IHostTurnServer& server);
    ~HostTurnFlow();

    void SetCombatSettings(const CombatSettings& settings) { m_Settings = settings; }

    // A new turn with the game's players; nobody has ended it yet.
    void BeginTurn(const std::vector<TurnPlayer>& players);
    // A player's end of turn from the client that runs it: relayed to all; the
    // last one sends the turn update. False for a message the client may not
    // send or a player that ended the turn already.
    bool OnEndTurn(int32_t clientId, SNMEndTurn& message);
    bool HasEnded(int32_t playerId) const;

    // The host's own simulation processed the turn: with no encounters the
    // turn ends at once (an empty SNMAllCombatDone), else the clients are
    // asked which encounters their players fight.
    void OnLocalSimUpdated(int32_t turn, const std::vector<TurnEncounterInfo>& encounters);
    bool IsEncounterPhase() const { return m_bPhase; }

    void OnEncounterQueryResults(int32_t clientId, const SNMEncounterQueryResults& message);
    // The encounter-selection time ran out: players that have not answered
    // count as having answered nothing.
    void ExpireQuery();
    void OnHostCombatReply(int32_t clientId, const SNMHostCombatReply& message);
    void OnJoinCombatReply(int32_t clientId, const SNMJoinCombatReply& message);
    void OnCombatTimeRemaining(int32_t clientId, const SNMCombatTimeRemaining& message);
    // Takes the result out of the message.
    void OnEncounterResults(int32_t clientId, SNMEncounterResults& message);
    void OnUpdateComplete(int32_t clientId, const SNMUpdateComplete& message);
    // A client left: its battles go on without it, or start anew when it
    // hosted them.
    void OnClientLeft(int32_t clientId);
    // The per-frame update, with the host's clock in seconds: progress at most
    // every kProgressInterval.
    void Update(double now);

    // The saved game the host's own client wrote last (handed over in a host
    // migration).
    const std::string& GetMigrationSave() const { return m_MigrationSave; }
    const CombatParticipantList& GetDecisions() const { return m_Decisions; }

private:
    struct BattleClient {
        int32_t m_ClientId = -1;
        int32_t m_PlayerId = 0; // its player in this battle
        bool m_bConnected = false;
        std::string m_CombatName;
    };
    struct Battle {
        int32_t m_Index = -1;
        std::string m_Key;
        ConnectionRecord m_Address;
        bool m_bHostReady = false;
        bool m_bLaunched = false;
        float m_TimeLeft = 0.0f;
        std::vector<BattleClient> m_Clients; // the host first
    };
    struct Slot {
        TurnEncounterInfo m_Info;
        std::unique_ptr<CombatResultRecord> m_pResult;
        bool m_bResultFromHost = false;
        std::vector<int32_t> m_FailedHosts;
    };

    bool RunsPlayer(int32_t clientId, int32_t playerId) const;
    bool HasAnswered(int32_t playerId) const;
    bool IsPartyDecided(const Slot& slot, int32_t party) const;
    bool IsPlayerDecided(int32_t playerId) const;
    Battle* FindBattleOfClient(int32_t clientId);
    Battle* FindBattle(int32_t index);
    void SendStatus(int32_t playerId, int32_t status);
    void SendProgress();
    // Re-evaluates the phase: progress, new battles, and the end of the phase.
    void Evaluate();
    void StartBattle(int32_t index, const std::vector<BattleClient>& clients);
    // The client's player gives up the battle: status 2 and its decision back
    // to its default.
    void DropFromBattle(const Battle& battle, const BattleClient& client);
    void EndBattle(int32_t index);
    void CheckBattle(Battle& battle);
    void Launch(Battle& battle);
    std::string ClientName(int32_t clientId) const;

    IStrategyHostLink& m_Link;
    IHostTurnServer& m_Server;
    CombatSettings m_Settings;
    std::vector<TurnPlayer> m_Players;
    std::vector<int32_t> m_Ended;
    bool m_bPhase = false;
    std::vector<Slot> m_Slots;
    std::vector<int32_t> m_Answered;
    CombatParticipantList m_Decisions;
    std::vector<Battle> m_Battles;
    double m_LastProgress = 0.0;
    bool m_bProgressClock = false;
    bool m_bEvaluating = false;
    std::string m_MigrationSave;
};
