/*
 * Looks up slots and decides what each may take and who may edit it. Most answers combine the
 * slot's fixed flags, its occupant and owner, and list-wide state such as the host flag, the local
 * client id and the team count, so equal slots can give different answers on different machines.
 * Lookups by index go through GetSlot, which turns a bad index into null for the caller to test.
 * The colour, badge and avatar checks compare effective values across the whole list and recognise
 * the asking slot by its address.
 */
#include "game/strategy/model/PlayerSlotList.h"

#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"

#include <strings.h>

namespace {

// One test shared by all lists; while it is null, the check for earned badges treats them as not
// earned.
ProfileBadgeTest s_ProfileBadgeTest = nullptr;

// Badge and avatar names are table keys, which ignore letter case.
bool SameName(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

void SetProfileBadgeTest(ProfileBadgeTest test)
{
    s_ProfileBadgeTest = test;
}

PlayerSlotList::PlayerSlotList()
{
    // The colours are copied once, so the table must be loaded before a list is constructed, and
    // later changes to it do not reach this palette.
    for (const PlayerColorEntry& entry : GetPlayerColorTable()) {
        if (!entry.m_bExcluded)
            m_Palette.push_back(entry.m_Color);
    }
}

PlayerSlotInfo* PlayerSlotList::GetSlot(int32_t index)
{
    if (index < 0 || index >= GetSlotCount())
        return nullptr;
    // Points into m_Slots, so adding or removing slots can invalidate it; keep the index rather
    // than the pointer.
    return &m_Slots[static_cast<size_t>(index)];
}

const PlayerSlotInfo* PlayerSlotList::GetSlot(int32_t index) const
{
    if (index < 0 || index >= GetSlotCount())
        return nullptr;
    return &m_Slots[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- queries

int32_t PlayerSlotList::FindSlotByOwner(int32_t clientId) const
{
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        const PlayerSlotInfo& slot = m_Slots[static_cast<size_t>(i)];
        // The occupant is tested as well because an open slot's owner defaults to -1, and a search
        // for client -1 would otherwise find it.
        if (slot.IsHuman() && slot.GetOwner() == clientId)
            return i;
    }
    return -1;
}

int32_t PlayerSlotList::FindMessageSlot(int32_t index, int32_t clientId) const
{
    // If client 7 holds slot 2 but names slot 5, the result is 2; if it holds no slot, the result
    // is -1. A client of -1 skips this and the index is taken as named, subject to the range
    // check.
    if (clientId != -1 && !ClientHoldsSlot(clientId, index))
        return FindSlotByOwner(clientId);
    return GetSlot(index) ? index : -1;
}

int32_t PlayerSlotList::FindLocalSlot() const
{
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        if (IsLocal(m_Slots[static_cast<size_t>(i)]))
            return i;
    }
    return -1;
}

bool PlayerSlotList::IsLocal(const PlayerSlotInfo& slot) const
{
    return slot.IsHuman() && slot.GetOwner() == m_LocalClientId;
}

bool PlayerSlotList::IsTeamValid(const PlayerSlotInfo& slot, int32_t team) const
{
    // With two teams, -1, 0 and 1 pass; with none, only -1 does.
    return slot.IsInUse() && (team == -1 || (team >= 0 && team < m_TeamCount));
}

bool PlayerSlotList::IsSpeciesAllowed(const PlayerSlotInfo& slot, int32_t species) const
{
    // A fixed species is decided here, so the allowed mask does not apply to it.
    if (slot.m_Settings.m_bFixedSpecies)
        return species == slot.m_Settings.m_FixedSpecies;
    // Bit n allows species n: a mask of 0x5 allows 0 and 2. The range test must precede the shift,
    // which is undefined for counts outside 0-31.
    return species >= 0 && species < 32 && ((m_AllowedSpecies >> species) & 1u);
}

bool PlayerSlotList::HasTeams(const PlayerSlotInfo& slot) const
{
    return slot.IsInUse() && m_TeamCount > 0;
}

int32_t PlayerSlotList::GetBadgeChoiceCount(int32_t species)
{
    return BadgeCount(species) + 1;
}

int32_t PlayerSlotList::GetAvatarChoiceCount(int32_t species)
{
    return AvatarCount(species) + 1;
}

std::string PlayerSlotList::GetBadgeName(int32_t species, int32_t index)
{
    const BadgeEntry* entry = FindRaceEntryByIndex(species, index);
    return entry ? entry->m_Name : std::string();
}

std::string PlayerSlotList::GetAvatarName(int32_t species, int32_t index)
{
    const AvatarEntry* entry = FindAvatarEntryByIndex(species, index);
    return entry ? entry->m_Name : std::string();
}

// ---------------------------------------------------------------- editing rules

bool PlayerSlotList::CanEditName(const PlayerSlotInfo& slot) const
{
    // Unlike for colour, badge and avatar, the host gets no say here over a computer player's
    // name.
    return !slot.m_Settings.m_bFixedName && IsLocal(slot);
}

bool PlayerSlotList::CanEditTeam(const PlayerSlotInfo& slot) const
{
    // Neither the owner nor the host flag counts: this tells whether the team is open to choice,
    // not who may choose it.
    return slot.IsInUse() && slot.m_Settings.m_Team == -1 && m_TeamCount > 0;
}

bool PlayerSlotList::CanEditSpecies(const PlayerSlotInfo& slot) const
{
    if (slot.m_Settings.m_bFixedSpecies)
        return false;
    const bool forced = m_ForcedSpecies != -1;
    // While a species is forced, other clients can edit none, and the host only its own slot,
    // since the computer player case below needs no forced species.
    if (forced && !m_bHost)
        return false;
    return IsLocal(slot) || (m_bHost && !forced && slot.IsComputer());
}

bool PlayerSlotList::CanEditColor(const PlayerSlotInfo& slot) const
{
    return !slot.m_Settings.m_bFixedColor && (IsLocal(slot) || (m_bHost && slot.IsComputer()));
}

bool PlayerSlotList::CanEditBadge(const PlayerSlotInfo& slot) const
{
    return !slot.m_Settings.m_bFixedBadge && (IsLocal(slot) || (m_bHost && slot.IsComputer()));
}

bool PlayerSlotList::CanEditAvatar(const PlayerSlotInfo& slot) const
{
    return !slot.m_Settings.m_bFixedAvatar && (IsLocal(slot) || (m_bHost && slot.IsComputer()));
}

// ---------------------------------------------------------------- colours, badges, avatars

const PlayerColor& PlayerSlotList::GetDefaultColor() const
{
    return GetDefaultPlayerColor();
}

const PlayerColor& PlayerSlotList::GetPaletteColor(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_Palette.size()))
        return GetDefaultColor();
    return m_Palette[static_cast<size_t>(index)];
}

