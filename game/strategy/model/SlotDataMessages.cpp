/*
 * Carries lobby slot data between host and clients and applies it to a PlayerSlotList. A message's
 * Fields walk sets the order of its body, FillFrom or MakeClientCopy prepares what is sent, and
 * Apply writes it into the receiver's list. SNMSlotSetData and SNMSlotSetPW also take the sender:
 * kFromServer is accepted as the reference, while a client is first checked against the slot it
 * names. Passwords are exchanged for a placeholder while the message for clients is built, so the
 * host's own list stays untouched.
 */
#include "game/strategy/model/SlotDataMessages.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SlotPassword.h"

DEFINE_NET_MESSAGE_TYPE(SNMSlotInit, SENDER_HOST)
// A client sends the slot messages only for the slot it holds (the sender
// check refuses any other), the host's own client for any slot; applying them
// then checks what the sender may change there.
DEFINE_NET_MESSAGE_TYPE(SNMSlotSetData, SENDER_SLOT_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMSlotInsertClient, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMSlotSetPW, SENDER_SLOT_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMRefreshSlots, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMSetSlotPassword, SENDER_PLAYER_OWNER)

namespace {

// An empty password stays empty, which lets a client still tell a slot with a password from one
// without.
const char* PasswordForClients(const std::string& password)
{
    return password.empty() ? "" : kSlotPasswordPlaceholder;
}

// Reports whether the value differed, so that callers can gather the results with |=. That
// operator does not short-circuit, so later fields are stored even after an earlier one changed.
template <typename T> bool Store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// ---------------------------------------------------------------- slot list

template <class F> void SNMSlotInit::Fields(F& f)
{
    // The fields have no names, so this order is the format: sender and receiver must agree on it,
    // and a new field changes the body for both.
    f.Bool(nullptr, m_bHost);
    f.Int(nullptr, m_ClientId);
    // Bounded before anything is made: a slot is a large record.
    f.Vector(nullptr, m_Slots, PlayerSlotList::kMaxSlots);
    f.Int(nullptr, m_AllowedSpecies);
    f.Bool(nullptr, m_bPasswordsEnabled);
    f.Int(nullptr, m_TeamCount);
    f.Int(nullptr, m_ForcedSpecies);
}

DEFINE_FIELD_SAVE_LOAD(SNMSlotInit)

void SNMSlotInit::FillFrom(const PlayerSlotList& slots, int32_t clientId, bool hostClient)
{
    m_bHost = hostClient;
    m_ClientId = clientId;
    // This is a copy of the slots, so the replacements below alter the message and not the host's
    // list.
    m_Slots = slots.GetSlots();
    // Written for a client: it learns which slots have a password, never one.
    for (PlayerSlotInfo& slot : m_Slots) {
        // A slot holds a password in two places, its settings and its runtime part. Both need
        // replacing, or one would travel to the client as the host keeps it.
        slot.m_Settings.CopyPassword(slot.m_Settings.GetPassword().ForClients());
        slot.m_Runtime.m_Password = slot.m_Runtime.m_Password.ForClients();
    }
    m_AllowedSpecies = slots.GetAllowedSpecies();
    m_bPasswordsEnabled = slots.ArePasswordsEnabled();
    m_TeamCount = slots.GetTeamCount();
    m_ForcedSpecies = slots.GetForcedSpecies();
}

bool SNMSlotInit::Apply(PlayerSlotList* slots) const
{
    return slots && slots->Assign(*this);
}

// ---------------------------------------------------------------- slot data

SNMSlotSetData::SNMSlotSetData() : m_Color(GetDefaultPlayerColor())
{
}

template <class F> void SNMSlotSetData::Fields(F& f)
{
    f.Int(nullptr, m_Slot);
    f.Int(nullptr, m_ClientId);
    f.String(nullptr, m_Name);
    f.Int(nullptr, m_Team);
    f.Int(nullptr, m_Species);
    PlayerColorObject color(m_Color);
    f.Object(nullptr, color);
    f.String(nullptr, m_Badge);
    f.String(nullptr, m_Avatar);
}

DEFINE_FIELD_SAVE_LOAD(SNMSlotSetData)

void SNMSlotSetData::FillFrom(const PlayerSlotList& slots, int32_t slot)
{
    // An index without a slot leaves the message as it was; a fresh one then still names slot -1.
    const PlayerSlotInfo* info = slots.GetSlot(slot);
    if (!info)
        return;
    m_Slot = slot;
    // Only a human slot has an owning client to name; other slots send -1.
    m_ClientId = info->IsHuman() ? info->GetOwner() : -1;
    m_Name = info->m_Runtime.m_Name;
    m_Team = info->m_Runtime.m_Team;
    m_Species = info->m_Runtime.m_Species;
    m_Color = info->m_Runtime.m_Color;
    m_Badge = info->m_Runtime.m_Badge;
    m_Avatar = info->m_Runtime.m_Avatar;
}

int32_t SNMSlotSetData::FindTargetSlot(const PlayerSlotList& slots, int32_t sender) const
{
    // For a relayed message the client id is considered along with the slot number, since the
    // client may sit elsewhere by now.
    if (sender == PlayerSlotList::kFromServer)
        return slots.FindMessageSlot(m_Slot, m_ClientId);
    // A client acts only on the slot it holds: the id the host stamped on the
    // message counts, never the payload's. The host's own client also edits
    // the computer players' slots. Any other slot is refused, never taken as
    // the sender's own.
    const PlayerSlotInfo* named = slots.GetSlot(m_Slot);
    const bool hostOnComputer = slots.IsHostClient(sender) && named && named->IsComputer();
    // The condition covers both alternatives before the choice is made. A client that holds slot 2
    // and names slot 3 gets -1, while the host's own client gets 3 if a computer player sits
    // there.
    return slots.ClientHoldsSlot(sender, m_Slot) || hostOnComputer ? m_Slot : -1;
}

bool SNMSlotSetData::Apply(PlayerSlotList* slots, int32_t sender) const
{
    if (!slots)
        return false;
    const bool relayed = sender == PlayerSlotList::kFromServer;
    const int32_t index = FindTargetSlot(*slots, sender);
    // Relies on GetSlot giving null for -1, the index of a refused sender. The warning is kept for
    // clients; a relayed message without a matching slot is dropped silently.
    PlayerSlotInfo* slot = slots->GetSlot(index);
    if (!slot) {
        if (!relayed)
            LogWarningLevel(2, "SNMSlotSetData: client %d may not edit slot %d.\n", sender, m_Slot);
        return false;
    }

    bool changed = false;
    if (relayed) {
        // The server relays what it applied to its own list, which is the
        // reference: the copy takes it whole.
        changed |= Store(slot->m_Runtime.m_Name, m_Name);
        changed |= Store(slot->m_Runtime.m_Team, m_Team);
        changed |= Store(slot->m_Runtime.m_Species, m_Species);
        // Colours go through SameColor instead of Store's plain equality, both here and in the
        // client's branch.
        if (!SameColor(slot->m_Runtime.m_Color, m_Color)) {
            slot->m_Runtime.m_Color = m_Color;
            changed = true;
        }
        changed |= Store(slot->m_Runtime.m_Badge, m_Badge);
        changed |= Store(slot->m_Runtime.m_Avatar, m_Avatar);
        return changed;
    }

    // Each choice through its own rule; what the slot cannot take is skipped.
    if (m_Name != slot->m_Runtime.m_Name)
        changed |= slots->SetName(index, m_Name);
    // The host's fixed settings decide below which choices are open. Each value is compared with
    // the current one before its setter runs, so a message that repeats the slot's present state
    // returns false.
    const PlayerSlotSettings& fixed = slot->m_Settings;
    // The team's rule is spelled out here: the slot must be in use with no fixed team (-1), the
    // game must have teams, and the list must accept the value. Otherwise the old team stays and
    // the remaining choices are still tried.
    if (slot->IsInUse() && fixed.m_Team == -1 && slots->GetTeamCount() > 0 &&
        slots->IsTeamValid(*slot, m_Team))
        changed |= Store(slot->m_Runtime.m_Team, m_Team);
    // A forced species is the host's choice for its own slot alone.
    const bool forced = slots->GetForcedSpecies() != -1;
    // FindTargetSlot lets the host's client reach its own slot or a computer player's, so a human
    // slot at this point is its own. With a forced species, that slot may still change, while
    // computer slots and other clients' slots may not.
    const bool maySpecies = !forced || (slot->IsHuman() && slots->IsHostClient(sender));
    if (maySpecies && m_Species != slot->m_Runtime.m_Species)
        changed |= slots->SetSpecies(index, m_Species);
    if (!fixed.m_bFixedColor && !SameColor(slot->m_Runtime.m_Color, m_Color))
        changed |= slots->SetSlotColor(index, m_Color);
    if (!fixed.m_bFixedBadge && m_Badge != slot->m_Runtime.m_Badge)
        changed |= slots->SetBadge(index, m_Badge);
    if (!fixed.m_bFixedAvatar && m_Avatar != slot->m_Runtime.m_Avatar)
        changed |= slots->SetAvatar(index, m_Avatar);
    return changed;
}

// ---------------------------------------------------------------- joining client

template <class F> void SNMSlotInsertClient::Fields(F& f)
{
    f.Int(nullptr, m_ClientId);
    f.Int(nullptr, m_ProfileId);
    f.String(nullptr, m_Name);
}

DEFINE_FIELD_SAVE_LOAD(SNMSlotInsertClient)

bool SNMSlotInsertClient::Apply(PlayerSlotList* slots) const
{
    // InsertClient answers with -1 when the client got no slot, which becomes false here, as does
    // a null list.
    return slots && slots->InsertClient(m_ClientId, m_ProfileId, m_Name) != -1;
}

// ---------------------------------------------------------------- passwords

template <class F> void SNMSlotSetPW::Fields(F& f)
{
    f.Int(nullptr, m_Slot);
    f.String(nullptr, m_Password);
    f.Bool(nullptr, m_bAccepted);
    f.Bool(nullptr, m_bFixed);
}

DEFINE_FIELD_SAVE_LOAD(SNMSlotSetPW)

SNMSlotSetPW SNMSlotSetPW::MakeClientCopy() const
{
    // Built field by field so that the password cannot slip through in a plain copy. A field added
    // to the message has to be added here too, or clients receive its default.
    SNMSlotSetPW copy;
    copy.m_Slot = m_Slot;
    copy.m_Password = PasswordForClients(m_Password);
    copy.m_bAccepted = m_bAccepted;
    copy.m_bFixed = m_bFixed;
    return copy;
}

bool SNMSlotSetPW::Apply(PlayerSlotList* slots, int32_t sender) const
{
    PlayerSlotInfo* slot = slots ? slots->GetSlot(m_Slot) : nullptr;
    if (!slot)
        return false;
    // A relayed message skips these checks, as the host made them before passing it on.
    if (sender != PlayerSlotList::kFromServer) {
        const bool held = slot->IsHuman();
        bool allowed = false;
        // If the host's client names a slot held by another client, a new password is refused but
        // an empty one passes, so the host can unlock the slot without choosing a password for its
        // holder.
        if (slots->IsHostClient(sender))
            allowed = !held || m_Password.empty() || slots->ClientHoldsSlot(sender, m_Slot);
        else
            allowed = slots->ClientHoldsSlot(sender, m_Slot) && slot->IsPasswordFree();
        if (!allowed) {
            LogWarningLevel(2, "SNMSlotSetPW: client %d may not set the password of slot %d.\n", sender,
                            m_Slot);
            return false;
        }
    }
    slots->SetPassword(m_Slot, m_Password, m_bFixed);
    // Set after every accepted change, whether the password was set or cleared and whoever sent
    // it.
    slot->m_Runtime.m_bPasswordKnown = true;
    return true;
}

// ---------------------------------------------------------------- refresh

template <class F> void SNMRefreshSlots::Fields(F& f)
{
    f.Vector(nullptr, m_Entries, PlayerSlotList::kMaxSlots);
}

DEFINE_FIELD_SAVE_LOAD(SNMRefreshSlots)

bool SNMRefreshSlots::Apply(PlayerSlotList* slots) const
{
    if (!slots)
        return false;
    bool changed = false;
    // In an entry m_A is the slot index, m_B the rank and m_bFlag the dead flag, the same layout
    // FillFrom writes.
    for (const IntPairFlagRecord& entry : m_Entries) {
        PlayerSlotInfo* slot = slots->GetSlot(entry.m_A);
        if (!slot)
            continue;
        slot->m_Settings.m_bDead = entry.m_bFlag;
        slot->m_FurtherSetting = entry.m_B;
        // True means that an entry found its slot, not that a value differed: sending the same
        // refresh twice returns true both times.
        changed = true;
    }
    return changed;
}

void SNMRefreshSlots::FillFrom(const PlayerSlotList& slots, const std::vector<RankedSlot>& players)
{
    // Old entries are dropped first, so a message can be filled again. No entries at all means
    // that nothing differs.
    m_Entries.clear();
    for (int32_t i = 0; i < slots.GetSlotCount(); ++i) {
        // The dereference needs GetSlot to succeed for every index below GetSlotCount.
        const PlayerSlotInfo& slot = *slots.GetSlot(i);
        const PlayerSlotSettings& fixed = slot.m_Settings;
        for (const RankedSlot& player : players) {
            const PlayerSlotSettings& saved = player.m_Slot;
            // Name, badge and avatar must all agree, since slot numbers are not compared between
            // the two lists. If several players share all three, the first in the list is taken.
            if (saved.m_FixedName != fixed.m_FixedName || saved.m_FixedBadge != fixed.m_FixedBadge ||
                saved.m_FixedAvatar != fixed.m_FixedAvatar)
                continue;
            // A living slot 2 with rank 0, matched by a living player of rank 3, yields the entry
            // (2, 3, false). Equal values yield none.
            if (saved.m_bDead != fixed.m_bDead || player.m_Rank != slot.m_FurtherSetting) {
                IntPairFlagRecord entry;
                entry.m_A = i;
                entry.m_B = player.m_Rank;
                entry.m_bFlag = saved.m_bDead;
                m_Entries.push_back(entry);
            }
            // The search ends at the first match even when no entry was needed, so a slot gets at
            // most one entry.
            break;
        }
    }
}

// ---------------------------------------------------------------- rejoin password

template <class F> void SNMSetSlotPassword::Fields(F& f)
{
    f.Int(nullptr, m_PlayerId);
    f.String(nullptr, m_Password);
}

DEFINE_FIELD_SAVE_LOAD(SNMSetSlotPassword)

SNMSetSlotPassword SNMSetSlotPassword::MakeClientCopy() const
{
    // As in SNMSlotSetPW, only the listed fields are carried over, with the password exchanged on
    // the way.
    SNMSetSlotPassword copy;
    copy.m_PlayerId = m_PlayerId;
    copy.m_Password = PasswordForClients(m_Password);
    return copy;
}

void SNMSetSlotPassword::ApplyOnClient(std::string& passwordField) const
{
    // The field is overwritten in either case, so an empty password also clears a placeholder left
    // from an earlier message.
    passwordField = PasswordForClients(m_Password);
}
