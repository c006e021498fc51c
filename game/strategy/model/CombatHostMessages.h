#pragma once
// Strategy messages that set up the battles of a turn: the host asks one
// client to host a battle, the others to join it, and the battle host to
// launch it once everyone is connected. Payloads are positional; a field
// whose read fails keeps its default.
#include "engine/net/NetMessage.h"
#include "engine/net/StringTriple.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/PayloadRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// Host to the chosen client: host the battle of the encounter.
class SNMHostCombat : public NetMessage {
    NET_MESSAGE_TYPE(SNMHostCombat)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_EncounterIndex = -1;
    int32_t m_PlayerId = -1;   // the hosting client's player in this battle
    std::string m_SessionKey;  // eight upper-case hexadecimal digits
    int32_t m_ClientCount = 0; // clients taking part
    float m_Latency = 1.0f;    // seconds
    bool m_bSyncCheck = true;
    bool m_bSyncLog = false;
};

// The chosen client to the host: whether its battle host started, where it
// can be reached, and its combat client's name.
class SNMHostCombatReply : public NetMessage {
    NET_MESSAGE_TYPE(SNMHostCombatReply)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    bool m_bSuccess = false;
    StringTriple m_Connection; // where the battle host can be reached
    std::string m_LocalAddress;
};

// Host to the battle host: launch, with the decisions and the clients.
class SNMLaunchCombat : public NetMessage {
    NET_MESSAGE_TYPE(SNMLaunchCombat)
public:
    static constexpr int32_t kMaxClients = 256;

    struct Client {
        std::string m_Name; // the combat client's name
        int32_t m_PlayerId = 0;
    };

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_EncounterIndex = -1;
    CombatParticipantList m_Decisions;
    std::vector<Client> m_Clients;
};

// Host to the other clients of an encounter: join the battle host.
class SNMJoinCombat : public NetMessage {
    NET_MESSAGE_TYPE(SNMJoinCombat)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    StringTriple m_Connection; // where the battle host can be reached
    std::string m_HostName;    // the hosting player's name
    std::string m_SessionKey;  // the battle's session key
    int32_t m_EncounterIndex = -1;
    int32_t m_PlayerId = -1; // the receiving client's player in this battle
};

// A client to the host: whether it joined, and its combat client's name.
class SNMJoinCombatReply : public NetMessage {
    NET_MESSAGE_TYPE(SNMJoinCombatReply)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    bool m_bSuccess = false;
    std::string m_LocalAddress;
};
