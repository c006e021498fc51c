#pragma once
// The host's side of the lobby messages: a client joining, slot choices, slot
// passwords and password attempts, the list of connected users and a
// player's rejoin password. The strategy network server owns one, feeds it
// the messages its clients send (after the sender check of each class) and
// lets it answer through the host link.
//
// Passwords and attempts are compared here, on the host, and never logged;
// what goes to clients carries the placeholder (SlotPassword.h).
#include "game/strategy/model/SlotPassword.h"

#include <cstdint>
#include <string>
#include <vector>

class IStrategyHostLink;
class PlayerSlotList;
class SNMJoin;
class SNMLobbyChat;
class SNMSetSlotPassword;
class SNMSlotPWAttempt;
class SNMSlotSetData;
class SNMSlotSetPW;

class LobbyHost {
public:
    // What the host keeps per connected client.
    struct Client {
        int32_t m_ClientId = -1;
        std::string m_UserName;
        uint8_t m_Status = 255; // the host's status byte, shown in the user list
        SlotPasswordRequest m_PasswordRequest;
    };

    // The list is the host's own, authoritative slot list.
    LobbyHost(IStrategyHostLink& link, PlayerSlotList& slots);

    // A connected client's join request. Answers it, sends the new client the
    // lobby lines (the first line of the set-up text; with a game in progress
    // the two waiting lines) and the slot list, places it in a slot, and tells
    // every client about it and about the users. The host flag counts only
    // from the host's own client, whose id becomes the list's local client.
    void OnJoin(int32_t clientId, const SNMJoin& join, const std::string& setupText, bool inProgress);
    // Forgets a client that left (its slot is the slot list's business).
    void OnLeave(int32_t clientId);

    // A client's slot choices: applied for the slot it may edit and the
    // slot's resulting choices relayed to all. False when it may edit none.
    bool OnSlotSetData(int32_t clientId, const SNMSlotSetData& message);
    // A password change from a client's password dialog.
    bool OnSlotSetPW(int32_t clientId, const SNMSlotSetPW& message);
    // Asks the client for the slot's password (SNMSlotReqPW) at the clock time.
    void RequestPassword(int32_t clientId, int32_t slot, double now);
    // A password typed for the slot the client asked for.
    void OnPasswordAttempt(int32_t clientId, const SNMSlotPWAttempt& message);
    // A player's rejoin password from the client that runs the player: kept as
    // a hash in passwordHash (the player's) and relayed as the placeholder.
    bool OnSetSlotPassword(int32_t clientId, const SNMSetSlotPassword& message, std::string& passwordHash);

    // A lobby line from a client, relayed to all. A speaker label that does
    // not begin with the client's user name is replaced by that name, so no
    // one speaks as another user or as the system.
    void OnLobbyChat(int32_t clientId, const SNMLobbyChat& message);

    // Sends every client the user list with its own position in it.
    void SendUserNames();
    void SetStatus(int32_t clientId, uint8_t status);

    Client* FindClient(int32_t clientId);
    const std::vector<Client>& GetClients() const { return m_Clients; }

private:
    void SendLobbyLine(int32_t clientId, const char* text);
    // Applies an accepted password change to the host's list and sends every
    // client the placeholder copy.
    void ApplyAndRelay(const SNMSlotSetPW& message);

    IStrategyHostLink& m_Link;
    PlayerSlotList& m_Slots;
    std::vector<Client> m_Clients; // in the order they joined
};
