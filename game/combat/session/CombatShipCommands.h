#pragma once
// The combat commands that carry orders to selected ships (at most
// kMaxCommandList): stance, waypoints and formations, targets, all stop,
// bank switches, single shots, hold fire, only-my-target, clearing targets,
// releasing grapples, cloak, intangibility and rolls. Ships travel as network
// ids and are resolved at execution; an id that no longer resolves, or names
// an entity of another class, is skipped and the rest still act. The host
// drops a command that names a ship the sender's player does not own.
#include "engine/core/Math.h"
#include "game/combat/session/CombatCommand.h"

#include <cstdint>
#include <functional>
#include <vector>

class ShipBase;

// The ship list every ship command has, and its resolution.
class CombatShipCommand : public CombatCommand {
public:
    const std::vector<int32_t>* GetNamedShips() const override { return &m_Ships; }

    std::vector<int32_t> m_Ships;

protected:
    // Each listed id that resolves to a ShipBase (shipsOnly: to an ordinary
    // ship, not a defence platform), in list order.
    static void ForEachShip(GameCombatSim& battle, const std::vector<int32_t>& ids, bool shipsOnly,
                            const std::function<void(ShipBase&)>& fn);
    // The same on the issuing machine's battle, when one runs.
    static void ForEachLocalShip(const std::vector<int32_t>& ids, bool shipsOnly,
                                 const std::function<void(ShipBase&)>& fn);
};

#define QV_SHIP_COMMAND_BODY(ClassName)                                                                      \
    NET_MESSAGE_TYPE(ClassName)                                                                              \
public:                                                                                                      \
    void Load(IDataStream& stream) override;                                                                 \
    void Save(IDataStream& stream) override;                                                                 \
    template <class F> void Fields(F& f);

class CombatCommandShipSetStance : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandShipSetStance)
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;
    int32_t m_Stance = 3;
};

class CombatCommandShipSetWaypoint : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandShipSetWaypoint)
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;
    const std::vector<int32_t>* GetNamedShips() const override;

    std::vector<WaypointSlot> m_Slots;
    Quat m_Facing;
    std::vector<OffsetPair> m_Offsets;
    bool m_bFlag = false;

private:
    void Apply(GameCombatSim& battle, bool pending);
    mutable std::vector<int32_t> m_NamedShips;
};

class CombatCommandShipAttack : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandShipAttack)
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;
    const std::vector<int32_t>* GetNamedShips() const override;

    std::vector<BankTargetedId> m_Attackers;
    int32_t m_TargetId = 0;
    Vec3 m_Offset = {0.0f, 0.0f, 0.0f};
    float m_Value = 0.0f;
    int32_t m_TargetFlags = 0;

private:
    void Apply(GameCombatSim& battle, bool pending);
    mutable std::vector<int32_t> m_NamedShips;
};

class CombatCommandShipAllStop : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandShipAllStop)
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;
};

class CombatCommandShipToggleBank : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandShipToggleBank)
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;
    WeaponBankMask m_Banks;
    bool m_bOn = false;
};

class CombatCommandShipFireOnce : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandShipFireOnce)
    void Execute(GameCombatSim& battle) override;
    WeaponBankMask m_Banks;
};

class CombatCommandShipSetHoldFire : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandShipSetHoldFire)
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;
    WeaponBankMask m_Banks;
    bool m_bHold = false;
    // The HUD group button pressed on the issuing machine; never streamed.
    int8_t m_Group = -1;
};

class CombatCommandShipSetOnlyMyTarget : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandShipSetOnlyMyTarget)
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;
    WeaponBankMask m_Banks;
    bool m_bOnly = false;
    int8_t m_Group = -1;
};

class CombatCommandShipClearTargets : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandShipClearTargets)
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;
};

class CombatCommandShipReleaseGrapple : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandShipReleaseGrapple)
    void Execute(GameCombatSim& battle) override;
};

class CombatCommandCloak : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandCloak)
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;
};

class CombatCommandDecloak : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandDecloak)
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;
};

class CombatCommandIntangOn : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandIntangOn)
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;
};

class CombatCommandIntangOff : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandIntangOff)
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;
};

class CombatCommandShipManeuver : public CombatShipCommand {
    QV_SHIP_COMMAND_BODY(CombatCommandShipManeuver)
    void OnIssued() override;
    void Execute(GameCombatSim& battle) override;
    int32_t m_Maneuver = 0;
};

#undef QV_SHIP_COMMAND_BODY
