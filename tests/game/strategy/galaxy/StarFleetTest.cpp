#include "game/strategy/galaxy/StarFleet.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/GZFileStream.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/GameEnums.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTestSupport.h"
#include "game/strategy/model/ModelFakes.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TradeSector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

namespace {

using modeltest::FakeSystem;
using modeltest::TestPlayer;

constexpr uint32_t kOwnerId = 0x10;
constexpr uint32_t kSystemId = 0x20;
constexpr uint32_t kOtherSystemId = 0x30;
constexpr uint32_t kSectorId = 0x40;
constexpr uint32_t kCruiserId = 0x50;
constexpr uint32_t kOpenerId = 0x60;
constexpr uint32_t kFleetId = 0x70;
constexpr uint32_t kFirstShipId = 0x100;

class RecordingSim : public modeltest::FakeSim {
public:
    NetworkIDMap* GetNetworkIDMap() const override { return m_pIds; }
    void AddNodeTransitFleet(StarFleet* fleet) override { m_Transit.push_back(fleet); }
    void RemoveNodeTransitFleet(StarFleet* fleet) override
    {
        m_Transit.erase(std::remove(m_Transit.begin(), m_Transit.end(), fleet), m_Transit.end());
    }

    NetworkIDMap* m_pIds = nullptr;
    std::vector<StarFleet*> m_Transit;
};

class GateSystem : public FakeSystem {
public:
    bool HasGate(const StrategyPlayer* player) const override
    {
        return player && (m_GateMask & player->GetPlayerBit()) != 0;
    }
    uint32_t m_GateMask = 0;
};

// One game's objects, registered in its id map: an owner, two systems, a
// trade sector, two designs (a tanker cruiser and a path-opening destroyer),
// and the fleets and ships a test makes. Loading happens with the map set as
// the game's, as the game's loader does.
class World {
public:
    World()
    {
        m_Ids.Init(1, 0, 1);
        m_Sim.m_pIds = &m_Ids;
        m_Owner.m_Species = SPECIES_HUMAN;
        m_Ids.Insert(&m_Owner, kOwnerId);
        m_Ids.Insert(&m_System, kSystemId);
        m_Ids.Insert(&m_OtherSystem, kOtherSystemId);
        m_OtherSystem.m_Position = Vec3(10.0f, 0.0f, 0.0f);
        m_Ids.Insert(&m_Sector, kSectorId);
        m_Cruiser.m_ShipClass = SHIPCLASS_CRUISER;
        m_Cruiser.m_AbilityFlags = StarFleet::kRefuelAbility;
        m_Cruiser.m_Summary.m_ScanRange = 4.0f;
        m_Cruiser.m_Summary.m_Range = 8.0f;
        m_Cruiser.m_Summary.m_NodeSpeed = 2.0f;
        m_Cruiser.m_Summary.m_FtlSpeed = 3.0f;
        m_Cruiser.m_Summary.m_RefuelingCapacity = 20.0f;
        m_Ids.Insert(&m_Cruiser, kCruiserId);
        m_Opener.m_ShipClass = SHIPCLASS_DESTROYER;
        m_Opener.m_AbilityFlags = StarFleet::kPathOpeningAbility;
        m_Opener.m_Summary.m_ScanRange = 6.0f;
        m_Opener.m_Summary.m_Range = 5.0f;
        m_Opener.m_Summary.m_NodeSpeed = 4.0f;
        m_Opener.m_Summary.m_FtlSpeed = 1.5f;
        m_Ids.Insert(&m_Opener, kOpenerId);
    }

    StarFleet& MakeFleet(uint32_t id = kFleetId)
    {
        m_Fleets.push_back(std::make_unique<StarFleet>());
        StarFleet& fleet = *m_Fleets.back();
        m_Ids.Insert(&fleet, id);
        fleet.m_pGame = &m_Sim;
        fleet.m_pOwner = &m_Owner;
        return fleet;
    }
    std::unique_ptr<StarShip> MakeShip(ShipDesign* design, int32_t rank = 0)
    {
        auto ship = std::make_unique<StarShip>(design, &m_Owner);
        ship->m_CommandQuota = rank;
        m_Ids.Insert(ship.get(), m_NextShipId);
        m_NextShipId += 0x10;
        return ship;
    }
    // A ship made by the object table before the fleets load: no fleet yet.
    StarShip* MakeLooseShip(uint32_t id)
    {
        m_Loose.push_back(std::make_unique<StarShip>());
        m_Ids.Insert(m_Loose.back().get(), id);
        return m_Loose.back().get();
    }
    // Ships a fleet took over while loading are its own from now on.
    void HandOverLooseShips()
    {
        for (std::unique_ptr<StarShip>& ship : m_Loose)
            if (ship && ship->m_pFleet)
                ship.release();
    }
    void Keep(std::unique_ptr<StarShip> ship) { m_Loose.push_back(std::move(ship)); }

