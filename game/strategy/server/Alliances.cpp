// The host's alliance negotiation: invitations, majorities, leaving and
// breaking, and the table each player is told of.
#include "game/strategy/server/Alliances.h"

#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/net/NetMessage.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/ChatTranslator.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

// The answers of an invitation as the players read them.
const char* g_strAlresponseAccept = "";
const char* g_strAlresponseReject = "";
const char* g_strAlresponseQuitIf = "";
// The entry takes the address of the pointer, not of the text, so the pointer itself can be
// redirected to the localized string. The pointers start as empty strings through constant
// initialization, so they are valid before these entries are constructed.
static LocalizedString s_AlresponseAcceptEntry(&g_strAlresponseAccept, "ALRESPONSETEXT_ACCEPT");
static LocalizedString s_AlresponseRejectEntry(&g_strAlresponseReject, "ALRESPONSETEXT_REJECT");
static LocalizedString s_AlresponseQuitIfEntry(&g_strAlresponseQuitIf, "ALRESPONSETEXT_QUITIF");

void RegisterAlliancesLabels()
{
    // __FILE__ expands to the path of this source, so the call has to stay in the file that holds
    // the label entries above.
    RegisterLabelsDeclaredIn(__FILE__);
}

namespace {

// Width of the uint32_t masks. Bit k of a mask stands for the player at index k, the same index
// that selects the row in m_Table, so a player at index 32 or above has no bit.
constexpr int32_t kMaskBits = 32;

// Compares the three fields that go out in an update. BroadcastChanges uses it to skip rows whose
// owner was already told the same thing.
bool SameState(const AllianceState& a, const AllianceState& b)
{
    return a.m_AllianceId == b.m_AllianceId && a.m_AllianceMask == b.m_AllianceMask &&
           a.m_NonAggressionMask == b.m_NonAggressionMask;
}

// Mask with the single bit of a player index: index 3 gives 8. An index outside 0 to 31 gives 0
// rather than an undefined shift, so testing or setting it has no effect.
uint32_t Bit(int32_t index)
{
    return index >= 0 && index < kMaskBits ? 1u << index : 0u;
}

// A party passes when its accepting answers are at least as many as the others.
bool Majority(const AllianceInvitationParty& party)
{
    // Any answer other than ALRESPONSE_ACCEPT counts against, including ALRESPONSE_QUITIF. A tie
    // passes: one accept and one reject give 1 >= 1. An empty list passes too, 0 >= 0, which is
    // how an inviter without a vote of its own does not block the result.
    int32_t accept = 0;
    int32_t against = 0;
    for (const AllianceResponse& response : party.m_Responses)
        (response.m_Response == AllianceResponse::ALRESPONSE_ACCEPT ? accept : against) += 1;
    return accept >= against;
}

// Writes one side of an invitation. The order and types of the fields must match LoadParty
// exactly, since the values are written without names. The member mask goes through int32_t and
// keeps its bit pattern, bit 31 included.
void SaveParty(IDataStream& stream, AllianceInvitationParty& party)
{
    stream.WriteInt(nullptr, party.m_PlayerId);
    stream.WriteInt(nullptr, party.m_AllianceId);
    stream.WriteInt(nullptr, static_cast<int32_t>(party.m_Members));
    stream.WriteInt(nullptr, static_cast<int32_t>(party.m_Responses.size()));
    for (AllianceResponse& response : party.m_Responses) {
        stream.WriteInt(nullptr, response.m_PlayerId);
        stream.WriteInt(nullptr, response.m_Response);
        stream.WriteBool(nullptr, response.m_bConfirmed);
    }
}

// Reads what SaveParty wrote. Returns false when the response count cannot be used, and the caller
// must then stop reading, because the position in the stream no longer matches any field.
bool LoadParty(IDataStream& stream, AllianceInvitationParty& party)
{
    int32_t members = 0;
    int32_t count = 0;
    stream.ReadInt(nullptr, party.m_PlayerId);
    stream.ReadInt(nullptr, party.m_AllianceId);
    stream.ReadInt(nullptr, members);
    party.m_Members = static_cast<uint32_t>(members);
    // The count is checked before it sizes the vector, so a negative or oversized value from the
    // stream never turns into a huge allocation. Marking the stream as failed lets the reader of
    // the whole message learn of it.
    if (!stream.ReadInt(nullptr, count) || count < 0 || count > AllianceInvitation::kMaxResponses) {
        LogWarning("AllianceInvitation::Load: bad response count %d\n", count);
        stream.MarkFailed();
        return false;
    }
    // Replaces any responses the party already held, so loading into a used object leaves no old
    // voters behind.
    party.m_Responses.assign(static_cast<size_t>(count), AllianceResponse());
    for (AllianceResponse& response : party.m_Responses) {
        stream.ReadInt(nullptr, response.m_PlayerId);
        stream.ReadInt(nullptr, response.m_Response);
        stream.ReadBool(nullptr, response.m_bConfirmed);
    }
    return true;
}

// Factory for the record carried by SNMAllianceInviteProgress; InstallInvitationRecord hands it
// over as a plain function.
std::unique_ptr<ISerializable> MakeInvitationRecord()
{
    return std::make_unique<AllianceInvitation>();
}

} // namespace

