#pragma once
// Strategy messages of joining a game: the join request, a password typed
// for a slot, and the list of connected users. Payloads are positional; a
// field whose read fails keeps its default.
#include "engine/net/NetMessage.h"
#include "game/strategy/model/PayloadRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// A machine asks to join: its player profile's id and name. The host's own
// application marks its request as the host's.
class SNMJoin : public NetMessage {
    NET_MESSAGE_TYPE(SNMJoin)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    // The host flag counts only when the request came over the host's own
    // connection; any other client that sets it is an ordinary client.
    bool IsHostJoin(bool fromHostConnection) const { return m_bHost && fromHostConnection; }

    int32_t m_ProfileId = -1;
    std::string m_ProfileName;
    bool m_bHost = false;
};

// A client to the host: the password typed for the slot it asked for. Only
// the host ever receives it.
class SNMSlotPWAttempt : public NetMessage {
    NET_MESSAGE_TYPE(SNMSlotPWAttempt)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::string m_Password;
};

// The host to every client: who is connected, and the receiver's own place
// in the list.
class SNMUserNames : public NetMessage {
    NET_MESSAGE_TYPE(SNMUserNames)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::vector<UserNameEntry> m_Users;
    int32_t m_OwnIndex = -1;
};
