// The operations that change the slot list: one slot's choices, computer
// players and settings, joining, leaving and moving clients, the forced
// species, the list a client receives and the set-up's rules. Every copy of
// the list runs them in the same order, so they keep the copies equal.
#include "game/strategy/model/PlayerSlotList.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/SlotDataMessages.h"

#include <initializer_list>
#include <utility>

namespace {

DECLARE_LOCALIZED_STRING(s_ComputerPlayerName, "LOBBY_AIPLAYERNAME");

// The name a joining client gets when it gives none.
constexpr const char* kDefaultJoinName = "Player";

// The first of the candidate slots that exists, -1 when none does.
int32_t FirstOf(std::initializer_list<int32_t> candidates)
{
    for (int32_t index : candidates) {
        if (index != -1)
            return index;
    }
    return -1;
}

void NoteFirst(int32_t& noted, int32_t index)
{
    if (noted == -1)
        noted = index;
}

} // namespace

// ---------------------------------------------------------------- one slot

bool PlayerSlotList::SetName(int32_t index, const std::string& name)
{
    PlayerSlotInfo* slot = GetSlot(index);
    if (!slot || !slot->IsHuman())
        return false;
    slot->m_Runtime.m_Name = name;
    return true;
}

bool PlayerSlotList::SetSpecies(int32_t index, int32_t species)
{
    PlayerSlotInfo* slot = GetSlot(index);
    if (!slot || !slot->IsInUse() || !IsSpeciesAllowed(*slot, species))
        return false;
    slot->m_Runtime.m_Species = species;
    // A badge or avatar of another species no longer fits the slot.
    if (!IsBadgeAvailable(*slot, slot->m_Runtime.m_Badge))
        slot->m_Runtime.m_Badge.clear();
    if (!IsAvatarAvailable(*slot, slot->m_Runtime.m_Avatar))
        slot->m_Runtime.m_Avatar.clear();
    return true;
}

bool PlayerSlotList::SetBadge(int32_t index, const std::string& badge)
{
    PlayerSlotInfo* slot = GetSlot(index);
    if (!slot || !IsBadgeAvailable(*slot, badge))
        return false;
    slot->m_Runtime.m_Badge = badge;
    return true;
}

bool PlayerSlotList::SetAvatar(int32_t index, const std::string& avatar)
{
    PlayerSlotInfo* slot = GetSlot(index);
    if (!slot || !IsAvatarAvailable(*slot, avatar))
        return false;
    slot->m_Runtime.m_Avatar = avatar;
    return true;
}

bool PlayerSlotList::SetPassword(int32_t index, const std::string& password, bool alsoFixed)
{
    PlayerSlotInfo* slot = GetSlot(index);
    if (!slot)
        return false;
    SlotPasswordText stored;
    if (password.empty())
        stored.Clear();
    else if (m_bHost && password != kSlotPasswordPlaceholder)
        stored.SetClearText(password); // only the host compares: it alone keeps a hash
    else
        stored.MarkSet();
    slot->m_Runtime.m_Password = stored;
    if (alsoFixed)
        slot->m_Settings.CopyPassword(stored);
    return true;
}

void PlayerSlotList::ResetSlot(int32_t index)
{
    if (PlayerSlotInfo* slot = GetSlot(index))
        slot->m_Runtime = PlayerSlotRuntime();
}

bool PlayerSlotList::MakeComputer(int32_t index)
{
    PlayerSlotInfo* slot = GetSlot(index);
    if (!slot || slot->IsInUse())
        return false;
    slot->m_Runtime = PlayerSlotRuntime();
    slot->m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_COMPUTER;
    slot->m_Runtime.m_State = PlayerSlotInfo::STATE_COMPUTER;
    slot->m_Runtime.m_Name = s_ComputerPlayerName;
    if (m_ForcedSpecies != -1)
        slot->m_Runtime.m_Species = m_ForcedSpecies;
    if (m_TeamCount > 0 && slot->m_Settings.m_Team == -1)
        slot->m_Runtime.m_Team = index % m_TeamCount;
    return true;
}