// --- AllianceInvitation ---

void AllianceInvitation::Save(IDataStream& stream)
{
    // The join case is written first, before the id. Load reads the same sequence, so a field
    // added or moved here must change there as well.
    stream.WriteInt(nullptr, m_JoinCase);
    stream.WriteInt(nullptr, static_cast<int32_t>(m_Id));
    stream.WriteInt(nullptr, m_Kind);
    stream.WriteBool(nullptr, m_bAnnounced);
    stream.WriteBool(nullptr, m_bClosed);
    stream.WriteBool(nullptr, m_bAccepted);
    stream.WriteBool(nullptr, m_bCancelled);
    SaveParty(stream, m_Inviter);
    SaveParty(stream, m_Invitee);
}

void AllianceInvitation::Load(IDataStream& stream)
{
    int32_t id = 0;
    stream.ReadInt(nullptr, m_JoinCase);
    stream.ReadInt(nullptr, id);
    m_Id = static_cast<uint32_t>(id);
    stream.ReadInt(nullptr, m_Kind);
    stream.ReadBool(nullptr, m_bAnnounced);
    stream.ReadBool(nullptr, m_bClosed);
    stream.ReadBool(nullptr, m_bAccepted);
    stream.ReadBool(nullptr, m_bCancelled);
    // The second party is read only if the first one was sound; after a bad count the following
    // bytes cannot be interpreted.
    if (LoadParty(stream, m_Inviter))
        LoadParty(stream, m_Invitee);
}

// Searches the inviter's side first, then the invitee's, and returns the first match. The pointer
// leads into the party's vector, so it is good only until that list or the invitation itself is
// moved or changed. Null means the player has no vote here.
AllianceResponse* AllianceInvitation::FindResponse(int32_t playerId)
{
    for (AllianceInvitationParty* party : {&m_Inviter, &m_Invitee})
        for (AllianceResponse& response : party->m_Responses)
            if (response.m_PlayerId == playerId)
                return &response;
    return nullptr;
}

const AllianceResponse* AllianceInvitation::FindResponse(int32_t playerId) const
{
    // Shares the search with the non-const overload. Casting const away is harmless here because
    // that overload only reads, and the result becomes const again on return.
    return const_cast<AllianceInvitation*>(this)->FindResponse(playerId);
}

// Same search order as FindResponse, but returns the whole list of the side that holds the player,
// so a caller can see who votes alongside.
const std::vector<AllianceResponse>* AllianceInvitation::FindResponseList(int32_t playerId) const
{
    for (const AllianceInvitationParty* party : {&m_Inviter, &m_Invitee})
        for (const AllianceResponse& response : party->m_Responses)
            if (response.m_PlayerId == playerId)
                return &party->m_Responses;
    return nullptr;
}

bool AllianceInvitation::UsesGroupVote(int32_t playerId) const
{
    const std::vector<AllianceResponse>* list = FindResponseList(playerId);
    // A vote is a group matter only for an alliance invitation with at least two voters on the
    // player's own side. A lone invitee, with a list of one, simply answers for itself.
    return m_Kind == ALINVITE_ALLIANCE && list && list->size() >= 2;
}

// The named player belongs to its party in any case. Others belong through the member mask, which
// counts only while the party has an alliance; with id -1 the mask is ignored.
bool AllianceInvitation::IsInParty(const AllianceInvitationParty& party, int32_t playerId, uint32_t playerBit)
{
    return party.m_PlayerId == playerId || (party.m_AllianceId != -1 && (party.m_Members & playerBit) != 0);
}

// Tells a player how an invitation concerns it. The result is 0 for a pact, 1 for founding an
// alliance, 2 for the lone player who would join, 4 for a member of the alliance being joined, 3
// for a merge, and -1 for no part in it. Both output pointers are optional and are set to 0 before
// anything else, so they are defined on each return path.
int32_t AllianceInvitation::RoleFor(int32_t playerId, uint32_t playerBit, int32_t* counterpart,
                                    uint32_t* otherSide) const
{
    if (counterpart)
        *counterpart = 0;
    if (otherSide)
        *otherSide = 0;
    if (playerId == 0)
        return -1;
    const bool inviterPlayer = m_Inviter.m_PlayerId == playerId;
    const bool inviteePlayer = m_Invitee.m_PlayerId == playerId;
    const bool inInviter = IsInParty(m_Inviter, playerId, playerBit);
    const bool inInvitee = IsInParty(m_Invitee, playerId, playerBit);
    int32_t role = -1;
    switch (m_JoinCase) {
    case ALJOIN_NONE:
        role = inviterPlayer || inviteePlayer ? 0 : -1;
        break;
    case ALJOIN_NEW:
        role = inviterPlayer || inviteePlayer ? 1 : -1;
        break;
    // Example: unallied player 7 invites player 9, whose alliance has mask 6. Player 7 gets role
    // 2, counterpart 9 and other side 6. An ally of 9 with bit 2 gets role 4, counterpart 7 and
    // other side 0, since 7 has no alliance.
    case ALJOIN_INVITER_JOINS:
        role = inviterPlayer ? 2 : inInvitee ? 4 : -1;
        break;
    case ALJOIN_INVITEE_JOINS:
        role = inInviter ? 4 : inviteePlayer ? 2 : -1;
        break;
    case ALJOIN_MERGE:
        role = inInviter || inInvitee ? 3 : -1;
        break;
    default:
        break;
    }
    // The other side: the other party's player, with its alliance's members
    // when the invitation is about alliances.
    const AllianceInvitationParty* other = inInviter ? &m_Invitee : inInvitee ? &m_Inviter : nullptr;
    // Filled by party membership, not by role. In a pact between allied players, an ally of the
    // inviter gets role -1 and still receives the invitee as counterpart.
    if (other) {
        uint32_t mask = m_JoinCase != ALJOIN_NONE && other->m_AllianceId != -1 ? other->m_Members : 0;
        if (counterpart)
            *counterpart = other->m_PlayerId;
        if (otherSide)
            *otherSide = mask;
    }
    return role;
}

