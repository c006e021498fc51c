#pragma once
// A fleet's ships in the order its battle layout puts them into a battle: the
// ships the layout places on the field, then the reserves it names, then the
// fleet's ships it leaves out. Only the fleet's own ships are listed.
#include <vector>

class FleetLayout;
class StarFleet;
class StarShip;

struct FleetBattleLayout {
    // The placed ships in the layout's order.
    std::vector<StarShip*> m_First;
    // The reserves the layout names, in its order.
    std::vector<StarShip*> m_Second;
    // The fleet's other ships in the fleet's order; worked out only when the
    // first two groups do not already hold as many ships as the fleet.
    std::vector<StarShip*> m_Third;

    // Splits the fleet's ships by the layout; a null fleet gives three empty groups.
    void Split(const StarFleet* fleet, const FleetLayout& layout);
};
