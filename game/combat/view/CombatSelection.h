#pragma once
// The local player's selection of his own actors in a battle, the ten control
// groups of the digit keys, and the listeners (the combat views) that hear of
// every change. The combat screen owns it. Actors are held by plain
// pointers: whoever takes an actor out of the battle calls RemoveFromAllLists
// first.
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/Math.h"

class Actor;
class GameCombatSim;
class ShipBase;
struct WeaponBankMask;

// A move order's formation: one facing for all, and per ship its point on
// the battle plane and the offset it keeps (the offsets travel only when the
// ships are not one complete ship group).
struct FormationWaypoints {
    Quat m_Facing;
    std::vector<ShipBase*> m_Ships;
    std::vector<Vec3> m_Destinations;
    std::vector<Vec3> m_Offsets;
    bool m_bCompleteGroup = false;
};

// The capacity of every snapshot of actors the combat view takes.
constexpr int32_t MAX_SELECTION_SIZE = 256;

class SelectionListener {
public:
    virtual ~SelectionListener() = default;
    // flag non-zero: a re-selection (the same group key again, or cycling).
    virtual void OnSelectionChanged(int32_t flag) = 0;
    virtual void OnTargetOrdered(Actor* target, int32_t shipCount) = 0;
};

class CombatSelection {
public:
    static constexpr int32_t kGroupCount = 10;

    // The battle gives CollectSelectable the actors and the local player; it
    // may be null (nothing is selectable then).
    explicit CombatSelection(GameCombatSim* battle = nullptr) : m_pBattle(battle) {}
    virtual ~CombatSelection() = default;

    void SetBattle(GameCombatSim* battle) { m_pBattle = battle; }
    void AddListener(SelectionListener* listener);
    void RemoveListener(SelectionListener* listener);

    void Add(Actor* const* actors, int32_t count);
    void Remove(Actor* const* actors, int32_t count);
    void Clear();
    int32_t IndexOf(const Actor* actor) const;
    // Position in list 0 (the selection) to 10; -1 when absent or for another list.
    int32_t GroupIndexOf(int32_t list, const Actor* actor) const;
    // A selected ship cloaked, cloaking or intangible: the cloak key then ends it.
    bool AnyCloaked() const;
    // The selected ships (only those a drive can move when asked), in
    // selection order, at most maxShips of them.
    int32_t SelectionCollectShips(ShipBase** out, int32_t maxShips, bool onlyMobile) const;
    // Every active actor of the local player in the battle's order, at most
    // MAX_SELECTION_SIZE; out must hold that many.
    int32_t CollectSelectable(Actor** out) const;
    bool SelectGroup(int32_t group, bool add);
    bool AssignGroup(int32_t group);
    void RemoveFromAllLists(const Actor* actor);
    void SelectNext(bool backward);
    // The order code tells the views that a target was ordered for the selection.
    void NotifyTargetOrdered(Actor* target, int32_t shipCount);

    // Orders: each becomes one combat command handed to the session's
    // combat command path; false when no ship was addressed or the command
    // was refused. A mask applies to the ships of that design (0: none);
    // the others fire all their banks.
    bool AttackEntity(Actor* entity, const Vec3* aimPoint, const WeaponBankMask* mask, int32_t design,
                      bool explicitTarget);
    bool AttackPoint(const Vec3& point, const WeaponBankMask* mask, int32_t design);
    bool MoveTo(const Vec3& point, bool sprint);
    bool SetStance(int32_t stance);
    bool AllStop();
    // 1 "roll_right", 2 "roll_left".
    bool Maneuver(int32_t kind);
    bool ClearTargets();
    bool ReleaseGrapple();
    // Up to four commands: intangibility on, off, cloak, decloak.
    int32_t SetCloak(bool on);
    // The weapon control panel's orders for the selected ships of its design
    // (design id): a weapon group's hold fire (each ship's own banks of the
    // group) and only-my-target (the panel's mask as it stands), and a bank
    // mask switched or fired once. The group orders pass submitFlag on.
    bool SetHoldFire(int32_t design, int32_t group, bool value, bool submitFlag);
    bool SetOnlyMyTarget(int32_t design, int32_t group, const WeaponBankMask& mask, bool value,
                         bool submitFlag);
    bool ToggleBank(int32_t design, const WeaponBankMask& mask, bool value);
    bool FireOnce(int32_t design, const WeaponBankMask& mask);
    // The facing and points of a move of these ships to the destination.
    static void ComputeFormationWaypoints(ShipBase* const* ships, int32_t count, const Vec3& destination,
                                          FormationWaypoints& out);

    const std::vector<Actor*>& GetSelection() const { return m_Lists[0]; }
    const std::vector<Actor*>& GetList(int32_t list) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_Lists[0].size()); }
    bool IsEmpty() const { return m_Lists[0].empty(); }
    int32_t GetLastGroup() const { return m_LastGroup; }

    // Whether the actor counts as one the player can select now.
    static bool IsSelectableNow(const Actor& actor);

private:
    void NotifyChanged(int32_t flag);

    GameCombatSim* m_pBattle = nullptr;
    // Ordered by pointer value, as the views were registered.
    std::set<SelectionListener*> m_Listeners;
    std::vector<Actor*> m_Lists[kGroupCount + 1];
    int32_t m_LastGroup = -1;
    mutable bool m_bCollectOverflowLogged = false;
};