// True when no listed voter is still deciding. Sides with empty lists hold nothing up, so an
// inviter without an entry is not waited for.
bool AllianceInvitation::AllConfirmed() const
{
    for (const AllianceInvitationParty* party : {&m_Inviter, &m_Invitee})
        for (const AllianceResponse& response : party->m_Responses)
            if (!response.m_bConfirmed)
                return false;
    return true;
}

// --- Alliances ---

Alliances::Alliances(StrategyServer& game, PlayerSender send) : m_Game(game), m_Send(std::move(send))
{
    // Installed before anything is sent, so the progress message has its factory from the start.
    InstallInvitationRecord();
    // A negative player count is taken as no players. The five per-player vectors share this size
    // and the player index, and the code below never resizes them, so references and pointers to
    // rows stay valid while the table lives.
    const size_t rows = static_cast<size_t>(std::max(0, game.GetPlayerCount()));
    m_Table.assign(rows, AllianceState());
    m_LastSent.assign(rows, AllianceState());
    m_BrokenPacts.assign(rows, 0);
    m_LeftAlliances.assign(rows, 0);
    for (size_t i = 0; i < rows; ++i)
        if (const StrategyPlayer* player = game.GetPlayerAt(static_cast<int32_t>(i)))
            m_Table[i] = player->m_Team;
    // m_LastSent holds default states at this point, so only players whose starting state differs
    // from the default get an update.
    BroadcastChanges();
    // The game may end before or after this table: the hook only answers while
    // the table lives, and the destructor never touches the game.
    m_pAlive = std::make_shared<bool>(true);
    // The hook must hold a weak pointer. A shared one would keep the flag alive inside the game's
    // hook, and expired() would never turn true after the table is gone.
    std::weak_ptr<bool> alive = m_pAlive;
    m_Game.SetScriptAllianceHook([this, alive](uint32_t playerId, const AllianceState& state) {
        if (!alive.expired())
            OnScriptAlliance(playerId, state);
    });
}

Alliances::~Alliances() = default;

// Takes a state set by a script as it comes, replacing the row whole: masks are not rebuilt and
// other rows are not touched. A player without a row is ignored.
void Alliances::OnScriptAlliance(uint32_t playerId, const AllianceState& state)
{
    const int32_t index = IndexOf(static_cast<int32_t>(playerId));
    if (index < 0)
        return;
    // The script made the same change on every machine already; the table
    // only has to hand it back unchanged at the barrier.
    m_Table[static_cast<size_t>(index)] = state;
    BroadcastChanges();
}

Alliances::Alliances(StrategyServer& game, StrategyNetworkServer& server)
    : Alliances(game, [&server](uint32_t playerId, NetMessage& message) {
          // The sender keeps a reference to the server, so the server must outlive this object and
          // any message it still sends.
          server.SendToObjectOwner(playerId, message);
      })
{
}

// Uses no member state and sets the same factory each time, so repeated calls change nothing.
void Alliances::InstallInvitationRecord()
{
    SNMAllianceInviteProgress::SetInvitationFactory(MakeInvitationRecord);
}

void Alliances::FillTurnUpdate(SNMUpdate& update)
{
    CopyStates(update);
    // The states are copied, but the reports are handed over and cleared. A second call in the
    // same turn would carry the full table with empty reports, so call this once per update sent.
    TakeTurnReports(update);
}

bool Alliances::OnMessage(ServerClientContext&, NetMessage& message)
{
    // The server checked the sender against the player each message names.
    return HandleMessage(message);
}

// Dispatches by the address of the type descriptor, which makes each static_cast below match the
// real message class. True means the type belongs here, even if the handler then ignored the
// request; false leaves the message for someone else.
bool Alliances::HandleMessage(NetMessage& message)
{
    const NetMessageType& type = message.GetType();
    if (&type == &SNMAllianceInvite::s_Type) {
        const auto& invite = static_cast<const SNMAllianceInvite&>(message);
        OnInvite(invite.m_InviterId, invite.m_InviteeId, invite.m_Kind);
        return true;
    }
    if (&type == &SNMAllianceReply::s_Type) {
        const auto& reply = static_cast<const SNMAllianceReply&>(message);
        OnInviteResponse(reply.m_ResponderId, reply.m_InvitationId, reply.m_Answer, reply.m_bConfirmed);
        return true;
    }
    if (&type == &SNMLeaveAlliance::s_Type) {
        OnLeaveAlliance(static_cast<const SNMLeaveAlliance&>(message).m_PlayerId);
        return true;
    }
    if (&type == &SNMLeaveNonAggression::s_Type) {
        const auto& leave = static_cast<const SNMLeaveNonAggression&>(message);
        OnLeaveNonAggression(leave.m_PlayerId, leave.m_OtherId);
        return true;
    }
    if (&type == &SNMCancelAllianceInvite::s_Type) {
        const auto& cancel = static_cast<const SNMCancelAllianceInvite&>(message);
        OnCancelInvite(cancel.m_InviterId, cancel.m_InviteeId);
        return true;
    }
    if (&type == &SNMAllianceInviteChat::s_Type) {
        const auto& chat = static_cast<const SNMAllianceInviteChat&>(message);
        OnInviteChat(static_cast<uint32_t>(chat.m_InvitationId), chat.m_SenderId, chat.m_Text);
        return true;
    }
    return false;
}

