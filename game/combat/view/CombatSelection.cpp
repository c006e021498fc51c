/*
 * Keeps eleven ordered lists of actor pointers, list 0 being the selection and 1 to 10 the control
 * groups, and tells the registered listeners when list 0 changes. Add, Remove and Clear each reset
 * the last group to -1, so code built on them sets that number afterwards. CollectSelectable
 * gathers its candidates from the battle anew at each call, and SelectNext steps through that
 * result. AnyCloaked and SelectionCollectShips cast the pointers in list 0, so a deleted actor
 * must not be left there.
 */
#include "game/combat/view/CombatSelection.h"

#include "engine/core/CachedCast.h"
#include "engine/core/Log.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>

void CombatSelection::AddListener(SelectionListener* listener)
{
    if (listener)
        m_Listeners.insert(listener);
}

void CombatSelection::RemoveListener(SelectionListener* listener)
{
    m_Listeners.erase(listener);
}

void CombatSelection::NotifyChanged(int32_t flag)
{
    // A copy: a listener may register or leave while it is told.
    const std::set<SelectionListener*> listeners = m_Listeners;
    for (SelectionListener* listener : listeners)
        listener->OnSelectionChanged(flag);
}

void CombatSelection::NotifyTargetOrdered(Actor* target, int32_t shipCount)
{
    const std::set<SelectionListener*> listeners = m_Listeners;
    for (SelectionListener* listener : listeners)
        listener->OnTargetOrdered(target, shipCount);
}

void CombatSelection::Add(Actor* const* actors, int32_t count)
{
    bool added = false;
    std::vector<Actor*>& selection = m_Lists[0];
    for (int32_t i = 0; actors && i < count; ++i) {
        Actor* actor = actors[i];
        // The search runs on the growing list, so an actor given twice in the same array is also
        // added once.
        if (!actor || std::find(selection.begin(), selection.end(), actor) != selection.end())
            continue;
        selection.push_back(actor);
        added = true;
    }
    if (added)
        NotifyChanged(0);
    m_LastGroup = -1;
}

void CombatSelection::Remove(Actor* const* actors, int32_t count)
{
    std::vector<Actor*>& selection = m_Lists[0];
    for (int32_t i = 0; actors && i < count; ++i) {
        auto found = std::find(selection.begin(), selection.end(), actors[i]);
        if (found != selection.end())
            selection.erase(found);
    }
    // Sent even when none of the actors was selected, whereas Add and Clear stay silent if nothing
    // changed.
    NotifyChanged(0);
    m_LastGroup = -1;
}

void CombatSelection::Clear()
{
    const bool wasEmpty = m_Lists[0].empty();
    m_Lists[0].clear();
    if (!wasEmpty)
        NotifyChanged(0);
    m_LastGroup = -1;
}

int32_t CombatSelection::IndexOf(const Actor* actor) const
{
    return GroupIndexOf(0, actor);
}

int32_t CombatSelection::GroupIndexOf(int32_t list, const Actor* actor) const
{
    // kGroupCount itself is a valid index, because the array holds the selection plus ten groups.
    if (list < 0 || list > kGroupCount)
        return -1;
    const std::vector<Actor*>& actors = m_Lists[list];
    auto found = std::find(actors.begin(), actors.end(), actor);
    return found == actors.end() ? -1 : static_cast<int32_t>(found - actors.begin());
}

const std::vector<Actor*>& CombatSelection::GetList(int32_t list) const
{
    // A shared empty list lets a bad index still return a reference that outlives the call.
    static const std::vector<Actor*> s_None;
    return list >= 0 && list <= kGroupCount ? m_Lists[list] : s_None;
}

bool CombatSelection::AnyCloaked() const
{
    for (Actor* actor : m_Lists[0]) {
        const Ship* ship = CachedCast<Ship>(actor);
        // An intangible ship counts too: the cloak key must be able to end it.
        if (ship && (ship->IsCloaked() || ship->IsGoingCloak() || ship->IsIntangible()))
            return true;
    }
    return false;
}

int32_t CombatSelection::SelectionCollectShips(ShipBase** out, int32_t maxShips, bool onlyMobile) const
{
    int32_t count = 0;
    for (Actor* actor : m_Lists[0]) {
        ShipBase* ship = CachedCast<ShipBase>(actor);
        if (!ship || (onlyMobile && !ship->AcceptsMoveOrders()))
            continue;
        // Tested after the filter, so the warning appears only when a further qualifying ship
        // finds no room; exactly maxShips ships pass silently.
        if (count >= maxShips) {
            LogWarning("SelectionCollectShips: maxShips (%i)\n", maxShips);
            break;
        }
        out[count++] = ship;
    }
    return count;
}

