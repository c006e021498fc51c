#pragma once
// Supply sharing among ships: fuel (mode 0) or repair points (mode 1) handed
// from giving ships, and for repair from a star system's support, to the ships
// that lack them. The fleet screen, the AI, the client and the server's refuel
// and repair processing all plan transfers this way; the caller applies them.
#include <cstdint>
#include <span>
#include <vector>

class IStarSystem;
class StarShip;

// One planned hand-over of a supply amount (in supply units) to a ship. Either
// a ship gives it or the system does; the other pointer is null.
struct SupplyTransfer {
    float m_Amount = 0.0f;
    int32_t m_Mode = 0;
    StarShip* m_pReceiver = nullptr;
    StarShip* m_pGiver = nullptr;
    IStarSystem* m_pSource = nullptr;
};

// Plans the transfers of one mode: the receivers are served in order, each from
// the system first and then from the givers in their order, until its need is
// met or the stock runs out. outTransfers is replaced; no ship changes. True
// when the whole stock covers the whole need. Null ships give and need nothing.
bool DistributeShipSupply(IStarSystem* source, std::span<StarShip* const> givers,
                          std::span<StarShip* const> receivers, int32_t mode,
                          std::vector<SupplyTransfer>& outTransfers);
