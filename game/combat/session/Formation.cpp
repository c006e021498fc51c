/*
 * Gives each new formation its own serial and empties the entries of ships that leave. Entries are
 * blanked rather than erased, so the other members keep their index and slot offset.
 */
#include "game/combat/session/Formation.h"

#include "game/combat/entities/ShipBase.h"

#include <atomic>

namespace {

uint64_t NextFormationSerial()
{
    // One counter for the whole process, safe from any thread.
    static std::atomic<uint64_t> s_Next{1};
    // Relaxed order is enough, because the number only has to be unique and no other data is
    // published with it.
    return s_Next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

Formation::Formation() : m_Serial(NextFormationSerial())
{
}

Formation::Formation(const Formation& other)
    : m_Members(other.m_Members), m_GroupNumber(other.m_GroupNumber), m_Serial(NextFormationSerial())
{
}

// Assignment keeps the serial: the target stays the same formation and merely takes over members
// and group number.
Formation& Formation::operator=(const Formation& other)
{
    m_Members = other.m_Members;
    m_GroupNumber = other.m_GroupNumber;
    return *this;
}

bool Formation::HasShips() const
{
    for (const FormationMember& member : m_Members) {
        if (member.m_pShip)
            return true;
    }
    return false;
}

bool Formation::OnShipEvent(const ShipBase* ship, int32_t event)
{
    if (event != SHIP_EVENT_UNSPAWNED && event != SHIP_EVENT_REMOVED && event != SHIP_EVENT_LOST_TO_OTHER)
        return false;
    bool released = false;
    for (FormationMember& member : m_Members) {
        if (member.m_pShip && member.m_pShip == ship) {
            member.m_pShip = nullptr;
            released = true;
        }
    }
    return released;
}
