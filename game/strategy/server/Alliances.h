#pragma once
// The host's alliance negotiation ("Alliances:"): the authoritative table of
// alliances and non-aggression pacts, and the invitations that change it.
// A player invites another, every player whose vote counts answers, the host
// concludes by majority; players leave alliances, break pacts and withdraw
// invitations. A change is made in the table at once and sent at once to the
// players it concerns (SNMUpdateAlliances); every machine's game changes
// only at the turn barrier, when the table and the turn's reports of broken
// pacts and left alliances travel in the turn update.
//
// Players are named by network id on the wire; the masks use player indexes.
// Only the hosting machine has this object; main thread only.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NetMessage;
class SNMUpdate;
class StrategyServer;

// The answer texts of ALRESPONSE_ACCEPT, _REJECT and _QUITIF.
extern const char* g_strAlresponseAccept;
extern const char* g_strAlresponseReject;
extern const char* g_strAlresponseQuitIf;

// One player's answer inside an invitation.
struct AllianceResponse {
    enum Answer : int32_t { ALRESPONSE_ACCEPT = 0, ALRESPONSE_REJECT = 1, ALRESPONSE_QUITIF = 2 };
    int32_t m_PlayerId = 0;
    int32_t m_Response = ALRESPONSE_REJECT;
    bool m_bConfirmed = false;
};

// One side of an invitation, as it stood when the invitation was made.
struct AllianceInvitationParty {
    int32_t m_PlayerId = 0;
    int32_t m_AllianceId = -1;
    uint32_t m_Members = 0;
    std::vector<AllianceResponse> m_Responses;
};

// An invitation to an alliance or a pact; the record the progress message
// carries to every responder.
class AllianceInvitation : public ISerializable {
public:
    enum JoinCase : int32_t {
        ALJOIN_NONE = 0,
        ALJOIN_NEW = 1,
        ALJOIN_INVITER_JOINS = 2,
        ALJOIN_INVITEE_JOINS = 3,
        ALJOIN_MERGE = 4,
    };
    enum Kind : int32_t { ALINVITE_NONAGGRESSION = 1, ALINVITE_ALLIANCE = 2 };
    // The most responses a party may carry on the wire: one per player bit.
    static constexpr int32_t kMaxResponses = 32;

    // Unlabelled, in this order: join case, id, kind, the four flags, then
    // each party (player, alliance, members, responses as a count and objects).
    // A response count out of range fails the stream.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    // The response of the player (network id), in the inviter's party first;
    // null when the player is no responder.
    AllianceResponse* FindResponse(int32_t playerId);
    const AllianceResponse* FindResponse(int32_t playerId) const;
    bool AllConfirmed() const;
    // The response list of the party that holds the player's response; null
    // when the player is no responder.
    const std::vector<AllianceResponse>* FindResponseList(int32_t playerId) const;
    // An alliance invitation on which the player's side votes together: its
    // party's response list holds two or more responses.
    bool UsesGroupVote(int32_t playerId) const;
    // Whether the player (network id, with its index bit) is the party's
    // player or a member of the party's alliance.
    static bool IsInParty(const AllianceInvitationParty& party, int32_t playerId, uint32_t playerBit);
    // How the invitation reads for the player: text case 0-4, -1 for none.
    // counterpart (may be null) gets the other party's player (0 for none),
    // otherSide the index mask of that party's alliance members when the
    // invitation is about alliances; the caller adds the counterpart's own
    // bit, which only the players' list knows.
    int32_t RoleFor(int32_t playerId, uint32_t playerBit, int32_t* counterpart, uint32_t* otherSide) const;

    int32_t m_JoinCase = -1;
    bool m_bAnnounced = false;
    bool m_bClosed = false;
    bool m_bAccepted = false;
    bool m_bCancelled = false;
    uint32_t m_Id = 0;
    AllianceInvitationParty m_Inviter;
    AllianceInvitationParty m_Invitee;
    int32_t m_Kind = 0;
};

class Alliances : public StrategyNetworkServer::AllianceNegotiator {
public:
    // Sends a message to the connection of the player with that network id.
    using PlayerSender = std::function<void(uint32_t playerId, NetMessage& message)>;