// Points into the live table, so the values seen through it change with later negotiations. Null
// for a player without a usable index.
const AllianceState* Alliances::GetState(uint32_t playerId) const
{
    const int32_t index = IndexOf(static_cast<int32_t>(playerId));
    return index < 0 ? nullptr : &m_Table[static_cast<size_t>(index)];
}

// Turns a player id into a row index, or -1 when the player is unknown, lies beyond the table or
// has no bit in the masks. Handlers call it before touching m_Table; a result of 0 or more is
// valid both as a row and as an argument to Bit.
int32_t Alliances::IndexOf(int32_t playerId) const
{
    const StrategyPlayer* player = m_Game.FindPlayer(static_cast<uint32_t>(playerId));
    const int32_t index = player ? player->GetPlayerIndex() : -1;
    return index >= 0 && index < static_cast<int32_t>(m_Table.size()) && index < kMaskBits ? index : -1;
}

// The reverse of IndexOf. An empty slot gives 0, the id RoleFor treats as no player.
uint32_t Alliances::IdAt(int32_t index) const
{
    const StrategyPlayer* player = m_Game.GetPlayerAt(index);
    return player ? player->GetID() : 0;
}

// The pair is directed: an invitation from A to B is not found when asking for B to A, so both may
// be open at once. The pointer is lost as soon as m_Invitations grows or an element is erased.
AllianceInvitation* Alliances::FindInvitation(int32_t inviter, int32_t invitee)
{
    for (AllianceInvitation& invitation : m_Invitations)
        if (invitation.m_Inviter.m_PlayerId == inviter && invitation.m_Invitee.m_PlayerId == invitee)
            return &invitation;
    return nullptr;
}

AllianceInvitation* Alliances::FindInvitation(uint32_t id)
{
    for (AllianceInvitation& invitation : m_Invitations)
        if (invitation.m_Id == id)
            return &invitation;
    return nullptr;
}

void Alliances::OnInvite(int32_t inviter, int32_t invitee, int32_t kind)
{
    if (IndexOf(inviter) < 0 || IndexOf(invitee) < 0 || kind <= 0)
        return;
    if (const AllianceInvitation* open = FindInvitation(inviter, invitee)) {
        // Repeating an open invitation of the same kind changes nothing and keeps the answers
        // given so far. A different kind cancels the open one first, which keeps at most one
        // invitation per inviter and invitee.
        if (open->m_Kind == kind)
            return;
        OnCancelInvite(inviter, invitee);
    }
    AllianceInvitation invitation;
    if (!InitInvitation(invitation, inviter, invitee, kind))
        return;
    m_Invitations.push_back(invitation);
    // The first progress goes out while m_bAnnounced is still false, and later ones carry true.
    // Setting the flag before the send would make the opening message look like a follow-up.
    SendProgress(m_Invitations.back());
    m_Invitations.back().m_bAnnounced = true;
}

// Records the player's current alliance in the party and lists who may vote. The id and mask are a
// snapshot; Conclude compares the id with the table later to notice changes. The index must come
// from a successful IndexOf.
void Alliances::FillParty(AllianceInvitationParty& party, int32_t index, bool members, bool self)
{
    const AllianceState& row = m_Table[static_cast<size_t>(index)];
    party.m_PlayerId = static_cast<int32_t>(IdAt(index));
    party.m_AllianceId = row.m_AllianceId;
    party.m_Members = row.m_AllianceMask;
    // Members in index order; eliminated players have no vote.
    if (members)
        for (int32_t k = 0; k < static_cast<int32_t>(m_Table.size()) && k < kMaskBits; ++k) {
            // Bit k of the mask selects the player at index k: mask 5 lists the players at 0 and
            // 2.
            const StrategyPlayer* member = m_Game.GetPlayerAt(k);
            if ((row.m_AllianceMask & Bit(k)) == 0 || !member || member->IsEliminated())
                continue;
            AllianceResponse response;
            response.m_PlayerId = static_cast<int32_t>(member->GetID());
            party.m_Responses.push_back(response);
        }
    // Gives the named player a vote if the member pass did not list it, as with a pact or an
    // unallied invitee. The check keeps a player from being entered, and counted, twice.
    if (self) {
        const bool listed =
            std::any_of(party.m_Responses.begin(), party.m_Responses.end(),
                        [&](const AllianceResponse& r) { return r.m_PlayerId == party.m_PlayerId; });
        if (!listed) {
            AllianceResponse response;
            response.m_PlayerId = party.m_PlayerId;
            party.m_Responses.push_back(response);
        }
    }
}

