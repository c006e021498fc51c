#pragma once
// The game's list of player slots. The host builds it and keeps it
// authoritative; every client holds a copy that the slot messages keep in step.
// Besides the slots it holds the host flag, the local client id, the species a
// slot may choose, the number of teams, the species forced on every slot and
// the colour palette.
//
// This file answers the questions the lobby and the server ask of a slot (what
// it shows, who may edit which value, which colour, badge or avatar it may
// take) and applies the slot messages. Every change that a message carries is
// applied with the sender the host stamped on it: a client may only toggle its
// own slot between not ready and ready; every other change comes from the
// host's own client or from the server relaying what it applied.
#include "game/defs/PlayerColor.h"
#include "game/strategy/model/PlayerSlotInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// Tells whether the current player profile lists a badge that is bound to a
// profile. The application installs it; without one, no profile lists any.
using ProfileBadgeTest = bool (*)(const char* badgeName);
void SetProfileBadgeTest(ProfileBadgeTest test);

class PlayerSlotList {
public:
    // The sender of a change the server relays after applying it itself: a
    // lobby applies whatever the server sends.
    static constexpr int32_t kFromServer = -2;

    // The palette is the player colour table as the application loaded it.
    PlayerSlotList();

    // Slots.
    int32_t GetSlotCount() const { return static_cast<int32_t>(m_Slots.size()); }
    PlayerSlotInfo* GetSlot(int32_t index);
    const PlayerSlotInfo* GetSlot(int32_t index) const;
    std::vector<PlayerSlotInfo>& GetSlots() { return m_Slots; }
    const std::vector<PlayerSlotInfo>& GetSlots() const { return m_Slots; }

    // The list's own settings.
    bool IsHost() const { return m_bHost; }
    void SetHost(bool host) { m_bHost = host; }
    int32_t GetLocalClientId() const { return m_LocalClientId; }
    void SetLocalClientId(int32_t id) { m_LocalClientId = id; }
    uint32_t GetAllowedSpecies() const { return m_AllowedSpecies; }
    void SetAllowedSpecies(uint32_t mask) { m_AllowedSpecies = mask; }
    bool ArePasswordsEnabled() const { return m_bPasswordsEnabled; }
    void SetPasswordsEnabled(bool enabled) { m_bPasswordsEnabled = enabled; }
    int32_t GetTeamCount() const { return m_TeamCount; }
    void SetTeamCount(int32_t count) { m_TeamCount = count; }
    int32_t GetForcedSpecies() const { return m_ForcedSpecies; }
    void SetForcedSpecies(int32_t species) { m_ForcedSpecies = species; }

    // Slot queries.
    // The index of the first slot whose owner is the client, -1 when none.
    int32_t FindSlotByOwner(int32_t clientId) const;
    // Slots a human client holds, whatever their state.
    int32_t CountHumanSlots() const;
    // Playing slots that are not closed.
    int32_t CountActiveNonState1() const;
    // Whether the lobby may drag the client of one slot to another.
    bool CanMoveClient(int32_t from, int32_t to) const;
    // The slot a human on this machine holds, -1 when none.
    int32_t FindLocalSlot() const;
    bool IsLocal(const PlayerSlotInfo& slot) const;
    bool IsTeamValid(const PlayerSlotInfo& slot, int32_t team) const;
    bool IsSpeciesAllowed(const PlayerSlotInfo& slot, int32_t species) const;
    bool HasTeams(const PlayerSlotInfo& slot) const;
    // Entries of a species' badge or avatar table plus one (the default, past
    // the entries); 1 for a species outside 0-5.
    static int32_t GetBadgeChoiceCount(int32_t species);
    static int32_t GetAvatarChoiceCount(int32_t species);
    // The entry's name, or "" (the default) when there is no such entry.
    static std::string GetBadgeName(int32_t species, int32_t index);
    static std::string GetAvatarName(int32_t species, int32_t index);

