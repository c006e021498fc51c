#pragma once
// Strategy messages of joining a game: the join request, a password typed
// for a slot, the list of connected users and how far the saved game has
// reached each joining client. Payloads are positional; a field whose read
// fails keeps its default.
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
    template <class F> void Fields(F& f);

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
    template <class F> void Fields(F& f);

    std::string m_Password;
};

// The host to every client: who is connected, and the receiver's own place
// in the list.
class SNMUserNames : public NetMessage {
    NET_MESSAGE_TYPE(SNMUserNames)
public:
    static constexpr int32_t kMaxUsers = 256;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::vector<UserNameEntry> m_Users;
    int32_t m_OwnIndex = -1;
};

// The host to every client, every half second while saved games are being sent:
// one byte per slot, the percentage of the file the slot's holder has received
// (0 for a slot without a transfer). An empty list says the transfers are over.
class SNMTransferProgress : public NetMessage {
    NET_MESSAGE_TYPE(SNMTransferProgress)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // The slot's percentage, 0 to 100 whatever the byte says; 0 for a slot
    // the list does not reach.
    int32_t GetPercent(int32_t slot) const;
    // One byte per slot from the transfers' percentages, each kept within 0
    // to 100 (a slot without a transfer passes 0).
    void SetPercents(const std::vector<int32_t>& percents);

    std::vector<int8_t> m_Percent;
};