bool PlayerSlotList::IsColorAvailable(const PlayerSlotInfo& slot, const PlayerColor& color) const
{
    // Comes before the fixed and taken tests, so any number of slots can share the default.
    if (SameColor(color, GetDefaultColor()))
        return true;
    if (slot.m_Settings.m_bFixedColor)
        return SameColor(color, slot.m_Settings.m_FixedColor);
    for (const PlayerSlotInfo& other : m_Slots) {
        // Compares addresses, so the slot passed in must be an element of this list; a copy would
        // collide with its own original's colour.
        if (&other == &slot)
            continue;
        PlayerColor taken;
        // Takes the effective colour of open and closed slots too, so a colour fixed on an empty
        // slot stays reserved.
        other.GetColor(taken);
        if (SameColor(taken, color))
            return false;
    }
    return true;
}

bool PlayerSlotList::SetSlotColor(int32_t index, const PlayerColor& color)
{
    PlayerSlotInfo* slot = GetSlot(index);
    if (!slot || !IsColorAvailable(*slot, color))
        return false;
    // Writes the chosen half only; a fixed colour in the settings still wins in GetColor.
    slot->m_Runtime.m_Color = color;
    return true;
}

bool PlayerSlotList::IsBadgeTaken(const PlayerSlotInfo& slot, const std::string& badge) const
{
    for (const PlayerSlotInfo& other : m_Slots) {
        if (&other != &slot && SameName(other.GetBadge(), badge))
            return true;
    }
    return false;
}