bool Alliances::InitInvitation(AllianceInvitation& invitation, int32_t inviter, int32_t invitee, int32_t kind)
{
    // Rejects unknown kinds before the id counter advances, so a refused request uses up no id.
    if (kind != AllianceInvitation::ALINVITE_NONAGGRESSION && kind != AllianceInvitation::ALINVITE_ALLIANCE)
        return false;
    const bool alliance = kind == AllianceInvitation::ALINVITE_ALLIANCE;
    // The inviter's side is not given an extra entry, the invitee's side is: asking is the
    // inviter's consent, while the invitee must answer.
    FillParty(invitation.m_Inviter, IndexOf(inviter), alliance, false);
    FillParty(invitation.m_Invitee, IndexOf(invitee), alliance, true);
    // An inviter found among its alliance's voters starts with an accept. Only the answer is
    // preset; the confirmed flag is left as it was. In a pact the inviter has no entry and this
    // does nothing.
    if (AllianceResponse* own = invitation.FindResponse(inviter))
        own->m_Response = AllianceResponse::ALRESPONSE_ACCEPT;
    if (!alliance) {
        invitation.m_JoinCase = AllianceInvitation::ALJOIN_NONE;
    } else {
        const bool inviterAllied = invitation.m_Inviter.m_AllianceId != -1;
        const bool inviteeAllied = invitation.m_Invitee.m_AllianceId != -1;
        // The case follows from who already has an alliance. Inviter in alliance 3 and invitee at
        // -1 gives ALJOIN_INVITEE_JOINS; both at -1 gives ALJOIN_NEW.
        invitation.m_JoinCase = inviterAllied ? (inviteeAllied ? AllianceInvitation::ALJOIN_MERGE
                                                               : AllianceInvitation::ALJOIN_INVITEE_JOINS)
                                              : (inviteeAllied ? AllianceInvitation::ALJOIN_INVITER_JOINS
                                                               : AllianceInvitation::ALJOIN_NEW);
    }
    invitation.m_Kind = kind;
    invitation.m_Id = m_NextInvitationId++;
    // When the counter wraps around it steps over 0 and goes on from 1.
    if (m_NextInvitationId == 0)
        m_NextInvitationId = 1;
    invitation.m_bAnnounced = false;
    invitation.m_bClosed = false;
    invitation.m_bAccepted = false;
    invitation.m_bCancelled = false;
    return true;
}

// While the invitation is open, only voters still deciding get progress; once it is closed, every
// listed voter gets the final state, confirmed or not. An inviter without an entry receives none
// of these and learns the result from the notice in Conclude.
void Alliances::SendProgress(const AllianceInvitation& invitation)
{
    std::vector<int32_t> recipients;
    for (const AllianceInvitationParty* party : {&invitation.m_Inviter, &invitation.m_Invitee})
        for (const AllianceResponse& response : party->m_Responses)
            if (invitation.m_bClosed || !response.m_bConfirmed)
                recipients.push_back(response.m_PlayerId);
    for (const int32_t recipient : recipients) {
        SNMAllianceInviteProgress progress;
        progress.m_ReceiverId = recipient;
        // Each message owns its own copy, so what is sent does not change when the invitation is
        // later edited or erased.
        progress.m_pInvitation = std::make_unique<AllianceInvitation>(invitation);
        m_Send(static_cast<uint32_t>(recipient), progress);
    }
}

// Records one answer and concludes the invitation when it was the last one open. An unconfirmed
// answer may be replaced by a later reply; a confirmed one is final, and a further reply is logged
// without changing it.
void Alliances::OnInviteResponse(int32_t player, int32_t invitationId, int32_t response, bool confirmed)
{
    const int32_t index = IndexOf(player);
    if (index < 0)
        return;
    AllianceInvitation* invitation = FindInvitation(static_cast<uint32_t>(invitationId));
    if (!invitation) {
        LogWarningLevel(2, "Alliances: Player %d responding to invitation %d, but invitation not found.\n",
                        index, invitationId);
        return;
    }
    AllianceResponse* answer = invitation->FindResponse(player);
    if (!answer) {
        LogWarningLevel(2, "Alliances: Invitation response received from unexpected player.\n");
        return;
    }
    if (answer->m_bConfirmed) {
        LogWarningLevel(2,
                        "Alliances: Received response from player who confirmed their response earlier.\n");
    } else {
        answer->m_Response = response;
        answer->m_bConfirmed = confirmed;
    }
    if (invitation->AllConfirmed()) {
        // The id is kept aside and CloseInvitation looks the entry up again, so nothing relies on
        // this pointer after Conclude. Closing comes second so that the final progress carries the
        // outcome Conclude wrote.
        const uint32_t id = invitation->m_Id;
        Conclude(*invitation);
        CloseInvitation(id);
    } else {
        SendProgress(*invitation);
    }
}

