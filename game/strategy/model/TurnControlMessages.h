#pragma once
// Strategy messages with which the host steers a networked game: players' turn
// status, computer control, AI policy, time limits, battle time left, the
// encounter query and resuming play. Player ids are the strategy players' ids.
// Bodies are positional; a field whose read fails keeps its default.
#include "engine/net/NetMessage.h"
#include "game/strategy/model/GameTimers.h"

#include <cstdint>

// Turn status of a player: 0 taking its turn, 1 choosing encounters, 2 waiting
// to fight, 3 being brought into a battle, 4 done.
class SNMSetPlayerStatus : public NetMessage {
    NET_MESSAGE_TYPE(SNMSetPlayerStatus)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_PlayerId = -1;
    int32_t m_Status = -1;
};

class SNMMakePlayerAI : public NetMessage {
    NET_MESSAGE_TYPE(SNMMakePlayerAI)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_PlayerId = 0;
    bool m_bComputerControl = true;
};

// The client hosting a battle reports the time left in it.
class SNMCombatTimeRemaining : public NetMessage {
    NET_MESSAGE_TYPE(SNMCombatTimeRemaining)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    // The battle's time limit less the time played, never below 0.
    void SetTimeLeft(float limit, float played);
    // The host stores the time for the client's current encounter only; a
    // time below 0 (or not a number) is stored as 0.
    bool Apply(int32_t currentEncounter, float& outTimeLeft) const;

    int32_t m_Encounter = -1;
    float m_TimeLeft = 0.0f;
};

// The client runs its encounter query; the player id is not read by it.
class SNMDoEncounterQuery : public NetMessage {
    NET_MESSAGE_TYPE(SNMDoEncounterQuery)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_PlayerId = 0;
};

class SNMKillAI : public NetMessage {
    NET_MESSAGE_TYPE(SNMKillAI)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_PlayerId = 0;
};

class SNMResumePlaying : public NetMessage {
    NET_MESSAGE_TYPE(SNMResumePlaying)
public:
    void Load(IDataStream& stream) override {}
    void Save(IDataStream& stream) override {}
};

class SNMResumePlayingReceived : public NetMessage {
    NET_MESSAGE_TYPE(SNMResumePlayingReceived)
public:
    void Load(IDataStream& stream) override {}
    void Save(IDataStream& stream) override {}
};

// Keeps its place in the wire order; nothing sends it and receivers ignore it.
class SNMRequestRandomEncounter : public NetMessage {
    NET_MESSAGE_TYPE(SNMRequestRandomEncounter)
public:
    void Load(IDataStream& stream) override {}
    void Save(IDataStream& stream) override {}
};

// AI policy: 0 maintain, 1 defend, 2 expand.
class SNMSetAIPolicy : public NetMessage {
    NET_MESSAGE_TYPE(SNMSetAIPolicy)
public:
    enum Policy : int32_t { POLICY_MAINTAIN = 0, POLICY_DEFEND = 1, POLICY_EXPAND = 2 };

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    int32_t GetActingPlayer() const override { return m_PlayerId; }
    bool HasValidPolicy() const { return m_Policy >= POLICY_MAINTAIN && m_Policy <= POLICY_EXPAND; }

    int32_t m_PlayerId = 0;
    int32_t m_Policy = POLICY_EXPAND;
};

// The host's new time limits.
class SNMSetTimers : public NetMessage {
    NET_MESSAGE_TYPE(SNMSetTimers)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    GameTimers m_Timers;
};

// The localized name of a computer player's policy ("AIPOLICY_..."); "" outside
// 0-2. Not to be confused with AIPolicyName, the fleet's encounter policy.
const char* PlayerAIPolicyName(int32_t policy);