bool PlayerSlotList::SetSetting(int32_t index, int32_t value)
{
    PlayerSlotInfo* slot = GetSlot(index);
    if (!slot || !slot->AllowsChoice(value) || value == slot->GetState())
        return false;
    if (value == PlayerSlotInfo::STATE_COMPUTER)
        return MakeComputer(index);
    if (slot->GetState() == PlayerSlotInfo::STATE_COMPUTER)
        ResetSlot(index);
    slot->m_Runtime.m_State = value;
    return true;
}

void PlayerSlotList::PlaceSettings(int32_t index, PlayerSlotRuntime settings)
{
    PlayerSlotInfo* slot = GetSlot(index);
    if (!slot)
        return;
    // A password belongs to the slot it was set or entered for.
    settings.m_bPasswordKnown = false;
    settings.m_Password.Clear();
    if (settings.m_Species != PlayerSlotRuntime::kRandomSpecies &&
        !IsSpeciesAllowed(*slot, settings.m_Species)) {
        settings.m_Species = slot->m_Runtime.m_Species;
        settings.m_Badge = slot->m_Runtime.m_Badge;
        settings.m_Avatar = slot->m_Runtime.m_Avatar;
    }
    slot->m_Runtime = std::move(settings);
    if (m_ForcedSpecies != -1)
        slot->m_Runtime.m_Species = m_ForcedSpecies;
    if (m_TeamCount > 0 && slot->m_Settings.m_Team == -1 && slot->m_Runtime.m_Team == -1)
        slot->m_Runtime.m_Team = index % m_TeamCount;
}

// ---------------------------------------------------------------- the whole list

int32_t PlayerSlotList::InsertClient(int32_t clientId, int32_t profileId, const std::string& name)
{
    if (CountHumanSlots() >= CountActiveNonState1())
        return -1;
    // One slot per client: a second join from the same connection takes nothing.
    const int32_t held = FindSlotByOwner(clientId);
    if (held != -1) {
        LogWarningLevel(2, "PlayerSlotList::InsertClient: client %d already holds slot %d\n", clientId, held);
        return -1;
    }

    int32_t reserved = -1;  // kept for this profile and free to take
    int32_t candidate = -1; // kept for this profile, held by a client of another
    int32_t computerLocked = -1, computerFree = -1, openLocked = -1, openFree = -1;
    for (int32_t i = 0; i < GetSlotCount() && reserved == -1; ++i) {
        const PlayerSlotInfo& slot = m_Slots[static_cast<size_t>(i)];
        const int32_t setting = slot.GetState();
        if (!slot.m_Settings.m_bPlay || setting == PlayerSlotInfo::STATE_CLOSED ||
            setting == PlayerSlotInfo::STATE_PLAYING)
            continue;
        // A holder that locked its slot is never displaced.
        if (slot.IsHuman() && slot.m_Runtime.m_Password.IsSet() &&
            (!slot.m_Settings.HasPassword() || slot.m_Runtime.m_bPasswordKnown))
            continue;
        // A "Tag" of -1 keeps the slot for nobody.
        const int32_t tag = slot.m_Settings.m_Tag;
        if (tag != -1 && tag == profileId && slot.GetFourth() != tag) {
            if (!slot.IsHuman())
                reserved = i;
            else if (!slot.m_Runtime.m_bPasswordKnown)
                NoteFirst(candidate, i);
        }
        const bool locked = slot.m_Settings.HasPassword();
        if (slot.IsComputer())
            NoteFirst(locked ? computerLocked : computerFree, i);
        else if (slot.GetOccupant() == PlayerSlotInfo::OCCUPANT_NONE)
            NoteFirst(locked ? openLocked : openFree, i);
    }

    int32_t target = reserved;
    if (target == -1 && candidate == -1)
        target = FirstOf({openFree, computerFree, computerLocked, openLocked});
    else if (target == -1) {
        // The client in the slot kept for this profile moves on; without a
        // slot for it the join is refused rather than leaving it with none.
        const int32_t place = FirstOf({openFree, computerFree, openLocked, computerLocked});
        if (place == -1)
            return -1;
        PlayerSlotRuntime displaced = m_Slots[static_cast<size_t>(candidate)].m_Runtime;
        ResetSlot(candidate);
        ResetSlot(place);
        PlaceSettings(place, std::move(displaced));
        target = candidate;
    }
    if (target == -1)
        return -1;

    PlayerSlotRuntime settings;
    settings.m_Occupant = PlayerSlotInfo::OCCUPANT_HUMAN;
    settings.m_State = PlayerSlotInfo::STATE_NOT_READY;
    settings.m_Owner = clientId;
    settings.m_ProfileId = profileId;
    settings.m_Name = name.empty() ? kDefaultJoinName : name;
    settings.m_Species = m_ForcedSpecies != -1 ? m_ForcedSpecies : PlayerSlotRuntime::kRandomSpecies;
    ResetSlot(target);
    PlaceSettings(target, std::move(settings));
    return target;
}