// Counts both sides, applies the result to the table, broadcasts the changed rows and notifies the
// inviter. It leaves the invitation in the list; the caller closes it.
void Alliances::Conclude(AllianceInvitation& invitation)
{
    // Each side must pass by itself. Three accepts on one side cannot make up for a side with one
    // reject and no accept.
    bool accepted = Majority(invitation.m_Inviter) && Majority(invitation.m_Invitee);
    if (accepted)
        invitation.m_bAccepted = true;
    const int32_t inviter = IndexOf(invitation.m_Inviter.m_PlayerId);
    const int32_t invitee = IndexOf(invitation.m_Invitee.m_PlayerId);
    if (inviter < 0 || invitee < 0)
        return;
    // These references refer to rows of m_Table and stay valid through the relabelling and leaving
    // below, since the table keeps its size.
    AllianceState& a = m_Table[static_cast<size_t>(inviter)];
    AllianceState& b = m_Table[static_cast<size_t>(invitee)];
    // Copies: the responders' leaving below may change the invitation's list.
    const AllianceInvitation concluded = invitation;
    if (concluded.m_Kind == AllianceInvitation::ALINVITE_ALLIANCE && accepted) {
        // The join case was chosen from the alliances at the time of the invitation. If either
        // player has since joined or left one, applying it could pull the wrong players together,
        // so the invitation counts as declined.
        if (a.m_AllianceId == concluded.m_Inviter.m_AllianceId &&
            b.m_AllianceId == concluded.m_Invitee.m_AllianceId) {
            switch (concluded.m_JoinCase) {
            case AllianceInvitation::ALJOIN_NEW: {
                // The number is taken once and given to both. A second call after the first
                // assignment would see it in use and return another.
                const int32_t number = NextFreeAllianceID();
                a.m_AllianceId = number;
                b.m_AllianceId = number;
                break;
            }
            case AllianceInvitation::ALJOIN_INVITER_JOINS:
                a.m_AllianceId = b.m_AllianceId;
                break;
            case AllianceInvitation::ALJOIN_INVITEE_JOINS:
                b.m_AllianceId = a.m_AllianceId;
                break;
            case AllianceInvitation::ALJOIN_MERGE: {
                // Both ids are copied before the loop because it rewrites the rows a and b refer
                // to. With ids 2 and 5 and more systems under 5, each row with 2 becomes 5.
                const int32_t survivor = PickMergeSurvivor(a.m_AllianceId, b.m_AllianceId);
                const int32_t other = survivor == a.m_AllianceId ? b.m_AllianceId : a.m_AllianceId;
                for (AllianceState& row : m_Table)
                    if (row.m_AllianceId == other)
                        row.m_AllianceId = survivor;
                break;
            }
            default:
                break;
            }
            // The cases above change only ids; the masks are derived from them here. QUITIF voters
            // leave afterwards, from the joined alliance, so the remaining members of both sides
            // are notified. With answers accept, accept, quit-if, the side passes 2 to 1 and the
            // third player then leaves.
            RecomputeMembers();
            for (const AllianceInvitationParty* party : {&concluded.m_Inviter, &concluded.m_Invitee})
                for (const AllianceResponse& response : party->m_Responses)
                    if (response.m_Response == AllianceResponse::ALRESPONSE_QUITIF)
                        OnLeaveAlliance(response.m_PlayerId);
            RecomputeMembers();
        } else {
            LogWarningLevel(2, "Alliances have changed since invitation was sent.  Ignorning invitation.\n");
            RecomputeMembers();
            // Nothing was joined: the final progress and the inviter's notice
            // say it was declined, not accepted.
            invitation.m_bAccepted = false;
            accepted = false;
        }
    } else if (concluded.m_Kind == AllianceInvitation::ALINVITE_NONAGGRESSION && accepted) {
        // Allies hold no pact with each other.
        if (b.m_AllianceId != -1 && b.m_AllianceId == a.m_AllianceId)
            return;
        // A pact is stored on both rows, and OnLeaveNonAggression clears both again.
        a.m_NonAggressionMask |= Bit(invitee);
        b.m_NonAggressionMask |= Bit(inviter);
    }
    BroadcastChanges();
    const bool alliance = concluded.m_Kind == AllianceInvitation::ALINVITE_ALLIANCE;
    const int32_t code = alliance
                             ? (accepted ? ALNOTICE_ALLIANCE_ACCEPTED : ALNOTICE_ALLIANCE_DECLINED)
                             : (accepted ? ALNOTICE_NONAGGRESSION_ACCEPTED : ALNOTICE_NONAGGRESSION_DECLINED);
    Notify(inviter, code, invitee);
}

// Marks the invitation closed, sends the final state and removes it, in that order: m_bClosed is
// what makes SendProgress reach voters who had already confirmed. An unknown id is ignored.
// Erasing invalidates pointers into m_Invitations.
void Alliances::CloseInvitation(uint32_t id)
{
    auto it = std::find_if(m_Invitations.begin(), m_Invitations.end(),
                           [id](const AllianceInvitation& each) { return each.m_Id == id; });
    if (it == m_Invitations.end())
        return;
    it->m_bClosed = true;
    SendProgress(*it);
    m_Invitations.erase(it);
}

