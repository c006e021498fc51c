#pragma once
// The game's list of player slots. The host builds it and keeps it
// authoritative; every client holds a copy that the slot messages keep in step
// (the messages apply themselves through the operations below). Besides the
// slots it holds the host flag, the local client id, the species a slot may
// choose, the number of teams, the species forced on every slot and the colour
// palette.
//
// This file answers the questions the lobby and the server ask of a slot (what
// it shows, who may edit which value, which colour, badge or avatar it may
// take) and offers the operations that change slots. The operations check the
// slot rules; who may ask for a change is the messages' check, made with the
// sender the host stamped on them (SlotMessages.h, SlotDataMessages.h).
//
// Every copy runs the same operations in the same order on the same list, so
// the copies stay equal: nothing here draws random numbers or reads a clock.
#include "game/defs/PlayerColor.h"
#include "game/strategy/model/PlayerSlotInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class GameSetupParams;
class IStrategySim;
class SNMSlotInit;

// Tells whether the current player profile has earned a badge that is bound to
// a profile. The application installs it once profiles exist; until then no
// profile has earned any.
using ProfileBadgeTest = bool (*)(const char* badgeName);
void SetProfileBadgeTest(ProfileBadgeTest test);

class PlayerSlotList {
public:
    // The sender of a change the server relays after applying it itself: a
    // lobby applies whatever the server sends.
    static constexpr int32_t kFromServer = -2;
    // More slots than a game can have: a list that claims more is broken.
    static constexpr int32_t kMaxSlots = 64;

    // The palette is the player colour table as the application loaded it,
    // without its reserved entries.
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
    // Set-up only: the species forced on every slot, -1 for none. Changing a
    // forced species in the lobby is SetForcedSpecies.
    void SetupForcedSpecies(int32_t species) { m_ForcedSpecies = species; }

    // Slot queries.
    // The index of the first slot a client holds, -1 when none.
    int32_t FindSlotByOwner(int32_t clientId) const;
    // The slot a slot message acts on: the named slot, or the slot the client
    // holds when the client is not -1 and does not hold the named one; -1 when
    // there is none.
    int32_t FindMessageSlot(int32_t index, int32_t clientId) const;
    // Slots held by a client.
    int32_t CountHumanSlots() const;
    // Playing slots that are not closed.
    int32_t CountActiveNonState1() const;
    // Whether the lobby may drag the client of one slot to another.
    bool CanMoveClient(int32_t from, int32_t to) const;
    // The same rule for a given mover: a client may move its own client into
    // an open slot or onto a computer player's; the host anything movable.
    bool CanMoveClientFor(int32_t mover, bool host, int32_t from, int32_t to) const;
    // The slot the local client holds, -1 when none.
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

    // Operations on one slot (PlayerSlotOperations.cpp). Each refuses, with
    // false and no change, an index outside the list and a value the slot's
    // rules do not allow.
    // The chosen name of a slot a client holds.
    bool SetName(int32_t index, const std::string& name);
    // A species the slot allows, on a slot in use; a badge or avatar that no
    // longer fits goes back to the default.
    bool SetSpecies(int32_t index, int32_t species);
    // A colour no other slot has (the default always); a fixed colour only itself.
    bool SetSlotColor(int32_t index, const PlayerColor& color);
    bool SetBadge(int32_t index, const std::string& badge);
    bool SetAvatar(int32_t index, const std::string& avatar);
    // The holder's password and, when asked, the slot's own. The host's list
    // keeps the hash of a clear text (once, for both); every other copy keeps
    // the placeholder. An empty text clears.
    bool SetPassword(int32_t index, const std::string& password, bool alsoFixed);
    // The current half back to an open slot.
    void ResetSlot(int32_t index);
    // A computer player in an open or closed slot: named by "LOBBY_AIPLAYERNAME",
    // the forced species, and with teams a team by slot index.
    bool MakeComputer(int32_t index);
    // The lobby's setting: 3-5 on a held slot, only 2 on a required one, else
    // 0-2. Leaving 2 resets the slot, entering 2 makes a computer player.
    // False also for the setting the slot already has.
    bool SetSetting(int32_t index, int32_t value);
    // Settings that arrive in a slot (a joining, moving or displaced client):
    // the password is dropped, a species the slot does not allow is replaced by
    // the slot's own with its badge and avatar, the forced species wins, and
    // with teams a slot without one gets a team by index.
    void PlaceSettings(int32_t index, PlayerSlotRuntime settings);

    // Operations on the whole list.
    // A joining client takes a slot: the slot kept for its profile ("Tag"),
    // else an open, then a computer, then a locked slot. A client of another
    // profile in the slot kept for this one moves to another slot. Returns the
    // slot, or -1 when the join is refused (no free slot, or the client holds
    // one already).
    int32_t InsertClient(int32_t clientId, int32_t profileId, const std::string& name);
    // The client's slot becomes open again (a computer player when required).
    bool RemoveClient(int32_t clientId);
    // The client leaves its slot for another: a client there takes the slot
    // it left, a computer player there goes.
    bool MoveClient(int32_t clientId, int32_t from, int32_t to);
    // A new forced species (0-6) while one is forced; every slot in use that
    // may take it does.
    bool SetForcedSpecies(int32_t species);
    // Takes over the list the host sent; the local slot is the one the local
    // client id holds. False, changing nothing, for a list with too many slots.
    bool Assign(const SNMSlotInit& init);
    // The set-up's rule for a slot the scenario requires: a computer player.
    void FillRequiredSlot(int32_t index);
    // The set-up's last step: a new game without scenario gets a computer
    // player in its second slot when that slot is open.
    void FinishSetup(const GameSetupParams& params);

    // Set-up of the whole list (PlayerSlotSetup.cpp).
    // Rebuilds the list from the game setup: for a new game one slot per
    // player of the settings, the first ones described by the scenario key
    // file the settings name; for a saved game one slot per player of its
    // summary, with the players' ranks. Required slots become computer
    // players, then FinishSetup runs.
    void Setup(const GameSetupParams& params);
    // One slot per player of the running game, from its summary; the current
    // halves of the slots in use are carried over in order.
    void RefreshFromGame(const IStrategySim& game);

private:
    bool IsBadgeTaken(const PlayerSlotInfo& slot, const std::string& badge) const;
    bool IsAvatarTaken(const PlayerSlotInfo& slot, const std::string& avatar) const;

    std::vector<PlayerColor> m_Palette;
    bool m_bHost = false;
    int32_t m_LocalClientId = -1;
    uint32_t m_AllowedSpecies = 0xFFFFFFFFu;
    bool m_bPasswordsEnabled = false;
    int32_t m_TeamCount = 0;
    std::vector<PlayerSlotInfo> m_Slots;
    int32_t m_ForcedSpecies = -1;
};