    // The notice codes of SNMAllianceNotify.
    enum Notice : int32_t {
        ALNOTICE_ALLIANCE_ACCEPTED = 0,
        ALNOTICE_ALLIANCE_DECLINED = 1,
        ALNOTICE_NONAGGRESSION_ACCEPTED = 2,
        ALNOTICE_NONAGGRESSION_DECLINED = 3,
        ALNOTICE_LEFT_ALLIANCE = 4,
        ALNOTICE_NONAGGRESSION_BROKEN = 5,
        ALNOTICE_INVITE_CANCELLED = 6,
    };

    // One row per player of the game, filled from the players' alliances;
    // every row that differs from no alliance is sent at once.
    Alliances(StrategyServer& game, PlayerSender send);
    // The network server's negotiator: messages go to the player's connection.
    Alliances(StrategyServer& game, StrategyNetworkServer& server);
    ~Alliances() override;
    Alliances(const Alliances&) = delete;
    Alliances& operator=(const Alliances&) = delete;

    // Lets progress messages be read on this machine (every machine's network
    // client reads them).
    static void InstallInvitationRecord();

    // The negotiator's duties: the table and the turn's reports into the
    // update; the six alliance messages from clients.
    void FillTurnUpdate(SNMUpdate& update) override;
    bool OnMessage(ServerClientContext& client, NetMessage& message) override;
    // True when the message is an alliance message (after handling it).
    bool HandleMessage(NetMessage& message);

    // The player's row; null for a player the game does not have.
    const AllianceState* GetState(uint32_t playerId) const;
    const std::vector<AllianceInvitation>& GetInvitations() const { return m_Invitations; }

    void OnInvite(int32_t inviter, int32_t invitee, int32_t kind);
    void OnInviteResponse(int32_t player, int32_t invitationId, int32_t response, bool confirmed);
    void OnLeaveAlliance(int32_t player);
    void OnLeaveNonAggression(int32_t player, int32_t other);
    void OnCancelInvite(int32_t inviter, int32_t invitee);
    // A chat line about an open invitation: back to the sender unchanged,
    // then, translated for each reader, to every other player of the
    // sender's side whose answer is not confirmed. Nothing for an invitation
    // that is not open; only the echo for a sender who is no responder.
    void OnInviteChat(uint32_t invitationId, int32_t sender, const std::string& text);
    // A script set the player's row on the game (sv_EndAlliance): the table
    // takes it, so the next turn barrier keeps it.
    void OnScriptAlliance(uint32_t playerId, const AllianceState& state);
    void CopyStates(SNMUpdate& update) const;
    void TakeTurnReports(SNMUpdate& update);
    // The smallest alliance number no row holds.
    int32_t NextFreeAllianceID() const;

private:
    // The player index of a network id; -1 when the game has no such player
    // or the index has no row.
    int32_t IndexOf(int32_t playerId) const;
    AllianceInvitation* FindInvitation(int32_t inviter, int32_t invitee);
    AllianceInvitation* FindInvitation(uint32_t id);
    // False for a kind other than 1 and 2.
    bool InitInvitation(AllianceInvitation& invitation, int32_t inviter, int32_t invitee, int32_t kind);
    void FillParty(AllianceInvitationParty& party, int32_t index, bool members, bool self);
    void SendProgress(const AllianceInvitation& invitation);
    void Conclude(AllianceInvitation& invitation);
    void CloseInvitation(uint32_t id);
    int32_t PickMergeSurvivor(int32_t a, int32_t b) const;
    void RecomputeMembers();
    void BroadcastChanges();
    void Notify(int32_t recipientIndex, int32_t code, int32_t otherIndex);
    uint32_t IdAt(int32_t index) const;

    StrategyServer& m_Game;
    // Expires with the table; the game's script hook checks it.
    std::shared_ptr<bool> m_pAlive;
    PlayerSender m_Send;
    uint32_t m_NextInvitationId = 1;
    std::vector<AllianceInvitation> m_Invitations;
    std::vector<AllianceState> m_Table;
    std::vector<AllianceState> m_LastSent;
    std::vector<uint32_t> m_BrokenPacts;
    std::vector<uint32_t> m_LeftAlliances;
};