// The alliance owning more star systems keeps its id; on a tie the first argument wins, which is
// the inviter's. The count reads each owner's m_Team, not this table, and skips systems without an
// owner.
int32_t Alliances::PickMergeSurvivor(int32_t a, int32_t b) const
{
    int64_t coloniesA = 0;
    int64_t coloniesB = 0;
    for (int32_t s = 0; s < m_Game.GetSystemCount(); ++s) {
        const StarSystem* system = m_Game.GetStarSystem(s);
        const StrategyPlayer* owner = system ? system->GetOwner() : nullptr;
        if (!owner)
            continue;
        if (owner->m_Team.m_AllianceId == a)
            ++coloniesA;
        else if (owner->m_Team.m_AllianceId == b)
            ++coloniesB;
    }
    return coloniesA < coloniesB ? b : a;
}

// Lowest id from 0 upwards that no row uses: with 0, 1 and 3 taken it returns 2. The id of a
// dissolved alliance is thus given out again. Zero is a real alliance; -1 means none.
int32_t Alliances::NextFreeAllianceID() const
{
    std::set<int32_t> used;
    for (const AllianceState& row : m_Table)
        if (row.m_AllianceId != -1)
            used.insert(row.m_AllianceId);
    int32_t next = 0;
    while (used.count(next) != 0)
        ++next;
    return next;
}

// Rebuilds the member masks from the ids. Rows with ids 0, -1, 0 give mask 5 to the first and
// third. Pacts between allies are dropped on the way.
void Alliances::RecomputeMembers()
{
    for (AllianceState& row : m_Table) {
        // Rows without an alliance are left alone, so whoever sets an id to -1 must clear its mask
        // too, as OnLeaveAlliance does.
        if (row.m_AllianceId == -1)
            continue;
        uint32_t members = 0;
        for (size_t k = 0; k < m_Table.size(); ++k)
            if (m_Table[k].m_AllianceId == row.m_AllianceId)
                members |= Bit(static_cast<int32_t>(k));
        row.m_AllianceMask = members;
        row.m_NonAggressionMask &= ~members;
    }
}

// Sends each changed row to the player it belongs to and remembers it as sent. Calling it again
// without a change sends nothing, so handlers can call it freely after each step.
void Alliances::BroadcastChanges()
{
    for (size_t i = 0; i < m_Table.size(); ++i) {
        if (SameState(m_Table[i], m_LastSent[i]))
            continue;
        SNMUpdateAlliances update;
        update.m_PlayerId = static_cast<int32_t>(IdAt(static_cast<int32_t>(i)));
        update.m_Entry.m_AllianceId = m_Table[i].m_AllianceId;
        update.m_Entry.m_AllianceWord = static_cast<int32_t>(m_Table[i].m_AllianceMask);
        update.m_Entry.m_NonAggressionMask = static_cast<int32_t>(m_Table[i].m_NonAggressionMask);
        m_Send(static_cast<uint32_t>(update.m_PlayerId), update);
        m_LastSent[i] = m_Table[i];
    }
}

// Takes row indices, not player ids, and translates both. Callers pass indices already checked by
// IndexOf.
void Alliances::Notify(int32_t recipientIndex, int32_t code, int32_t otherIndex)
{
    SNMAllianceNotify notice;
    notice.m_RecipientId = static_cast<int32_t>(IdAt(recipientIndex));
    notice.m_Kind = code;
    notice.m_OtherId = static_cast<int32_t>(IdAt(otherIndex));
    m_Send(static_cast<uint32_t>(notice.m_RecipientId), notice);
}

void Alliances::OnLeaveAlliance(int32_t player)
{
    const int32_t index = IndexOf(player);
    if (index < 0 || m_Table[static_cast<size_t>(index)].m_AllianceId == -1)
        return;
    AllianceState& leaver = m_Table[static_cast<size_t>(index)];
    // The old id is saved before the row is cleared, as it is the only way left to find the
    // remaining members.
    const int32_t old = leaver.m_AllianceId;
    leaver.m_AllianceId = -1;
    leaver.m_AllianceMask = 0;
    std::vector<int32_t> remaining;
    for (size_t k = 0; k < m_Table.size(); ++k)
        if (m_Table[k].m_AllianceId == old)
            remaining.push_back(static_cast<int32_t>(k));
    // An alliance of one is none.
    if (remaining.size() == 1) {
        // In an alliance of players 0 and 1, when 0 leaves, row 1 is dissolved here as well.
        // Player 1 stays in the remaining list and still gets the notice and the report below.
        m_Table[static_cast<size_t>(remaining[0])].m_AllianceId = -1;
        m_Table[static_cast<size_t>(remaining[0])].m_AllianceMask = 0;
    }
    RecomputeMembers();
    BroadcastChanges();
    for (const int32_t member : remaining) {
        // The report is kept in the leaver's row, with a bit for each member left behind: player 0
        // leaving player 1 sets bit value 2 in row 0. It collects until TakeTurnReports.
        m_LeftAlliances[static_cast<size_t>(index)] |= Bit(member);
        Notify(member, ALNOTICE_LEFT_ALLIANCE, index);
    }
}

