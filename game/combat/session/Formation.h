#pragma once
// A group of ships that move together: the member entries a waypoint order
// fills (each the slot the ship keeps in the group, then the ship) and the
// group number the combat screen shows (-1 for none). A combat player owns
// its formations; each member ship points back at the formation it is in.
#include <cstdint>
#include <vector>

class ShipBase;

struct FormationMember {
    float m_SlotOffset[3] = {0.0f, 0.0f, 0.0f};
    ShipBase* m_pShip = nullptr;
};

class Formation {
public:
    Formation();
    // A copy is another formation: it takes a serial of its own.
    Formation(const Formation& other);
    Formation& operator=(const Formation& other);

    std::vector<FormationMember> m_Members;
    int32_t m_GroupNumber = -1;

    // Unique among the formations this process ever made. A formation freed
    // and another made at the same address share the pointer but not the
    // serial, so a pointer sampled before a rebuild is told from the new one.
    uint64_t GetSerial() const { return m_Serial; }

    bool HasShips() const;
    // A ship that leaves the field (events 4 unspawned, 5 removed, 6 lost to
    // another player) leaves its entries empty; true when it was a member.
    bool OnShipEvent(const ShipBase* ship, int32_t event);

private:
    uint64_t m_Serial;
};
