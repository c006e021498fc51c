#pragma once
// The combat commands that act on a whole player or its reserves. Each
// names its player by index in the battle's table; an index outside it makes
// the command do nothing. The host lets only the client that runs the named
// player send them (the player-owner rule); computer control is the host's.
#include "engine/core/Math.h"
#include "game/combat/session/CombatCommand.h"

#include <cstdint>
#include <vector>

class CombatCommandNull : public CombatCommand {
    NET_MESSAGE_TYPE(CombatCommandNull)
public:
    void Load(IDataStream&) override {}
    void Save(IDataStream&) override {}
};

// Gives a player computer control or takes it away; sent by the host only.
class CombatCommandSetPlayerAI : public CombatCommand {
    NET_MESSAGE_TYPE(CombatCommandSetPlayerAI)
public:
    CombatCommandSetPlayerAI() = default;
    CombatCommandSetPlayerAI(int32_t player, bool on) : m_Player(player), m_bOn(on) {}
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    void Execute(GameCombatSim& battle) override;

    int32_t m_Player = -1;
    bool m_bOn = false;
};

class CombatCommandFleetSetStance : public CombatCommand {
    NET_MESSAGE_TYPE(CombatCommandFleetSetStance)
public:
    CombatCommandFleetSetStance() = default;
    CombatCommandFleetSetStance(int32_t player, int32_t stance) : m_Player(player), m_Stance(stance) {}
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    int32_t GetActingPlayer() const override { return m_Player; }
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;

    int32_t m_Player = -1;
    int32_t m_Stance = 3;
};

class CombatCommandFleetSetHoldFire : public CombatCommand {
    NET_MESSAGE_TYPE(CombatCommandFleetSetHoldFire)
public:
    CombatCommandFleetSetHoldFire() = default;
    CombatCommandFleetSetHoldFire(int32_t player, bool hold) : m_Player(player), m_bHold(hold) {}
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    int32_t GetActingPlayer() const override { return m_Player; }
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;

    int32_t m_Player = -1;
    bool m_bHold = false;
};

class CombatCommandSetAEAutoFire : public CombatCommand {
    NET_MESSAGE_TYPE(CombatCommandSetAEAutoFire)
public:
    CombatCommandSetAEAutoFire() = default;
    CombatCommandSetAEAutoFire(int32_t player, bool on) : m_Player(player), m_bOn(on) {}
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    int32_t GetActingPlayer() const override { return m_Player; }
    void Execute(GameCombatSim& battle) override;

    int32_t m_Player = 0;
    bool m_bOn = false;
};

class CombatCommandPickReserve : public CombatCommand {
    NET_MESSAGE_TYPE(CombatCommandPickReserve)
public:
    CombatCommandPickReserve() = default;
    CombatCommandPickReserve(int32_t player, int32_t reserveId) : m_Player(player), m_ReserveId(reserveId) {}
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    int32_t GetActingPlayer() const override { return m_Player; }
    void Execute(GameCombatSim& battle) override;

    int32_t m_Player = 0;
    int32_t m_ReserveId = 0;
};

class CombatCommandMoveReserves : public CombatCommand {
    NET_MESSAGE_TYPE(CombatCommandMoveReserves)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    int32_t GetActingPlayer() const override { return m_Player; }
    void Execute(GameCombatSim& battle) override;

    int32_t m_Player = -1;
    int32_t m_AnchorId = 0;
    std::vector<int32_t> m_ReserveIds;
};

// The player's rally order: the point its computer squads regroup toward
// while they have no target of their own, and whether they fire at it. An
// order without a point takes the rally back. Lockstep state: it acts only
// when executed, alike on every machine.
class CombatCommandFleetRally : public CombatCommand {
    NET_MESSAGE_TYPE(CombatCommandFleetRally)
public:
    CombatCommandFleetRally() = default;
    CombatCommandFleetRally(int32_t player, const Vec3& point, bool engage)
        : m_Player(player), m_bHasPoint(true), m_Point(point), m_bEngage(engage)
    {
    }
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    int32_t GetActingPlayer() const override { return m_Player; }
    void Execute(GameCombatSim& battle) override;

    int32_t m_Player = -1;
    bool m_bHasPoint = false;
    Vec3 m_Point = {0.0f, 0.0f, 0.0f};
    bool m_bEngage = false;
};