void Alliances::OnLeaveNonAggression(int32_t player, int32_t other)
{
    const int32_t a = IndexOf(player);
    const int32_t b = IndexOf(other);
    if (a < 0 || b < 0)
        return;
    // Without a pact there is nothing to break: no change, no report, no notice.
    if ((m_Table[static_cast<size_t>(a)].m_NonAggressionMask & Bit(b)) == 0 &&
        (m_Table[static_cast<size_t>(b)].m_NonAggressionMask & Bit(a)) == 0) {
        LogWarningLevel(2, "Alliances: Player %d has no non-aggression pact with player %d to break.\n", a,
                        b);
        return;
    }
    // Both directions are cleared even if just one was set, so neither row keeps half a pact.
    m_Table[static_cast<size_t>(a)].m_NonAggressionMask &= ~Bit(b);
    m_Table[static_cast<size_t>(b)].m_NonAggressionMask &= ~Bit(a);
    BroadcastChanges();
    // Kept in the row of the player who broke the pact, with the other player's bit, and held for
    // the next turn update.
    m_BrokenPacts[static_cast<size_t>(a)] |= Bit(b);
    Notify(b, ALNOTICE_NONAGGRESSION_BROKEN, a);
}

// Withdraws the open invitation for this pair, if there is one. Voters still deciding get a cancel
// notice, and then CloseInvitation sends the final progress to all listed voters.
void Alliances::OnCancelInvite(int32_t inviter, int32_t invitee)
{
    AllianceInvitation* invitation = FindInvitation(inviter, invitee);
    const int32_t inviterIndex = IndexOf(inviter);
    if (!invitation)
        return;
    for (const AllianceInvitationParty* party : {&invitation->m_Inviter, &invitation->m_Invitee})
        for (const AllianceResponse& response : party->m_Responses)
            if (!response.m_bConfirmed) {
                SNMAllianceNotify notice;
                notice.m_RecipientId = response.m_PlayerId;
                notice.m_Kind = ALNOTICE_INVITE_CANCELLED;
                // If the inviter no longer has a row, the id from the request is used instead.
                notice.m_OtherId = inviterIndex >= 0 ? static_cast<int32_t>(IdAt(inviterIndex)) : inviter;
                m_Send(static_cast<uint32_t>(response.m_PlayerId), notice);
            }
    // Set before closing, because the final progress is a copy of the invitation and must already
    // show it as cancelled.
    invitation->m_bCancelled = true;
    CloseInvitation(invitation->m_Id);
}

void Alliances::OnInviteChat(uint32_t invitationId, int32_t sender, const std::string& text)
{
    const AllianceInvitation* invitation = FindInvitation(invitationId);
    if (!invitation)
        return;
    const auto send = [this, invitationId, sender](int32_t reader, const std::string& line) {
        SNMAllianceInviteChat chat;
        chat.m_SenderId = sender;
        chat.m_ReceiverId = reader;
        chat.m_Text = line;
        chat.m_InvitationId = static_cast<int32_t>(invitationId);
        m_Send(static_cast<uint32_t>(reader), chat);
    };
    // The sender gets its own line back untranslated, even when it has no vote in the invitation;
    // the search for listeners comes afterwards.
    send(sender, text);
    // Only the sender's own side hears it, and only those still deciding.
    const AllianceInvitationParty* party = nullptr;
    for (const AllianceInvitationParty* each : {&invitation->m_Inviter, &invitation->m_Invitee})
        if (!party && std::any_of(each->m_Responses.begin(), each->m_Responses.end(),
                                  [sender](const AllianceResponse& r) { return r.m_PlayerId == sender; }))
            party = each;
    if (!party)
        return;
    const StrategyPlayer* speaker = m_Game.FindPlayer(static_cast<uint32_t>(sender));
    // Copies: sending must not depend on the invitation staying where it is.
    const std::vector<AllianceResponse> responses = party->m_Responses;
    for (const AllianceResponse& response : responses) {
        // Confirmed voters are done with the talk, and the sender already has its echo.
        if (response.m_bConfirmed || response.m_PlayerId == sender)
            continue;
        std::string translated;
        TranslateChatForReader(translated, text, speaker,
                               m_Game.FindPlayer(static_cast<uint32_t>(response.m_PlayerId)));
        send(response.m_PlayerId, translated);
    }
}

void Alliances::CopyStates(SNMUpdate& update) const
{
    // Entries go out in player index order and carry no player id here, so position alone tells
    // whose entry it is. Clearing first keeps a reused update from growing past one entry per row.
    update.m_Alliances.clear();
    for (const AllianceState& row : m_Table) {
        AllianceEntryRecord entry;
        entry.m_AllianceId = row.m_AllianceId;
        entry.m_AllianceWord = static_cast<int32_t>(row.m_AllianceMask);
        entry.m_NonAggressionMask = static_cast<int32_t>(row.m_NonAggressionMask);
        update.m_Alliances.push_back(entry);
    }
}

void Alliances::TakeTurnReports(SNMUpdate& update)
{
    // Both lists have one mask per player index: whose pacts that player broke, and whom it left.
    // They are zeroed after copying so that each break or departure is reported in one update
    // only.
    update.m_ListA.assign(m_BrokenPacts.begin(), m_BrokenPacts.end());
    update.m_ListB.assign(m_LeftAlliances.begin(), m_LeftAlliances.end());
    std::fill(m_BrokenPacts.begin(), m_BrokenPacts.end(), 0u);
    std::fill(m_LeftAlliances.begin(), m_LeftAlliances.end(), 0u);
}