bool CombatSelection::IsSelectableNow(const Actor& actor)
{
    if (actor.HasDied() || actor.IsKillQueued())
        return false;
    // Ships answer to their owner unless boarders hold them; a defence
    // platform, like any other body, only when it is marked selectable.
    const ShipBase* ship = CachedCast<const ShipBase>(&actor);
    if (ship && !ship->IsActive())
        return false;
    return (ship && ship->IsShip()) || actor.IsSelectable();
}

int32_t CombatSelection::CollectSelectable(Actor** out) const
{
    if (!m_pBattle)
        return 0;
    const int32_t local = m_pBattle->GetLocalPlayerIndex();
    int32_t count = 0;
    bool overflow = false;
    for (EntityBase* entity : m_pBattle->GetSpawned()) {
        Actor* actor = CachedCast<Actor>(entity);
        // Without the test for a negative local index, actors whose own player index is the same
        // negative number would match.
        if (!actor || local < 0 || actor->GetPlayerIndex() != local || !IsSelectableNow(*actor))
            continue;
        // The 257th candidate raises the overflow; exactly 256 fill the array without it.
        if (count >= MAX_SELECTION_SIZE) {
            overflow = true;
            break;
        }
        out[count++] = actor;
    }
    // Said once when the overflow begins, not on every frame it lasts.
    if (overflow && !m_bCollectOverflowLogged)
        LogWarningLevel(2, "MAX_SELECTION_SIZE\n");
    // A pass that fits clears the flag, so a later overflow is logged again.
    m_bCollectOverflowLogged = overflow;
    return count;
}

bool CombatSelection::SelectGroup(int32_t group, bool add)
{
    if (group < 1 || group > kGroupCount)
        return false;
    if (!add)
        Clear();
    // A copy: Add must not read the group while the selection grows.
    const std::vector<Actor*> members = m_Lists[group];
    // An empty group may hand over a null pointer with count 0, which Add accepts; with add false
    // the selection then simply ends up empty.
    Add(members.data(), static_cast<int32_t>(members.size()));
    NotifyChanged(add ? 1 : 0);
    // Must come last, since Clear and Add have both reset it to -1.
    m_LastGroup = group;
    return true;
}

bool CombatSelection::AssignGroup(int32_t group)
{
    if (group < 1 || group > kGroupCount)
        return false;
    // Replaces what the group held, so assigning an empty selection empties the group. The
    // selection itself stays as it is, hence no notification.
    m_Lists[group] = m_Lists[0];
    m_LastGroup = group;
    // An actor belongs to at most one control group.
    for (int32_t other = 1; other <= kGroupCount; ++other) {
        // Without this skip the group's members would be found in their own list and erased. For
        // example, storing A and B in group 2 while group 1 holds B and C leaves group 1 with C
        // alone.
        if (other == group)
            continue;
        std::vector<Actor*>& list = m_Lists[other];
        std::erase_if(list, [&](Actor* actor) {
            return std::find(m_Lists[group].begin(), m_Lists[group].end(), actor) != m_Lists[group].end();
        });
    }
    return true;
}

void CombatSelection::RemoveFromAllLists(const Actor* actor)
{
    // Looked up before the erase, as afterwards the answer would be lost; an actor that was only
    // in control groups leaves without a notification.
    const bool wasSelected = IndexOf(actor) >= 0;
    for (std::vector<Actor*>& list : m_Lists)
        std::erase(list, actor);
    if (wasSelected)
        NotifyChanged(0);
}

void CombatSelection::SelectNext(bool backward)
{
    // Taken before Clear empties the list; with several actors selected, the stepping starts from
    // the first one.
    Actor* remembered = m_Lists[0].empty() ? nullptr : m_Lists[0].front();
    Clear();
    Actor* actors[MAX_SELECTION_SIZE];
    const int32_t count = CollectSelectable(actors);
    if (count > 0) {
        const int32_t step = backward ? -1 : 1;
        int32_t pick = backward ? count - 1 : 0;
        if (remembered) {
            int32_t position = count;
            for (int32_t i = 0; i < count; ++i) {
                if (actors[i] == remembered) {
                    position = i;
                    break;
                }
            }
            // Adding count keeps the left side from going negative. With 5 actors, stepping back
            // from position 0 gives (0 - 1 + 5) % 5 = 4, and forward from position 4 gives 10 % 5
            // = 0.
            pick = (position + step + count) % count;
        }
        Add(&actors[pick], 1);
    }
    // Sent even when no actor could be picked, and in addition to the notifications from Clear and
    // Add; the flag 1 marks the change as cycling.
    NotifyChanged(1);
    m_LastGroup = -1;
}