bool PlayerSlotList::RemoveClient(int32_t clientId)
{
    const int32_t index = FindSlotByOwner(clientId);
    if (index == -1)
        return false;
    ResetSlot(index);
    FillRequiredSlot(index);
    return true;
}

bool PlayerSlotList::MoveClient(int32_t clientId, int32_t from, int32_t to)
{
    PlayerSlotInfo* source = GetSlot(from);
    PlayerSlotInfo* target = GetSlot(to);
    if (!source || !target || from == to || !ClientHoldsSlot(clientId, from))
        return false;
    PlayerSlotRuntime moving = source->m_Runtime;
    ResetSlot(from);
    FillRequiredSlot(from);
    if (target->IsHuman()) {
        // The client there takes the slot the mover left.
        ResetSlot(from);
        PlaceSettings(from, target->m_Runtime);
    }
    ResetSlot(to);
    PlaceSettings(to, std::move(moving));
    return true;
}

bool PlayerSlotList::SetForcedSpecies(int32_t species)
{
    if (m_ForcedSpecies == -1 || species < 0 || species > PlayerSlotRuntime::kRandomSpecies)
        return false;
    m_ForcedSpecies = species;
    for (int32_t i = 0; i < GetSlotCount(); ++i)
        SetSpecies(i, species); // refused where the slot may not take it
    return true;
}

bool PlayerSlotList::Assign(const SNMSlotInit& init)
{
    if (init.m_Slots.size() > static_cast<size_t>(kMaxSlots)) {
        LogWarning("PlayerSlotList::Assign: %u slots is more than a game has\n",
                   static_cast<unsigned>(init.m_Slots.size()));
        return false;
    }
    m_bHost = init.m_bHost;
    m_LocalClientId = init.m_ClientId;
    m_Slots = init.m_Slots;
    m_AllowedSpecies = init.m_AllowedSpecies;
    m_bPasswordsEnabled = init.m_bPasswordsEnabled;
    m_TeamCount = init.m_TeamCount;
    m_ForcedSpecies = init.m_ForcedSpecies;
    return true;
}

void PlayerSlotList::FillRequiredSlot(int32_t index)
{
    const PlayerSlotInfo* slot = GetSlot(index);
    if (slot && slot->m_Settings.m_bRequired)
        MakeComputer(index);
}

void PlayerSlotList::FinishSetup(const GameSetupParams& params)
{
    const GameSetupVariant& game = params.m_Game;
    if (game.m_Kind != GameSetupVariant::KIND_NEW_GAME || !game.m_Settings.m_ScenarioName.empty())
        return;
    const PlayerSlotInfo* second = GetSlot(1);
    if (second && second->GetOccupant() == PlayerSlotInfo::OCCUPANT_NONE)
        MakeComputer(1);
}

void RegisterPlayerSlotOperationsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
