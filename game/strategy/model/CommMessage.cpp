/*
 * Builds, checks, words, delivers and stores the diplomatic messages players send each other. The
 * kind number chooses everything else: the tables give its target type, its composer choices and
 * the stem of its label names, and CreateCommMessage picks the class for it. A message carries a
 * 16-bit recipient mask with one bit per player index, which the setters fill, IsValid requires to
 * be non-zero and IsRecipientIndex reads on delivery. A notes message needs PrepareToSend before
 * it travels, because that call copies the sender's text into it. CommMessageList owns its
 * messages and saves the kind ahead of each object, so that loading can create the right class
 * first.
 */
#include "game/strategy/model/CommMessage.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ChatTranslator.h"
#include "game/strategy/model/PlayerRecords.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <string>

namespace {

// The target type of each kind, by kind.
constexpr int8_t kTargetTypes[CommMessage::kKindCount] = {
    3, 3, 4, 3, 3, -1, 3, 3, 3, 4, 4, -1, -1, 4, 3, -1, 4, 3, -1, -1, -1, 4, 4, 3, 3, 3,
};

// The composer's target list of each kind (CommMessage::TargetChoices).
constexpr int8_t kTargetChoices[CommMessage::kKindCount] = {
    2, 2, 5, 1, 3, 0, 1, 1, 1, 5, 5, 0, 0, 5, 1, 0, 5, 1, 0, 0, 0, 5, 5, 4, 3, 3,
};

// The position is the kind number, so the order has to match the two tables above: entry 4 is the
// stats message and entry 23 the notes message, the two kinds with classes of their own. Each name
// is also a stem for string table labels: Describe adds "_FORMAT" and GetChoiceText adds "_NAME".
const char* const kKindNames[CommMessage::kKindCount] = {
    "COMMDEC_I_WANT",
    "COMMDEC_I_DONT_WANT",
    "COMMDEC_I_SAW",
    "COMMREQ_SYSTEM_STATS",
    "COMMDEC_SYSTEM_STATS",
    "COMMDEC_MY_STATS",
    "COMMREQ_RALLY_AT",
    "COMMREQ_ATTACK_AT",
    "COMMREQ_DEFEND_AT",
    "COMMDEC_SEVERED_ALLIANCE",
    "COMMREQ_SEVER_ALLIANCE",
    "COMMREQ_MONEY",
    "COMMREQ_RESEARCH",
    "COMMREQ_HARASS_PLAYER",
    "COMMREQ_HARASS_SYSTEM",
    "COMMREQ_STOP_HARASSING_ME",
    "COMMREQ_STOP_HARASSING_PLAYER",
    "COMMREQ_STOP_HARASSING_SYSTEM",
    "COMMDEC_CURSE",
    "COMMDEC_THANKS",
    "COMMDEC_SORRY",
    "COMMDEC_I_HATE",
    "COMMDEC_I_LIKE",
    "COMMDEC_SYSTEM_NOTES",
    "COMMREQ_STOP_MINING",
    "COMMREQ_STOP_COLONIZING",
};

DECLARE_LOCALIZED_STRING(s_ExpiryUrgent, "COMMEXP_MSGTEXT_URGENT");
DECLARE_LOCALIZED_STRING(s_ExpiryByTurn, "COMMEXP_MSGTEXT_BYTURN");
DECLARE_LOCALIZED_STRING(s_ShareStatsSummary, "EVENTSUM_SHARESYSSTATS");
DECLARE_LOCALIZED_STRING(s_ShareStatsMessage, "EVENTMSG_SHARESYSSTATS");
DECLARE_LOCALIZED_STRING(s_NotesAdded, "SYSTEM_NOTES_ADDED");
DECLARE_LOCALIZED_STRING(s_RecipientsAll, "COMMRECIP_SELTEXT_ALL");
DECLARE_LOCALIZED_STRING(s_RecipientsAlliance, "COMMRECIP_SELTEXT_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_ExpiryChoiceUrgent, "COMMEXP_SELTEXT_URGENT");
DECLARE_LOCALIZED_STRING(s_ExpiryChoiceNever, "COMMEXP_SELTEXT_NEVER");
DECLARE_LOCALIZED_STRING(s_MessageIntro, "COMMMSG_INTRO");
DECLARE_LOCALIZED_STRING(s_PageChat, "COMMSYSPAGE_CHAT");
DECLARE_LOCALIZED_STRING(s_PageBuilder, "COMMSYSPAGE_BUILDER");
DECLARE_LOCALIZED_STRING(s_PageInbox, "COMMSYSPAGE_INBOX");
DECLARE_LOCALIZED_STRING(s_PageOutbox, "COMMSYSPAGE_OUTBOX");
DECLARE_LOCALIZED_STRING(s_TabOwned, "COMMTAB_OWNED");
DECLARE_LOCALIZED_STRING(s_TabAllied, "COMMTAB_ALLIED");
DECLARE_LOCALIZED_STRING(s_TabEnemy, "COMMTAB_ENEMY");
DECLARE_LOCALIZED_STRING(s_TabExplored, "COMMTAB_EXPLORED");
DECLARE_LOCALIZED_STRING(s_TabUnexplored, "COMMTAB_UNEXPLORED");
DECLARE_LOCALIZED_STRING(s_TabPlayers, "COMMTAB_PLAYERS");
DECLARE_LOCALIZED_STRING(s_TabRecipients, "COMMTAB_RECIPIENTS");
DECLARE_LOCALIZED_STRING(s_TabExpires, "COMMTAB_EXPIRES");
DECLARE_LOCALIZED_STRING(s_TabGeneral, "COMMTAB_MESSAGE_GENERAL");
DECLARE_LOCALIZED_STRING(s_TabInfo, "COMMTAB_MESSAGE_INFO");
DECLARE_LOCALIZED_STRING(s_TabRequest, "COMMTAB_MESSAGE_REQUEST");

// The label's text with the number in place of its first "%s" or "%d".
std::string WithNumber(const char* text, int32_t number)
{
    // A null label counts as empty text. "%s" is looked for before "%d" and only one marker is
    // replaced: "%d turns" with 5 gives "5 turns".
    std::string out = text ? text : "";
    for (const char* marker : {"%s", "%d"}) {
        const size_t at = out.find(marker);
        if (at != std::string::npos)
            return out.replace(at, 2, std::to_string(number)).substr(0, 255);
    }
    // A text with neither marker comes back as it stands, without the number.
    return out;
}

// Null when the game has no id map. The callers pass the result through dynamic_cast, which keeps
// null as null and also turns an object of another type into null.
const NetworkObject* LookupId(const IStrategySim& game, int32_t id)
{
    const NetworkIDMap* ids = game.GetNetworkIDMap();
    return ids ? ids->Lookup(static_cast<uint32_t>(id)) : nullptr;
}

// Texts are cut where the game's formatter cuts them.
constexpr size_t kMaxText = 256;

std::string FormatText(const char* format, const char* argument)
{
    char buffer[kMaxText];
    FormatStringArgs(buffer, sizeof(buffer), format, argument);
    return buffer;
}

} // namespace

// The kind is narrowed to eight bits here without a range test; CreateCommMessage tests the range
// before it constructs. A stored kind beyond the tables is still handled by the getters, which
// then answer with no target and no choices.
CommMessage::CommMessage(int32_t kind) : m_Kind(static_cast<uint8_t>(kind))
{
}

// The kind itself is not among the fields: the list stores it separately and creates the message
// with it before these are read. That order matters, as GetTargetType depends on the kind and
// decides whether a system id, a player id or neither follows.
template <class F> void CommMessage::Fields(F& f)
{
    f.Int("cid", m_CommId);
    f.Int("snd", m_Sender);
    f.Int("rcp", m_RecipientMask);
    f.Int("exp", m_Expiry);
    f.Optional().Int("sent", m_SentTurn);
    f.Optional().Int("rcpt", m_RecipientClass);
    if (GetTargetType() == TARGET_SYSTEM)
        f.Int("sys", m_TargetSystem);
    else if (GetTargetType() == TARGET_PLAYER)
        f.Int("plr", m_TargetPlayer);
}

DEFINE_FIELD_SAVE_LOAD(CommMessage)

std::unique_ptr<CommMessage> CommMessage::Clone() const
{
    return std::make_unique<CommMessage>(*this);
}

// m_Kind is unsigned, so the upper bound is the only one to test before indexing the table.
int32_t CommMessage::GetTargetType() const
{
    return m_Kind < kKindCount ? static_cast<int32_t>(kTargetTypes[m_Kind])
                               : static_cast<int32_t>(TARGET_NONE);
}

int32_t CommMessage::GetTargetChoices() const
{
    return m_Kind < kKindCount ? static_cast<int32_t>(kTargetChoices[m_Kind])
                               : static_cast<int32_t>(CHOICES_NONE);
}

// Rally, attack, defend and harass player: the kinds for which IsExpired looks at the chosen
// expiry turn.
bool CommMessage::HasExpiry() const
{
    return m_Kind == 6 || m_Kind == 7 || m_Kind == 8 || m_Kind == 13;
}

bool CommMessage::IsExpired(int32_t currentTurn) const
{
    // An expiry turn is the last turn on which the message stands: with 12 it holds on turn 12 and
    // is expired on 13. The value 0 marks an urgent message and gives false on every turn.
    if (m_Expiry != kNeverExpires && HasExpiry())
        return m_Expiry != 0 && currentTurn > m_Expiry;
    // Whatever the branch above did not decide stands for ten turns after sending: sent on turn
    // 20, it holds through turn 30 and is expired on 31.
    return currentTurn > static_cast<int32_t>(m_SentTurn) + 10;
}

bool CommMessage::IsValid(const IStrategySim& game) const
{
    // An id of -1 is accepted as not assigned. Any other id carries the sender's player index in
    // its low four bits: id 53 is 3 * 16 + 5, so the sender must be 5.
    if (m_CommId != -1 && (m_CommId & 15) != m_Sender)
        return false;
    // An empty mask makes the message invalid, which is how a recipient setter that found nobody
    // takes effect.
    if (m_Sender >= game.GetPlayerCount() || m_RecipientMask == 0)
        return false;
    const NetworkIDMap* ids = game.GetNetworkIDMap();
    // A kind with a target needs an id that resolves to an object of the right type, so a player
    // id in a system message fails. Without an id map such kinds are invalid, while kinds without
    // a target pass.
    switch (GetTargetType()) {
    case TARGET_SYSTEM:
        return ids && dynamic_cast<StarSystem*>(ids->Lookup(m_TargetSystem)) != nullptr;
    case TARGET_PLAYER:
        return ids && dynamic_cast<StrategyPlayer*>(ids->Lookup(m_TargetPlayer)) != nullptr;
    default:
        return true;
    }
}

// Fills the kind's format label with the target's name and appends the expiry. False, with out
// empty, when the string table lacks the label, for instance "COMMREQ_ATTACK_AT_FORMAT" for kind
// 7.
bool CommMessage::Describe(std::string& out, const IStrategySim& game) const
{
    out.clear();
    std::string format;
    if (!StringTable::Find(format, (std::string(CommMessageKindName(m_Kind)) + "_FORMAT").c_str()))
        return false;
    std::string target;
    // A target that does not resolve leaves the name empty and the text is still built; IsValid is
    // the place where a bad target is refused.
    const NetworkIDMap* ids = game.GetNetworkIDMap();
    if (ids && GetTargetType() == TARGET_SYSTEM) {
        if (const auto* system = dynamic_cast<StarSystem*>(ids->Lookup(m_TargetSystem)))
            target = system->m_Name;
    } else if (ids && GetTargetType() == TARGET_PLAYER) {
        if (const auto* player = dynamic_cast<StrategyPlayer*>(ids->Lookup(m_TargetPlayer)))
            target = player->m_Name;
    }
    out = FormatText(format.c_str(), target.c_str());
    // Here 0 adds the urgent label, kNeverExpires adds nothing, and any other value is shown as
    // the turn number it is.
    if (m_Expiry == 0)
        out += std::string("  ") + s_ExpiryUrgent;
    else if (m_Expiry != kNeverExpires)
        out += "  " + FormatText(s_ExpiryByTurn, std::to_string(m_Expiry).c_str());
    return true;
}

bool CommMessage::GetText(std::string& out, const IStrategySim& game, const StrategyPlayer* viewer) const
{
    out.clear();
    std::string text;
    if (!Describe(text, game))
        return false;
    // Without a viewer there is no reader to translate for, so the plain description is returned.
    if (!viewer) {
        out = text;
        return true;
    }
    // The index is tested before the player is fetched; a sender out of range reaches the
    // translator as null.
    const StrategyPlayer* sender = m_Sender < game.GetPlayerCount() ? game.GetPlayerAt(m_Sender) : nullptr;
    TranslateChatForReader(out, text, sender, viewer);
    return true;
}

bool CommMessage::IsRecipientIndex(int32_t index) const
{
    // The range test has to come before the shift, which is undefined for a negative or too large
    // count. The sender's own bit is ignored even if set: mask 0x000B with sender 1 reaches
    // players 0 and 3 only.
    return index >= 0 && index < 16 && (m_RecipientMask & (1u << index)) != 0 && index != m_Sender;
}

bool CommMessage::IsFrom(const StrategyPlayer* player) const
{
    return player && player->GetPlayerIndex() == m_Sender;
}

bool CommMessage::IsAddressedTo(const StrategyPlayer* player) const
{
    // Going through IsRecipientIndex means that a sender never counts as addressed by its own
    // message.
    return player && IsRecipientIndex(player->GetPlayerIndex());
}

void CommMessage::SetRecipientsAll(const IStrategySim& game, const StrategyPlayer* local)
{
    // The mask is cleared before any early return, so a failed choice cannot keep the recipients
    // of an earlier one. The classes 0, 1 and 2 set by the three setters are the same numbers
    // GetChoiceText uses for all, alliance and single player.
    m_RecipientMask = 0;
    m_RecipientClass = 0;
    if (!local)
        return;
    // The mask has 16 bits, so players from index 16 on cannot be addressed.
    for (int32_t i = 0; i < game.GetPlayerCount() && i < 16; ++i) {
        const StrategyPlayer* player = game.GetPlayerAt(i);
        // Messages stay among players of the same sort: a human local player addresses humans and
        // an NPC addresses NPCs.
        if (player && player != local && player->IsNPC() == local->IsNPC())
            m_RecipientMask = static_cast<uint16_t>(m_RecipientMask | (1u << i));
    }
}

void CommMessage::SetRecipientsAlliance(const AllianceState* current, const StrategyPlayer* local)
{
    m_RecipientMask = 0;
    m_RecipientClass = 1;
    // An alliance id of -1 means no alliance and leaves the mask empty.
    if (!current || !local || current->m_AllianceId == -1)
        return;
    // The local player is taken out of the alliance mask: mask 0x000B with local index 1 becomes
    // 0x0009. An index outside 0 to 15 gives 0 here, which keeps the shift defined and removes
    // nobody.
    const uint32_t own =
        local->GetPlayerIndex() >= 0 && local->GetPlayerIndex() < 16 ? 1u << local->GetPlayerIndex() : 0u;
    m_RecipientMask = static_cast<uint16_t>((current->m_AllianceMask & 0xFFFFu) & ~own);
}

void CommMessage::SetRecipientPlayer(const StrategyPlayer* local, const StrategyPlayer* player)
{
    m_RecipientMask = 0;
    m_RecipientClass = 2;
    // The local player itself, or a player of the other sort (human or NPC), leaves the mask at 0.
    if (!local || !player || player == local || player->IsNPC() != local->IsNPC())
        return;
    const int32_t index = player->GetPlayerIndex();
    if (index >= 0 && index < 16)
        m_RecipientMask = static_cast<uint16_t>(1u << index);
}

// ---------------------------------------------------------------- kind 4

template <class F> void SystemStatsMessage::Fields(F& f)
{
    // The base fields go first, as a positional stream is read back in the order it was written.
    CommMessage::Fields(f);
    // Older saved games hold the stats themselves; they are read from the game.
    f.Legacy().Skip("ssts");
}

DEFINE_FIELD_SAVE_LOAD(SystemStatsMessage)

std::unique_ptr<CommMessage> SystemStatsMessage::Clone() const
{
    return std::make_unique<SystemStatsMessage>(*this);
}

// Repeats the base tests for id, sender and mask, then asks more of the target: the system must
// exist and be visible to the sender, so nobody can share a system they do not see.
bool SystemStatsMessage::IsValid(const IStrategySim& game) const
{
    if (m_CommId != -1 && (m_CommId & 15) != m_Sender)
        return false;
    if (m_Sender >= game.GetPlayerCount() || m_RecipientMask == 0)
        return false;
    const NetworkIDMap* ids = game.GetNetworkIDMap();
    const auto* system = ids ? dynamic_cast<StarSystem*>(ids->Lookup(m_TargetSystem)) : nullptr;
    return system && system->IsVisibleTo(game.GetPlayerAt(m_Sender));
}

// Lets the system pass the sender's knowledge to each recipient and posts an event to those who
// gained something. The result is true in every case, also when the target is no ServerSystem and
// nothing is shared.
bool SystemStatsMessage::DeliverToRecipients(IStrategySim& game)
{
    const NetworkIDMap* ids = game.GetNetworkIDMap();
    auto* system = ids ? dynamic_cast<ServerSystem*>(ids->Lookup(m_TargetSystem)) : nullptr;
    if (!system)
        return true;
    StrategyPlayer* sender = m_Sender < game.GetPlayerCount() ? game.GetPlayerAt(m_Sender) : nullptr;
    const std::string senderName = sender ? sender->m_Name : std::string();
    for (int32_t i = 0; i < game.GetPlayerCount() && i < 16; ++i) {
        if (!IsRecipientIndex(i))
            continue;
        StrategyPlayer* receiver = game.GetPlayerAt(i);
        if (!receiver)
            continue;
        // All five run every time, whatever the earlier ones did.
        bool changed = system->ShareVisited(sender, receiver);
        // The call stands left of the ||, because the other way round a true "changed" would skip
        // it. The same holds for the three lines below.
        changed = system->ShareRecentBattle(sender, receiver) || changed;
        changed = system->ShareVisibleOwner(sender, receiver) || changed;
        changed = system->ShareKnownEncounter(sender, receiver) || changed;
        changed = system->ShareExploredView(sender, receiver) || changed;
        // A recipient who already knew all of it gets no event.
        if (!changed)
            continue;
        char summary[1024];
        FormatStringArgs(summary, sizeof(summary), s_ShareStatsSummary, system->m_Name.c_str());
        char message[1024];
        FormatStringArgs(message, sizeof(message), s_ShareStatsMessage, senderName.c_str(),
                         system->m_Name.c_str());
        game.PostEventToPlayer(receiver, "EVENT_SHARESYSSTATS", summary, message, system);
    }
    return true;
}

// ---------------------------------------------------------------- kind 23

template <class F> void SystemNotesMessage::Fields(F& f)
{
    CommMessage::Fields(f);
    // The text travels with the message, so delivery uses what PrepareToSend copied and does not
    // look up the sender's note again.
    f.String("notes", m_Notes);
}

DEFINE_FIELD_SAVE_LOAD(SystemNotesMessage)

std::unique_ptr<CommMessage> SystemNotesMessage::Clone() const
{
    return std::make_unique<SystemNotesMessage>(*this);
}

// In place of the target lookup of the base class, this asks that the sender holds a note on the
// system. A note with empty text passes this test.
bool SystemNotesMessage::IsValid(const IStrategySim& game) const
{
    if (m_CommId != -1 && (m_CommId & 15) != m_Sender)
        return false;
    if (m_Sender >= game.GetPlayerCount() || m_RecipientMask == 0)
        return false;
    const StrategyPlayer* sender = game.GetPlayerAt(m_Sender);
    return sender && sender->FindNote(static_cast<int32_t>(m_TargetSystem)) != nullptr;
}

// Copies the sender's current note into the message. Without a note, or with an empty one, m_Notes
// keeps its value and the result is still true.
bool SystemNotesMessage::PrepareToSend(IStrategySim& client)
{
    const StrategyPlayer* sender =
        m_Sender < client.GetPlayerCount() ? client.GetPlayerAt(m_Sender) : nullptr;
    const PlayerNote* note = sender ? sender->FindNote(static_cast<int32_t>(m_TargetSystem)) : nullptr;
    if (note && !note->m_Text.empty())
        m_Notes = note->m_Text;
    return true;
}

// AppendNotesTo does the remaining checks, among them the one for a null player.
bool SystemNotesMessage::DeliverToRecipients(IStrategySim& game)
{
    for (int32_t i = 0; i < game.GetPlayerCount() && i < 16; ++i)
        if (IsRecipientIndex(i))
            AppendNotesTo(game, game.GetPlayerAt(i));
    return true;
}

// The recipient mask is not consulted here, so the caller decides that the message is meant for
// this player. The sender is still refused by AppendNotesTo.
bool SystemNotesMessage::DeliverToLocalPlayer(IStrategySim& game, StrategyPlayer* local)
{
    AppendNotesTo(game, local);
    return true;
}

// Adds the notes to the receiver's own note on the system, as a block under a header with the
// sender's name and the turn. Nothing happens without a receiver, text, system id or valid sender,
// or when the receiver is the sender.
void SystemNotesMessage::AppendNotesTo(IStrategySim& game, StrategyPlayer* receiver) const
{
    if (!receiver || m_Notes.empty() || m_TargetSystem == 0 || m_Sender >= game.GetPlayerCount())
        return;
    const StrategyPlayer* sender = game.GetPlayerAt(m_Sender);
    if (!sender || sender == receiver)
        return;
    PlayerNote note;
    // Work starts from a copy of the note already held, so the receiver's own text is kept and the
    // new block goes below it. A second delivery adds a second block.
    if (const PlayerNote* held = receiver->FindNote(static_cast<int32_t>(m_TargetSystem)))
        note = *held;
    std::string translated;
    TranslateChatForReader(translated, m_Notes, sender, receiver);
    // A receiver without a note starts from a blank record, which needs its system id before
    // SetNote. The turn is renewed for an existing note too.
    note.m_SystemId = static_cast<int32_t>(m_TargetSystem);
    note.m_Turn = game.GetCurrentTurn();
    char header[1024];
    FormatStringArgs(header, sizeof(header), s_NotesAdded, sender->m_Name.c_str(),
                     std::to_string(game.GetCurrentTurn()).c_str());
    note.m_Text += "\n\n";
    note.m_Text += "----------\n";
    note.m_Text += header;
    note.m_Text += "\n";
    note.m_Text += translated;
    note.m_Text += "----------\n";
    receiver->SetNote(note);
}

// Gives the display text of one entry in the composer's lists. False means that no text was found:
// an unknown type or value, an id that does not resolve, or a missing label.
bool GetChoiceText(std::string& out, const IStrategySim& game, const CommChoice& choice)
{
    out.clear();
    switch (choice.m_Type) {
    case CommChoice::TYPE_RECIPIENTS:
        // The value holds the recipient class; only class 2 also uses m_Value2, as the id of the
        // single player.
        if (choice.m_Value == 0)
            out = s_RecipientsAll;
        else if (choice.m_Value == 1)
            out = s_RecipientsAlliance;
        else if (choice.m_Value == 2)
            if (const auto* player = dynamic_cast<const StrategyPlayer*>(LookupId(game, choice.m_Value2)))
                out = player->m_Name;
        break;
    case CommChoice::TYPE_KIND:
        // An unknown kind has the empty name; testing for it avoids looking up a bare "_NAME".
        if (*CommMessageKindName(choice.m_Value))
            StringTable::Find(out, (std::string(CommMessageKindName(choice.m_Value)) + "_NAME").c_str());
        break;
    case CommChoice::TYPE_SYSTEM:
        if (const auto* system = dynamic_cast<const StarSystem*>(LookupId(game, choice.m_Value)))
            out = system->m_Name;
        break;
    case CommChoice::TYPE_PLAYER:
        if (const auto* player = dynamic_cast<const StrategyPlayer*>(LookupId(game, choice.m_Value)))
            out = player->m_Name;
        break;
    case CommChoice::TYPE_EXPIRY:
        // Apart from 0 and kNeverExpires, the value is worded as a number of turns, whereas the
        // m_Expiry of a message is a turn number: 5 reads as five turns here and as turn 5 in
        // Describe.
        if (choice.m_Value == 0)
            out = s_ExpiryChoiceUrgent;
        else if (choice.m_Value == CommMessage::kNeverExpires)
            out = s_ExpiryChoiceNever;
        else if (choice.m_Value == 1)
            out = g_strCommon1Turn;
        else
            out = WithNumber(g_strCommonNTurns, choice.m_Value);
        break;
    default:
        break;
    }
    return !out.empty();
}

// Returns an empty string, not null, for an unknown kind, so callers can dereference or append to
// the result without a test.
const char* CommMessageKindName(int32_t kind)
{
    return kind >= 0 && kind < CommMessage::kKindCount ? kKindNames[kind] : "";
}

void RegisterCommMessageLabels()
{
    // __FILE__ names the source file it is written in, so this call has to stay in the same file
    // as the label declarations above.
    RegisterLabelsDeclaredIn(__FILE__);
}

// Null for a kind outside the table. Kinds 4 and 23 need their own classes, as a plain CommMessage
// would lack their fields, checks and delivery; new kinds with such needs have to be added here.
std::unique_ptr<CommMessage> CreateCommMessage(int32_t kind)
{
    if (kind < 0 || kind >= CommMessage::kKindCount)
        return nullptr;
    if (kind == SystemStatsMessage::kKind)
        return std::make_unique<SystemStatsMessage>();
    if (kind == SystemNotesMessage::kKind)
        return std::make_unique<SystemNotesMessage>();
    return std::make_unique<CommMessage>(kind);
}

// ---------------------------------------------------------------- list

template <class F> void CommMessageList::Fields(F& f)
{
    // Each message travels as its kind and its object. A list without "nmsg"
    // is empty, and a message without "msgt" is of no kind.
    f.Optional().List("nmsg", m_Messages, kMaxMessages,
                      [](auto& each, std::unique_ptr<CommMessage>& message) {
                          // When saving, this is the message's kind. When loading into an empty
                          // entry it starts as no kind and stays so if "msgt" is absent.
                          int32_t kind = message ? message->GetKind() : CommMessage::kNoMessageKind;
                          each.Optional().Int("msgt", kind);
                          // The object has to be created between reading the kind and reading
                          // "msg", since its class and target type decide which fields are read.
                          each.LoadOnly([&](IDataStream& stream) {
                              message = CreateCommMessage(kind);
                              // Labels let a stream pass over an unknown object. Without them its
                              // length is unknown and everything after it would be misread, so the
                              // load is marked as failed.
                              if (!message && !stream.UsesLabels()) {
                                  // A positional stream cannot skip an object it cannot read.
                                  LogWarning("CommMessageList::Load: unknown message kind %d.\n", kind);
                                  stream.MarkFailed();
                              }
                          });
                          if (message)
                              each.Object("msg", *message);
                          else // a labelled stream passes over a message of a kind this game does not know
                              each.LoadOnly([](IDataStream& stream) { stream.ReadObject("msg", nullptr); });
                      });
    // Messages of unknown kind were left as null entries. They are removed after loading because
    // IndexOfId dereferences every entry without a test.
    f.LoadOnly([this] { std::erase(m_Messages, nullptr); });
}

DEFINE_FIELD_SAVE_LOAD(CommMessageList)

void CommMessageList::Clear()
{
    while (!m_Messages.empty())
        m_Messages.pop_back();
}

// An index out of range is ignored. Later messages move down by one, so a loop that removes while
// counting up must not advance after a removal.
void CommMessageList::RemoveAt(int32_t index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_Messages.erase(m_Messages.begin() + index);
}

// Returns the first match, or the count when there is none and not -1. That value is harmless to
// pass on: RemoveAt ignores it and GetAt gives null.
int32_t CommMessageList::IndexOfId(int32_t commId) const
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (m_Messages[static_cast<size_t>(i)]->GetId() == commId)
            return i;
    }
    return GetCount();
}

// The list stores its own copy and the caller keeps the original. Clone is overridden by the two
// special classes, so a notes message keeps its text when copied through the base reference.
bool CommMessageList::AddCopy(const CommMessage& message)
{
    std::unique_ptr<CommMessage> copy = message.Clone();
    if (!copy)
        return false;
    m_Messages.push_back(std::move(copy));
    return true;
}

// Null for an index out of range. The list still owns the message: the pointer outlives later
// additions, which move only the owning pointers, but ends when that entry is removed.
CommMessage* CommMessageList::GetAt(int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_Messages[static_cast<size_t>(index)].get();
}