    // Editing rules of the lobby.
    bool CanEditName(const PlayerSlotInfo& slot) const;
    bool CanEditTeam(const PlayerSlotInfo& slot) const;
    bool CanEditSpecies(const PlayerSlotInfo& slot) const;
    bool CanEditColor(const PlayerSlotInfo& slot) const;
    bool CanEditBadge(const PlayerSlotInfo& slot) const;
    bool CanEditAvatar(const PlayerSlotInfo& slot) const;

    // Colours, badges and avatars a slot may take.
    const PlayerColor& GetDefaultColor() const;
    // Palette entry i, or the default colour outside the palette.
    const PlayerColor& GetPaletteColor(int32_t index) const;
    // The palette's colours plus the default.
    int32_t GetColorChoiceCount() const { return static_cast<int32_t>(m_Palette.size()) + 1; }
    std::vector<PlayerColor>& GetPalette() { return m_Palette; }
    bool IsColorAvailable(const PlayerSlotInfo& slot, const PlayerColor& color) const;
    // Stores the colour as the slot's choice when the colour rule allows it.
    bool SetSlotColor(int32_t index, const PlayerColor& color);
    bool IsBadgeAvailable(const PlayerSlotInfo& slot, const std::string& badge) const;
    bool IsAvatarAvailable(const PlayerSlotInfo& slot, const std::string& avatar) const;

    // Who may act. A change comes with host authority from the server relaying
    // it, or from the host machine's own client on the host's list.
    bool IsHostClient(int32_t clientId) const;
    bool HasHostAuthority(int32_t sender) const;
    // The client is the human holding the slot.
    bool ClientHoldsSlot(int32_t clientId, int32_t slot) const;
    // The one test for messages that act for a strategy player: the client
    // holds the slot that became that player, or runs its computer player.
    bool ClientHoldsPlayer(int32_t clientId, int32_t playerId) const;
    // Kept by the host while a game runs.
    void AssignPlayer(int32_t slot, int32_t playerId);
    void SetAIRunner(int32_t slot, int32_t clientId);

    // Applying the slot messages; each returns whether it changed the list and
    // reports nothing for indexes, owners and states that do not fit.
    // 0-6 only, only while a species is forced, host authority only; sets the
    // species of every slot in use that may take it.
    bool ApplyForcedSpecies(int32_t species, int32_t sender);
    // The slot is the index, or the slot the occupant holds when the occupant
    // is not -1 and does not hold the index. States the slot does not allow
    // and its current state change nothing; leaving 2 removes the computer
    // player, entering 2 makes one. A client may only move its own slot
    // between 3 and 4.
    bool ApplySlotState(int32_t index, int32_t occupant, int32_t state, int32_t sender);
    // Vacates the human slot the client holds (a required slot gets a computer
    // player). Host authority only.
    bool ApplyRemoveClient(int32_t clientId, int32_t sender);
    // Moves the client's human slot from one slot to another; the target's
    // content goes to the source. Host authority only.
    bool ApplyMoveClient(int32_t clientId, int32_t from, int32_t to, int32_t sender);

    // A slot's runtime half back to no one; a computer player in it.
    void ResetSlot(int32_t index);
    void MakeComputer(int32_t index);

private:
    bool IsBadgeTaken(const PlayerSlotInfo& slot, const std::string& badge) const;
    bool IsAvatarTaken(const PlayerSlotInfo& slot, const std::string& avatar) const;
    void SetChosenSpecies(PlayerSlotInfo& slot, int32_t species);

    std::vector<PlayerColor> m_Palette;
    bool m_bHost = false;
    int32_t m_LocalClientId = -1;
    uint32_t m_AllowedSpecies = 0xFFFFFFFFu;
    bool m_bPasswordsEnabled = false;
    int32_t m_TeamCount = 0;
    std::vector<PlayerSlotInfo> m_Slots;
    int32_t m_ForcedSpecies = -1;
};