bool PlayerSlotList::IsAvatarTaken(const PlayerSlotInfo& slot, const std::string& avatar) const
{
    for (const PlayerSlotInfo& other : m_Slots) {
        if (&other != &slot && SameName(other.GetAvatar(), avatar))
            return true;
    }
    return false;
}

bool PlayerSlotList::IsBadgeAvailable(const PlayerSlotInfo& slot, const std::string& badge) const
{
    // The default badge has no table entry and may be shared, so it must pass before the lookup.
    if (badge.empty())
        return true;
    const BadgeEntry* entry = FindRaceEntryByName(badge.c_str());
    // This is the slot's effective species, so when species and badge both change, the species has
    // to be set first.
    if (!entry || entry->m_Species != slot.GetSpecies())
        return false;
    // Returns before the earned and taken tests, so neither can refuse a slot its own fixed badge.
    if (slot.m_Settings.m_bFixedBadge)
        return SameName(badge, slot.m_Settings.m_FixedBadge);
    if (entry->m_Flag) {
        // Earned badges belong to a player profile: only the local player may
        // fly one, and only when its profile has earned it.
        int32_t local = FindLocalSlot();
        // When the local client holds no slot, the profile is not asked and only the taken test
        // below decides.
        if (local >= 0) {
            if (&slot != GetSlot(local))
                return false;
            if (!s_ProfileBadgeTest || !s_ProfileBadgeTest(entry->m_Name.c_str()))
                return false;
        }
    }
    return !IsBadgeTaken(slot, badge);
}

bool PlayerSlotList::IsAvatarAvailable(const PlayerSlotInfo& slot, const std::string& avatar) const
{
    if (avatar.empty())
        return true;
    const AvatarEntry* entry = FindAvatarEntryByName(avatar.c_str());
    if (!entry || entry->m_Species != slot.GetSpecies())
        return false;
    // Same order as for badges, but avatars have no earned step.
    if (slot.m_Settings.m_bFixedAvatar)
        return SameName(avatar, slot.m_Settings.m_FixedAvatar);
    return !IsAvatarTaken(slot, avatar);
}

// ---------------------------------------------------------------- who may act

bool PlayerSlotList::IsHostClient(int32_t clientId) const
{
    // The local id starts at -1, so without the sign test a sender of -1 would pass as host on a
    // list whose id is not yet set.
    return m_bHost && clientId >= 0 && clientId == m_LocalClientId;
}

bool PlayerSlotList::HasHostAuthority(int32_t sender) const
{
    // kFromServer is negative, which IsHostClient refuses, so it needs its own comparison.
    return sender == kFromServer || IsHostClient(sender);
}

bool PlayerSlotList::ClientHoldsSlot(int32_t clientId, int32_t slot) const
{
    const PlayerSlotInfo* info = GetSlot(slot);
    return info && clientId >= 0 && info->IsHuman() && info->GetOwner() == clientId;
}

bool PlayerSlotList::ClientHoldsPlayer(int32_t clientId, int32_t playerId) const
{
    // -1 marks an unassigned player and an absent AI runner; without these guards, client -1 would
    // match slots that have neither.
    if (clientId < 0 || playerId == -1)
        return false;
    for (const PlayerSlotInfo& slot : m_Slots) {
        if (slot.m_PlayerId != playerId)
            continue;
        if (slot.IsHuman() && slot.GetOwner() == clientId)
            return true;
        // If client 3 runs the computer player of the slot that became player 2, it may act for
        // player 2 without holding the slot. A slot that fails both tests does not end the search.
        if (slot.m_AIRunner == clientId)
            return true;
    }
    return false;
}

void PlayerSlotList::AssignPlayer(int32_t slot, int32_t playerId)
{
    // An index outside the list is ignored without notice; passing -1 as the player clears the
    // link.
    if (PlayerSlotInfo* info = GetSlot(slot))
        info->m_PlayerId = playerId;
}

void PlayerSlotList::SetAIRunner(int32_t slot, int32_t clientId)
{
    // Replaces any earlier runner, and -1 leaves the slot without one.
    if (PlayerSlotInfo* info = GetSlot(slot))
        info->m_AIRunner = clientId;
}