    RecordingSim m_Sim;
    TestPlayer m_Owner{&m_Sim, 1};
    GateSystem m_System, m_OtherSystem;
    TradeSector m_Sector;
    ShipDesign m_Cruiser, m_Opener;
    std::vector<std::unique_ptr<StarFleet>> m_Fleets;
    std::vector<std::unique_ptr<StarShip>> m_Loose;
    uint32_t m_NextShipId = kFirstShipId;
    // Last, so that it goes first: the map keeps its entries until it is
    // destroyed and then writes to every object it still holds.
    NetworkIDMap m_Ids;
};

std::string SaveFleetText(StarFleet& fleet)
{
    return modeltest::SaveText(fleet);
}

// Loads the fleet from a text with the world's id map set for the load; false
// when the stream failed.
bool LoadFleetText(World& world, StarFleet& fleet, const std::string& text)
{
    TextFileStream in;
    EXPECT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    SetStrategyIDMap(&world.m_Ids);
    fleet.Load(in);
    SetStrategyIDMap(nullptr);
    world.HandOverLooseShips();
    return !in.HasFailed();
}

bool LoadFleetGz(World& world, StarFleet& fleet, StarFleet& from)
{
    GZFileStream out;
    EXPECT_TRUE(out.SetFile("fleet.gz", "wb"));
    from.Save(out);
    EXPECT_TRUE(out.SetFile(nullptr, nullptr));
    GZFileStream in;
    EXPECT_TRUE(in.SetFile("fleet.gz", "rb"));
    SetStrategyIDMap(&world.m_Ids);
    fleet.Load(in);
    SetStrategyIDMap(nullptr);
    world.HandOverLooseShips();
    return !in.HasFailed();
}

std::string FleetReplace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A fleet with two ships, a layout and every field set.
StarFleet& MakeFullFleet(World& world)
{
    StarFleet& fleet = world.MakeFleet();
    fleet.m_Position = Vec3(1.0f, 2.0f, 3.0f);
    fleet.m_PreviousPosition = Vec3(0.5f, 2.0f, 3.0f);
    fleet.m_Name = "First Fleet";
    fleet.m_pLocation = &world.m_System;
    fleet.AddShip(world.MakeShip(&world.m_Cruiser, 14));
    fleet.AddShip(world.MakeShip(&world.m_Opener));
    fleet.m_LastTransport = DRIVE_NODE;
    fleet.m_LastOrigin = Vec3(-4.0f, 0.25f, 9.0f);
    fleet.m_Flags = StarFleet::FLAG_AUTO_REPAIR | StarFleet::FLAG_REFUEL_UNSET;
    fleet.m_AlertMask = 0x5;
    fleet.m_PreviousAlertMask = 0x1;
    fleet.m_EncounterId = 3;
    fleet.m_Layout.m_FormationPoints.m_Positions.push_back({static_cast<int32_t>(kFirstShipId), 0, 2, 3, 1});
    fleet.m_Layout.m_ExtraShipIds = {static_cast<int32_t>(kFirstShipId + 0x10)};
    fleet.GetShip(0)->m_Range = 6.5f;
    fleet.GetShip(1)->m_Action = 4;
    return fleet;
}

TEST(StarFleet, SavedAndReloadedFleetStreamsAndChecksumsAlike)
{
    qvtest::ScopedTempDir dir;
    World source;
    StarFleet& fleet = MakeFullFleet(source);
    const std::string saved = SaveFleetText(fleet);
    const uint32_t checksum = fleet.SyncLogState();

    for (const bool gzip : {false, true}) {
        World target;
        StarShip* first = target.MakeLooseShip(kFirstShipId);
        StarShip* second = target.MakeLooseShip(kFirstShipId + 0x10);
        StarFleet& loaded = target.MakeFleet();
        loaded.m_pOwner = nullptr;
        EXPECT_TRUE(gzip ? LoadFleetGz(target, loaded, fleet) : LoadFleetText(target, loaded, saved));
        ASSERT_EQ(loaded.GetShipCount(), 2) << gzip;
        EXPECT_EQ(loaded.GetShip(0), first);
        EXPECT_EQ(loaded.GetShip(1), second);
        EXPECT_EQ(first->m_pFleet, &loaded);
        EXPECT_EQ(first->m_pDesign, &target.m_Cruiser);
        EXPECT_EQ(loaded.m_pOwner, &target.m_Owner);
        EXPECT_EQ(loaded.m_pLocation, &target.m_System);
        EXPECT_EQ(loaded.m_ShipCapsByDesign, StarFleet::kRefuelAbility | StarFleet::kPathOpeningAbility);
        EXPECT_TRUE(loaded.m_Layout.IsPresent());
        EXPECT_EQ(SaveFleetText(loaded), saved) << gzip;
        EXPECT_EQ(loaded.SyncLogState(), checksum) << gzip;
    }

    // The checksum follows the fleet's state.
    fleet.m_SensorRange += 1.0f;
    EXPECT_NE(fleet.SyncLogState(), checksum);
}

TEST(StarFleet, EmptyPlanAndLayoutAreNotWritten)
{
    qvtest::ScopedTempDir dir;
    World world;
    StarFleet& fleet = world.MakeFleet();
    const std::string text = SaveFleetText(fleet);
    EXPECT_NE(text.find("HFPlan FALSE\n"), std::string::npos);
    EXPECT_EQ(text.find("FPlan\n"), std::string::npos);
    EXPECT_NE(text.find("HLay FALSE\n"), std::string::npos);
    EXPECT_EQ(text.find("Lay\n"), std::string::npos);
}

TEST(StarFleet, OlderStreamsNameTheLocationAndLackTheHeading)
{
    qvtest::ScopedTempDir dir;
    World world;
    StarFleet& fleet = world.MakeFleet();
    fleet.m_Position = Vec3(10.0f, 0.0f, 0.0f);
    fleet.m_PreviousPosition = Vec3(7.0f, 7.0f, 7.0f);
    fleet.m_AlertMask = 0x6;
    std::string text = SaveFleetText(fleet);
    // No "LocID"; the alert mask once travelled as "FtInc".
    text = FleetReplace(text, "Ftae 6\n", "FtInc 2\n");
    const size_t heading = text.find("PrvPos\n");
    ASSERT_NE(heading, std::string::npos);
    text.erase(heading, text.find("\tEND\n", heading) + 5 - heading);

    struct Case {
        const char* locationLines;
        StarMapNode* location;
    };
    const Case cases[] = {
        {"SysID 32\nTrdID 64\n", &world.m_System}, // a system wins
        {"TrdID 64\n", &world.m_Sector},
        {"SysID 99\n", nullptr}, // named but unknown
    };
    for (const Case& c : cases) {
        StarFleet& loaded = world.MakeFleet(kFleetId + 0x100 * static_cast<uint32_t>(&c - cases + 1));
        EXPECT_TRUE(LoadFleetText(world, loaded, FleetReplace(text, "LocID 0\n", c.locationLines)));
        EXPECT_EQ(loaded.m_pLocation, c.location) << c.locationLines;
        EXPECT_EQ(loaded.m_AlertMask, 0x2u);
        EXPECT_FLOAT_EQ(loaded.m_PreviousPosition.x, 9.0f);
        EXPECT_FLOAT_EQ(loaded.m_PreviousPosition.y, 0.0f);
    }

    // The last leg started where the fleet stands: the heading points up.
    const std::string atOrigin =
        FleetReplace(text, "FtOrig\n\tBEGIN\n\t\t 0.000000\n", "FtOrig\n\tBEGIN\n\t\t 10.000000\n");
    StarFleet& still = world.MakeFleet(kFleetId + 0x800);
    EXPECT_TRUE(LoadFleetText(world, still, atOrigin));
    EXPECT_FLOAT_EQ(still.m_PreviousPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(still.m_PreviousPosition.y, -1.0f);
}

// A layout cut inside its ship ids is a damaged fleet, on a labelled stream too.
TEST(StarFleet, ALayoutCutInsideItsShipIdsFailsTheLoad)
{
    qvtest::ScopedTempDir dir;
    World source;
    std::string text = SaveFleetText(MakeFullFleet(source));
    // The extra id is the layout's one unlabelled line holding it.
    const std::string id = "\t " + std::to_string(kFirstShipId + 0x10) + "\n";
    const size_t at = text.find(id, text.find("Lay\n"));
    ASSERT_NE(at, std::string::npos);
    const size_t lineStart = text.rfind('\n', at) + 1;
    text.erase(lineStart, at + id.size() - lineStart);

    World target;
    target.MakeLooseShip(kFirstShipId);
    target.MakeLooseShip(kFirstShipId + 0x10);
    EXPECT_FALSE(LoadFleetText(target, target.MakeFleet(), text));
}

TEST(StarFleet, LongNamesAreCutOnLoading)
{
    qvtest::ScopedTempDir dir;
    World world;
    StarFleet& fleet = world.MakeFleet();
    fleet.m_Name = std::string(2000, 'n');
    StarFleet& fromText = world.MakeFleet(kFleetId + 0x100);
    EXPECT_TRUE(LoadFleetText(world, fromText, SaveFleetText(fleet)));
    EXPECT_EQ(fromText.m_Name, std::string(1023, 'n'));
    StarFleet& fromGz = world.MakeFleet(kFleetId + 0x200);
    EXPECT_TRUE(LoadFleetGz(world, fromGz, fleet));
    EXPECT_EQ(fromGz.m_Name, std::string(1023, 'n'));
}

TEST(StarFleet, LoadingKeepsOnlyShipsItCanOwn)
{
    qvtest::ScopedTempDir dir;
    World source;
    StarFleet& fleet = MakeFullFleet(source);
    fleet.AddShip(source.MakeShip(&source.m_Cruiser));
    const std::string saved = SaveFleetText(fleet);
    const std::string second = "ShipID " + std::to_string(kFirstShipId + 0x10) + "\n";

    struct Case {
        const char* what;
        std::string replacement;
    };
    const Case cases[] = {
        {"repeated", "ShipID " + std::to_string(kFirstShipId) + "\n"},
        {"unknown", "ShipID 2448\n"},
        {"not a ship", "ShipID " + std::to_string(kSystemId) + "\n"},
    };
    for (const Case& c : cases) {
        World target;
        StarShip* first = target.MakeLooseShip(kFirstShipId);
        target.MakeLooseShip(kFirstShipId + 0x10);
        StarShip* third = target.MakeLooseShip(kFirstShipId + 0x20);
        StarFleet& loaded = target.MakeFleet();
        modeltest::LogCapture log;
        EXPECT_TRUE(LoadFleetText(target, loaded, FleetReplace(saved, second, c.replacement))) << c.what;
        ASSERT_EQ(loaded.GetShipCount(), 2) << c.what;
        EXPECT_EQ(loaded.GetShip(0), first);
        EXPECT_EQ(loaded.GetShip(1), third); // the ship after it is read as usual
        EXPECT_NE(log.Err().find("StarFleet::Load: ship id"), std::string::npos) << c.what;
    }

    // A ship another fleet holds stays with it.
    World target;
    StarShip* shared = target.MakeLooseShip(kFirstShipId);
    target.MakeLooseShip(kFirstShipId + 0x10);
    target.MakeLooseShip(kFirstShipId + 0x20);
    StarFleet& holder = target.MakeFleet(kFleetId + 0x400);
    holder.AddShip(std::unique_ptr<StarShip>(shared));
    target.HandOverLooseShips();
    StarFleet& loaded = target.MakeFleet();
    {
        modeltest::LogCapture log;
        EXPECT_TRUE(LoadFleetText(target, loaded, saved));
    }
    EXPECT_EQ(loaded.GetShipCount(), 2);
    EXPECT_EQ(shared->m_pFleet, &holder);

    // An absurd count reads nothing.
    World absurd;
    StarFleet& none = absurd.MakeFleet();
    modeltest::LogCapture log;
    EXPECT_FALSE(LoadFleetText(absurd, none, FleetReplace(saved, "NShips 3\n", "NShips 2000000000\n")));
    EXPECT_EQ(none.GetShipCount(), 0);
}

TEST(StarFleet, LayoutIdsStopAtTheFirstFailedRead)
{
    qvtest::ScopedTempDir dir;
    FleetLayout layout;
    layout.m_ExtraShipIds = {7001, 7002, 7003};
    const std::string text = FleetReplace(modeltest::SaveText(layout), " 7003\n", "");
    FleetLayout loaded;
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    modeltest::LogCapture log;
    loaded.Load(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_EQ(loaded.m_ExtraShipIds, (std::vector<int32_t>{7001, 7002}));
}

TEST(StarFleet, ShipsJoiningAndLeavingKeepTheDerivedValues)
{
    World world;
    StarFleet& fleet = world.MakeFleet();
    const int16_t cruiserTraffic = static_cast<int16_t>(ShipClass::GetGateTraffic(SHIPCLASS_CRUISER));
    const int16_t destroyerTraffic = static_cast<int16_t>(ShipClass::GetGateTraffic(SHIPCLASS_DESTROYER));

    std::unique_ptr<StarShip> cruiser = world.MakeShip(&world.m_Cruiser, 5);
    StarShip* cruiserShip = cruiser.get();
    fleet.AddShip(std::move(cruiser));
    EXPECT_EQ(cruiserShip->m_pFleet, &fleet);
    EXPECT_EQ(fleet.m_ShipCapsByDesign, StarFleet::kRefuelAbility);
    EXPECT_FLOAT_EQ(fleet.m_SensorRange, 4.0f);
    EXPECT_TRUE(world.m_Sim.m_Transit.empty());

    // The first path opener registers the fleet, the second does not again.
    std::unique_ptr<StarShip> opener = world.MakeShip(&world.m_Opener, 13);
    StarShip* commandShip = opener.get();
    fleet.AddShip(std::move(opener));
    std::unique_ptr<StarShip> spare = world.MakeShip(&world.m_Opener);
    StarShip* spareShip = spare.get();
    fleet.AddShip(std::move(spare));
    EXPECT_EQ(world.m_Sim.m_Transit, std::vector<StarFleet*>{&fleet});
    EXPECT_FLOAT_EQ(fleet.m_SensorRange, 6.0f);
    EXPECT_EQ(fleet.m_GateTraffic, cruiserTraffic + 2 * destroyerTraffic);

    // On a gate leg the owner's used capacity follows the fleet's traffic.
    fleet.m_FlightPlan.m_Waypoints.push_back({kOtherSystemId, DRIVE_TELEPORT, {}});
    world.m_Owner.m_GateTraffic = 100;
    auto id = [](const StarShip* ship) { return static_cast<int32_t>(ship->GetID()); };
    fleet.m_Layout.m_FormationPoints.m_Positions = {{id(cruiserShip), 0, 0, 0, 0},
                                                    {id(commandShip), 0, 1, 0, 0}};
    fleet.m_Layout.m_ExtraShipIds = {id(cruiserShip), id(commandShip)};
    std::unique_ptr<StarShip> removed = fleet.RemoveShip(cruiserShip);
    EXPECT_EQ(removed.get(), cruiserShip);
    EXPECT_EQ(cruiserShip->m_pFleet, nullptr);
    world.Keep(std::move(removed));
    EXPECT_EQ(world.m_Owner.m_GateTraffic, 100 - cruiserTraffic);
    EXPECT_EQ(fleet.m_ShipCapsByDesign, StarFleet::kPathOpeningAbility);
    // An ordinary ship leaves only its own point behind.
    ASSERT_EQ(fleet.m_Layout.m_FormationPoints.m_Positions.size(), 1u);
    EXPECT_EQ(fleet.m_Layout.m_FormationPoints.m_Positions[0].m_ShipId, id(commandShip));
    EXPECT_EQ(fleet.m_Layout.m_ExtraShipIds, std::vector<int32_t>{id(commandShip)});
    EXPECT_EQ(fleet.RemoveShip(cruiserShip), nullptr);

    // Losing the command ship clears the layout.
    world.Keep(fleet.RemoveShipAt(0));
    EXPECT_FALSE(fleet.m_Layout.IsPresent());
    EXPECT_EQ(world.m_Sim.m_Transit, std::vector<StarFleet*>{&fleet});
    world.Keep(fleet.RemoveShip(spareShip));
    EXPECT_TRUE(world.m_Sim.m_Transit.empty());
    EXPECT_EQ(fleet.m_ShipCapsByDesign, 0u);
    EXPECT_EQ(fleet.m_GateTraffic, 0);
    EXPECT_FLOAT_EQ(fleet.m_SensorRange, 0.0f);
    EXPECT_EQ(world.m_Owner.m_GateTraffic, 100 - cruiserTraffic - 2 * destroyerTraffic);
    EXPECT_EQ(fleet.RemoveShipAt(0), nullptr);
}

TEST(StarFleet, AnEmptyFleet)
{
    StarFleet fleet;
    EXPECT_EQ(fleet.GetNodeKind(), StarMapNode::KIND_FLEET);
    EXPECT_EQ(fleet.GetSpeedFor(DRIVE_NODE), FLT_MAX);
    EXPECT_EQ(fleet.GetMinMaxRange(), 0.0f);
    EXPECT_EQ(fleet.GetDriveType(), DRIVE_STL);
    EXPECT_EQ(fleet.GetMinShipRange(0.0f), FLT_MAX);
    EXPECT_FALSE(fleet.IsOutOfFuel());
    EXPECT_EQ(fleet.GetBestShip(), nullptr);
    EXPECT_EQ(StarFleet::GetAverageShipValue({}), 2);
    EXPECT_TRUE(fleet.CanChangeCourse());
    EXPECT_EQ(fleet.GetFirstDestination(), nullptr);
}

TEST(StarFleet, QueriesOverTheShips)
{
    World world;
    StarFleet& fleet = world.MakeFleet();
    fleet.AddShip(world.MakeShip(&world.m_Cruiser, 12));
    fleet.AddShip(world.MakeShip(&world.m_Opener, 14));
    fleet.AddShip(world.MakeShip(&world.m_Cruiser, 14));
    EXPECT_EQ(fleet.GetBestShip(), fleet.GetShip(1));
    EXPECT_FLOAT_EQ(fleet.GetSpeedFor(DRIVE_NODE), 2.0f);
    EXPECT_FLOAT_EQ(fleet.GetSpeedFor(DRIVE_WARP), 1.5f);
    EXPECT_EQ(fleet.SumClassValue(), 2 * ShipClass::Get(SHIPCLASS_CRUISER).m_DEEquivalent +
                                         ShipClass::Get(SHIPCLASS_DESTROYER).m_DEEquivalent);
    fleet.GetShip(0)->m_RefuelCapacity = 3.0f;
    fleet.GetShip(2)->m_RefuelCapacity = 1.5f;
    EXPECT_FLOAT_EQ(fleet.SumFuelStock(false), 4.5f);
    EXPECT_FLOAT_EQ(fleet.SumFuelStock(true), 40.0f);

    // Ranges: remaining fuel 8, 5, 8; maximum ranges 8, 5, 8.
    EXPECT_FLOAT_EQ(fleet.GetMinShipRange(1.0f), 6.0f);
    EXPECT_FLOAT_EQ(fleet.GetMinMaxRange(), 5.0f);
    FakeSystem near, far;
    near.m_Position = Vec3(3.0f, 4.0f, 0.0f); // 5 from the origin
    far.m_Position = Vec3(3.0f, 4.1f, 0.0f);
    EXPECT_TRUE(fleet.IsDestinationInRange(&world.m_System, &near));
    EXPECT_FALSE(fleet.IsDestinationInRange(&world.m_System, &far));
    EXPECT_FALSE(fleet.IsDestinationInRange(&world.m_System, &near, 4.9f));
    EXPECT_FALSE(fleet.IsDestinationInRange(&world.m_System, &near, -6.0f));
    fleet.GetShip(2)->m_CurrentMaxRange = 0.0f;
    EXPECT_FLOAT_EQ(fleet.GetMinMaxRange(), 0.0f);

    fleet.m_FlightPlan.m_Waypoints.push_back({kOtherSystemId, DRIVE_WARP, {}});
    EXPECT_FALSE(fleet.IsOutOfFuel());
    fleet.GetShip(1)->m_Range = 0.0f;
    EXPECT_TRUE(fleet.IsOutOfFuel());
    fleet.m_bPermanent = true;
    EXPECT_FALSE(fleet.IsOutOfFuel());
    EXPECT_FALSE(fleet.CanChangeCourse());

    // Busy ships: any action but idle and scuttling.
    fleet.GetShip(1)->m_Action = 0;
    fleet.GetShip(0)->m_Action = 6;
    EXPECT_FALSE(fleet.HasActiveShipAction());
    fleet.GetShip(2)->m_Action = 3;
    EXPECT_TRUE(fleet.HasActiveShipAction());

    // A tanker ability needs the ship's own flags too.
    EXPECT_FALSE(fleet.HasShipWithAbility(StarFleet::kRefuelAbility));
    fleet.GetShip(2)->m_Flags = StarFleet::kRefuelAbility | StarFleet::kScannerCapability;
    EXPECT_TRUE(fleet.HasShipWithAbility(StarFleet::kRefuelAbility));
    EXPECT_FALSE(fleet.HasShipWithAbility(StarFleet::kFreighterAbility));

    fleet.GetShip(1)->m_bDeployed = true;
    FleetShipCounts counts;
    fleet.CountShipsByClass(counts);
    EXPECT_EQ(counts.m_Ships, 2);
    EXPECT_EQ(counts.m_ByClass[SHIPCLASS_CRUISER], 2);
    EXPECT_EQ(counts.m_ByClass[SHIPCLASS_DESTROYER], 0);
    EXPECT_EQ(counts.m_Deployed, 1);
    EXPECT_FLOAT_EQ(counts.m_SensorRange, 6.0f);
    EXPECT_EQ(counts.m_AnyScanner, 1);
    EXPECT_EQ(counts.m_ShipFlags, StarFleet::kRefuelAbility | StarFleet::kScannerCapability);
    EXPECT_EQ(counts.m_DesignAbilities, StarFleet::kRefuelAbility | StarFleet::kPathOpeningAbility);

    std::vector<StarShip*> ships = {fleet.GetShip(0), fleet.GetShip(1), fleet.GetShip(2)};
    EXPECT_EQ(StarFleet::CountShipsOfClass(ships, SHIPCLASS_CRUISER), 2);
    EXPECT_EQ(StarFleet::GetAverageShipValue(ships), 2);

    struct DriveCase {
        int32_t species;
        int32_t drive;
    };
    for (const DriveCase& c : {DriveCase{SPECIES_HUMAN, DRIVE_NODE}, DriveCase{SPECIES_VARU, DRIVE_NODE},
                               DriveCase{SPECIES_REDEDO, DRIVE_WARP}, DriveCase{SPECIES_RORU, DRIVE_STUTTER},
                               DriveCase{SPECIES_REZID, DRIVE_STL}}) {
        world.m_Owner.m_Species = c.species;
        EXPECT_EQ(fleet.GetDriveType(), c.drive) << c.species;
    }
}

TEST(StarFleet, FlagsAlertsAndAutoSupport)
{
    World world;
    StarFleet& fleet = world.MakeFleet();
    TestPlayer other(nullptr, 4);
    fleet.SetFlags(StarFleet::FLAG_REFUEL_UNSET | StarFleet::FLAG_GUARD, true);
    EXPECT_TRUE(fleet.HasFlags(StarFleet::FLAG_GUARD));
    EXPECT_FALSE(fleet.HasFlags(StarFleet::FLAG_GUARD | StarFleet::FLAG_MOVED));

    EXPECT_TRUE(SetFleetAutoSupport(&fleet, 0, true));
    EXPECT_TRUE(fleet.HasAutoSupport(0));
    EXPECT_FALSE(fleet.HasFlags(StarFleet::FLAG_REFUEL_UNSET));
    EXPECT_TRUE(SetFleetAutoSupport(&fleet, 1, true));
    EXPECT_TRUE(fleet.HasAutoSupport(1));
    const uint32_t flags = fleet.m_Flags;
    {
        modeltest::LogCapture log;
        EXPECT_FALSE(SetFleetAutoSupport(&fleet, 2, true));
        EXPECT_NE(log.Err().find("OnCommand: Cannot set fleet auto support.  Unknown support type.\n"),
                  std::string::npos);
    }
    EXPECT_EQ(fleet.m_Flags, flags);
    EXPECT_FALSE(fleet.HasAutoSupport(2));
    EXPECT_TRUE(SetFleetAutoSupport(&fleet, 0, false));
    EXPECT_FALSE(fleet.HasAutoSupport(0));

    fleet.SetAlertedFor(&other, true);
    fleet.SetAlertedFor(nullptr, true);
    EXPECT_EQ(fleet.m_AlertMask, 0x10u);
    EXPECT_TRUE(fleet.IsAlertedFor(&other));
    EXPECT_FALSE(fleet.IsAlertedFor(nullptr));
    EXPECT_FALSE(fleet.WasAlertedFor(&other));
    fleet.m_PreviousAlertMask = 0x10;
    EXPECT_TRUE(fleet.WasAlertedFor(&other));
    fleet.SetAlertedFor(&other, false);
    EXPECT_EQ(fleet.m_AlertMask, 0u);
}

TEST(StarFleet, PlacesAndLocations)
{
    World world;
    StarFleet& a = world.MakeFleet();
    StarFleet& b = world.MakeFleet(kFleetId + 0x100);
    a.SetLocation(&world.m_System);
    b.SetLocation(&world.m_System);
    b.m_Position = Vec3(0.05f, 0.0f, 0.0f);
    EXPECT_TRUE(a.IsAtSamePlace(&b));
    b.m_Position = Vec3(0.06f, 0.0f, 0.0f);
    EXPECT_FALSE(a.IsAtSamePlace(&b));
    b.m_Position = a.m_Position;
    b.SetLocation(&world.m_OtherSystem);
    EXPECT_FALSE(a.IsAtSamePlace(&b));
    EXPECT_TRUE(a.IsAtSystemAndMobile());
    EXPECT_EQ(a.GetLocationSystem(), &world.m_System);
    EXPECT_EQ(a.GetLocationOther(), nullptr);

    // Each on the point of its own sector: close is not enough.
    TradeSector nearby;
    nearby.m_Position = Vec3(0.0f, 0.0f, 0.01f);
    a.SetLocation(&world.m_Sector);
    b.SetLocation(&nearby);
    b.m_Position = nearby.m_Position;
    EXPECT_FALSE(a.IsAtSamePlace(&b));
    b.SetLocation(&world.m_Sector);
    EXPECT_TRUE(a.IsAtSamePlace(&b));
    EXPECT_FALSE(a.IsAtSystemAndMobile());
    EXPECT_EQ(a.GetLocationOther(), &world.m_Sector);
    EXPECT_EQ(a.GetLocationSystem(), nullptr);
    a.SetTradeSectorLink(nullptr);
    EXPECT_EQ(a.m_pLocation, nullptr);
}

TEST(StarFleet, CommittedFleetsCannotTurn)
{
    std::unique_ptr<MasterTechTree> master; // outlives the owner's tree
    techtest::LoadWarnings("tech { name CCC_HypCom family CCC }\n", &master);
    World world;
    world.m_Owner.SetTechTree(std::make_unique<TechTree>(nullptr, master.get()));
    StarFleet& fleet = world.MakeFleet();
    fleet.m_FlightPlan.m_Waypoints.push_back({kOtherSystemId, DRIVE_WARP, {}});
    EXPECT_FALSE(fleet.IsCommitted()); // still at its origin
    fleet.m_Position = Vec3(5.0f, 0.0f, 0.0f);
    EXPECT_TRUE(fleet.IsCommitted());
    EXPECT_FALSE(fleet.CanChangeCourse());
    EXPECT_EQ(fleet.GetFirstDestination(), &world.m_OtherSystem);
    EXPECT_EQ(fleet.GetFirstDestinationFleet(), nullptr);
    world.m_Owner.GetTechTree()->AcquireTech(master->FindTech("CCC_HypCom"), true, true);
    EXPECT_TRUE(fleet.CanChangeCourse());

    struct Case {
        int32_t transport;
        uint32_t destination;
        bool committed;
    };
    for (const Case& c :
         {Case{DRIVE_NODE, kOtherSystemId, true}, Case{DRIVE_FARCAST, kOtherSystemId, true},
          Case{DRIVE_STUTTER, kOtherSystemId, false}, Case{DRIVE_STL, kOtherSystemId, false}}) {
        fleet.m_FlightPlan.m_Waypoints[0] = {c.destination, c.transport, {}};
        EXPECT_EQ(fleet.IsCommitted(), c.committed) << c.transport;
    }
    EXPECT_FALSE(fleet.IsFirstLegNode());
    fleet.m_FlightPlan.m_Waypoints[0] = {kOtherSystemId, DRIVE_NODE, {}};
    EXPECT_TRUE(fleet.IsFirstLegNode());

    // Without the tech a warp fleet whose target is gone stays bound.
    world.m_Owner.SetTechTree(nullptr);
    fleet.m_FlightPlan.m_Waypoints[0] = {0x990, DRIVE_WARP, {}};
    EXPECT_TRUE(fleet.IsCommitted());
    fleet.m_FlightPlan.m_Waypoints.clear();
    EXPECT_FALSE(fleet.IsCommitted());
    fleet.SetFlags(StarFleet::FLAG_COMMITTED, true);
    EXPECT_TRUE(fleet.IsCommitted());
    EXPECT_TRUE(fleet.CanChangeCourse()); // no plan to be bound to
}

TEST(StarFleet, SupplyAtANode)
{
    World world;
    TestPlayer friendPlayer(nullptr, 2), stranger(nullptr, 3);
    world.m_Owner.m_Team.m_AllianceMask = friendPlayer.GetPlayerBit();
    StarFleet& tanker = world.MakeFleet();
    tanker.AddShip(world.MakeShip(&world.m_Cruiser));
    tanker.GetShip(0)->m_Flags = StarFleet::kRefuelAbility;
    StarFleet& visitor = world.MakeFleet(kFleetId + 0x100);
    visitor.m_pOwner = &stranger;

    FakeSystem system;
    system.m_Fleets = {&visitor, &tanker};
    EXPECT_TRUE(NodeHasSupplyFleet(&world.m_Owner, &system));
    EXPECT_TRUE(NodeHasSupplyFleet(nullptr, &system));
    EXPECT_FALSE(NodeHasSupplyFleet(&stranger, &system));
    EXPECT_FALSE(NodeHasSupplyFleet(&world.m_Owner, nullptr));

    FakeSystem owned;
    owned.m_pOwner = &world.m_Owner;
    EXPECT_TRUE(NodeOffersRefuel(&owned, &friendPlayer));
    EXPECT_TRUE(NodeOffersRefuel(&owned, &world.m_Owner));
    EXPECT_FALSE(NodeOffersRefuel(&owned, &stranger));
    EXPECT_TRUE(NodeOffersRefuel(&system, &world.m_Owner));
    EXPECT_TRUE(FleetCanRefuelAt(&system, &tanker));
    EXPECT_FALSE(FleetCanRefuelAt(&system, &visitor));
    EXPECT_FALSE(FleetCanRefuelAt(&system, nullptr));
}

TEST(StarFleet, FarcastNeedsAGateOnlyAtTheStart)
{
    World world;
    StarFleet& fleet = world.MakeFleet();
    GateSystem& from = world.m_System;
    GateSystem& to = world.m_OtherSystem; // 10 away
    from.m_GateMask = world.m_Owner.GetPlayerBit();
    EXPECT_FALSE(fleet.IsWithinFarcastRange(&from, &to)); // no farcast range
    world.m_Owner.m_CostR = 10.0f;
    EXPECT_TRUE(fleet.IsWithinFarcastRange(&from, &to));
    EXPECT_FALSE(fleet.IsWithinFarcastRange(&from, nullptr));
    to.m_GateMask = from.m_GateMask;
    EXPECT_FALSE(fleet.IsWithinFarcastRange(&from, &to));
    to.m_GateMask = 0;
    world.m_Owner.m_CostR = 9.9f;
    EXPECT_FALSE(fleet.IsWithinFarcastRange(&from, &to));
}

} // namespace
