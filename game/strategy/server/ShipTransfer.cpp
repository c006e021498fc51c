// Ships handed from one owner to another by the rules (a monitor taken over by
// the player whose project finished it, ships taken by encounters): the old
// ships go, and the new owner gets ships made again from their designs and
// states, where the old ones stood.
#include "engine/core/Log.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/ShipTransferRecord.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

bool SamePosition(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

void ShipTransferRecord::Fill(const StarShip* ship)
{
    *this = ShipTransferRecord();
    if (!ship)
        return;
    m_pOwner = ship->m_pOwner;
    m_ShipId = ship->GetID();
    if (const ShipDesign* design = ship->m_pDesign) {
        m_DesignKey = design->GetID();
        m_DesignData = design->m_Blueprint;
        m_AbilityFlags = design->m_AbilityFlags;
    }
    ship->ExportState(m_State);
    m_bGate = ship->m_bDeployed;
    if (const auto* fleet = dynamic_cast<const StarFleet*>(ship->m_pFleet)) {
        m_pLocation = dynamic_cast<StarSystem*>(fleet->GetLocationSystem());
        m_Position = fleet->m_Position;
    }
}

void StrategyServer::ReceiveShips(StrategyPlayer* player, std::span<const ShipTransferRecord> records,
                                  int32_t options, StarShip** outShips)
{
    if (!player || records.empty())
        return;

    if ((options & TRANSFER_KEEP_OLD_SHIPS) == 0)
        for (const ShipTransferRecord& record : records)
            if (auto* old = LookupObject<StarShip>(record.m_ShipId))
                DetachShip(old, true, options & TRANSFER_REMOVAL_REASON);

    // One new design per old design, made in the order the records name them.
    const bool validate = (options & TRANSFER_VALIDATE_DESIGNS) != 0;
    const bool legacy = (options & TRANSFER_LEGACY_DESIGNS) != 0;
    std::map<uint32_t, ShipDesign*> designs;
    for (const ShipTransferRecord& record : records) {
        // A ship without a design cannot be made again.
        if (record.m_DesignKey == 0 || designs.contains(record.m_DesignKey))
            continue;
        ShipDesign* design = CreateDesignFromData(player, record.m_DesignData, 0, validate, validate, legacy);
        if (!design)
            continue;
        designs[record.m_DesignKey] = design;
        AnnounceDesign(design->GetID());
    }

    if (outShips)
        std::fill(outShips, outShips + records.size(), nullptr);
    // The fleets made here for ordinary ships, so that ships that stood
    // together stay together.
    std::vector<StarFleet*> madeFleets;
    for (size_t i = 0; i < records.size(); ++i) {
        const ShipTransferRecord& record = records[i];
        auto* system = dynamic_cast<ServerSystem*>(record.m_pLocation);
        // The new owner keeps one gate per system, and platforms guard only
        // its own colonies.
        if (record.m_bGate && (!system || system->HasGate(player)))
            continue;
        if (!record.m_bGate && record.IsDefencePlatform() && (!system || system->GetOwner() != player))
            continue;
        auto design = designs.find(record.m_DesignKey);
        if (design == designs.end())
            continue;
        StarShip* made = CreateShip(NextObjectID(), player, design->second);
        if (!made)
            continue;
        made->ImportState(record.m_State);
        // The action list and the gate marks follow the ship once it stands
        // in its fleet.
        const int32_t action = made->m_Action;
        made->m_Action = SHIP_ACTION_IDLE;
        made->m_bDeployed = false;

        std::unique_ptr<StarShip> ship(made);
        bool placed = false;
        if (record.m_bGate) {
            placed = system->AddDeployedShip(ship);
        } else if (record.IsDefencePlatform()) {
            placed = system->AddToDefenceFleet(ship);
        } else {
            StarFleet* fleet = nullptr;
            for (StarFleet* candidate : madeFleets)
                if (SamePosition(candidate->m_Position, record.m_Position) &&
                    candidate->GetLocationSystem() == static_cast<IStarSystem*>(system)) {
                    fleet = candidate;
                    break;
                }
            if (!fleet) {
                fleet = CreateFleet(NextObjectID(), player, record.m_Position, nullptr);
                if (fleet) {
                    if (system)
                        system->AddFleet(fleet);
                    madeFleets.push_back(fleet);
                }
            }
            if (fleet) {
                fleet->AddShip(std::move(ship));
                placed = true;
            }
        }
        if (!placed) {
            LogWarningLevel(2, "StrategyServer::ReceiveShips: no fleet took the new ship %u.\n",
                            made->GetID());
            DetachShip(ship.release(), false, 0);
            continue;
        }
        if (record.m_bGate)
            DeployShip(made);
        if (action != SHIP_ACTION_IDLE)
            SetShipAction(made, action);
        if (outShips)
            outShips[i] = made;
    }
}

void StrategyServer::TransferShipsToPlayer(StrategyPlayer* player, StarShip* const* ships, int32_t count,
                                           int32_t options, StarShip** outShips)
{
    if (!player || !ships || count <= 0)
        return;
    std::vector<ShipTransferRecord> records(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        records[static_cast<size_t>(i)].Fill(ships[i]);
    ReceiveShips(player, records, options, outShips);
}
