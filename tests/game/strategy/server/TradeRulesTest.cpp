/*
 * Runs the trade sector rules of a StrategyServer on small worlds: who may trade or raid in a
 * sector, when fleets withdraw, how idle freighters enter service, when a shortage is reported,
 * and how raiders are seen and raids rolled. TradeWorld builds the players, systems, sectors,
 * fleets and routes. The rule tests set the masks or owners they need, call a rule, and read back
 * the sector and the events filed for the player on that turn. At the end, two child processes and
 * this one play the same fifty turns and must produce the same text.
 */
#include "ChildProcess.h"
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fixed ids far above the ones the server hands out itself, so the rules'
// new fleets never meet them.
constexpr uint32_t kPlayerIds = 0x40000000u;
// A kind has a block of 0x100000 ids and its items step by 0x10, so 65536 of them fit before the
// next block starts. System 2, for example, gets 0x40100020.
constexpr uint32_t kSystemIds = 0x40100000u;
constexpr uint32_t kSectorIds = 0x40200000u;

// Players trade and may raid; systems lie 3 apart on the x axis.
class TradeWorld {
public:
    TradeWorld(int32_t players, int32_t systems, uint32_t seed = 777) : m_Server(seed)
    {
        SpeciesInfo::Init();
        for (int32_t i = 0; i < players; ++i) {
            StrategyPlayer* player = m_Server.AddPlayer(kPlayerIds + static_cast<uint32_t>(i) * 0x10u);
            player->m_Name = "Player " + std::to_string(i);
            player->m_bCanTrade = true;
            player->m_bCanCommunicate = true;
        }
        for (int32_t i = 0; i < systems; ++i) {
            StarSystem* system = m_Server.CreateSystem(kSystemIds + static_cast<uint32_t>(i) * 0x10u);
            system->m_Name = "System " + std::to_string(i);
            system->m_Position = Vec3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f);
        }
        // The plain designs of classes 0 to 2 are made up front, so a later Design(shipClass, 0)
        // for them returns one of these objects.
        for (int32_t shipClass = 0; shipClass < 3; ++shipClass)
            Design(shipClass, 0);
    }

    // These three dereference what the server returns without a check, so an index must be below
    // the count given to the constructor.
    StrategyPlayer& Player(int32_t i) { return *m_Server.GetServerPlayer(i); }
    StarSystem& System(int32_t i) { return *m_Server.GetServerSystem(i); }
    TradeSectorList& Trade() { return *m_Server.GetTradeSectorList(); }

    // Returns the design already made for this pair of class and abilities, or makes one. The
    // unique_ptr keeps a design at the same address while the vector grows, so the raw pointers
    // held by tests and ships survive later additions.
    ShipDesign* Design(int32_t shipClass, uint32_t abilities)
    {
        for (const auto& design : m_Designs)
            if (design->m_ShipClass == shipClass && design->m_AbilityFlags == abilities)
                return design.get();
        m_Designs.push_back(std::make_unique<ShipDesign>());
        m_Designs.back()->m_ShipClass = shipClass;
        m_Designs.back()->m_AbilityFlags = abilities;
        return m_Designs.back().get();
    }
    ShipDesign* Freighter() { return Design(0, SECTIONFLAG_FREIGHTER); }

    // Takes system indices, not ids. The id and the grid number both come from the count before
    // the sector joins: the first sector gets kSectorIds and grid number 1, matching the "Trade
    // Sector 1" that the event texts expect.
    TradeSector* AddSector(const Vec3& position, const std::vector<int32_t>& systems)
    {
        const uint32_t id = kSectorIds + static_cast<uint32_t>(Trade().GetSectorCount()) * 0x10u;
        TradeSector* sector = m_Server.CreateTradeSector(id);
        sector->SetGridId(Trade().GetSectorCount() + 1);
        sector->m_Position = position;
        for (int32_t s : systems)
            sector->AddSystem(&System(s));
        Trade().AddSector(sector);
        // Rebuilt after each addition, so a test may add several sectors and run the rules with no
        // closing step.
        Trade().RebuildIndex();
        return sector;
    }

    // A fleet of the owner with one ship per design, each ship with its flag
    // word; at a system or standing at a sector's point.
    StarFleet* Fleet(StarMapNode* at, StrategyPlayer& owner, const std::vector<ShipDesign*>& designs,
                     const std::vector<uint32_t>& flags = {})
    {
        StarFleet* fleet = m_Server.CreateFleet(m_Server.NextObjectID(), &owner, at->m_Position, nullptr);
        for (size_t i = 0; i < designs.size(); ++i) {
            std::unique_ptr<StarShip> ship(m_Server.CreateShip(m_Server.NextObjectID(), &owner, designs[i]));
            // A ship without a flag word of its own takes the abilities of its design. That is how
            // ships built from Freighter() carry SECTIONFLAG_FREIGHTER when a test passes no
            // flags.
            ship->m_Flags = i < flags.size() ? flags[i] : designs[i]->m_AbilityFlags;
            fleet->AddShip(std::move(ship));
        }
        // The casts tell a system from a sector. For a sector the location is set by hand before
        // the fleet is added; for a system only AddFleet is called. At any other kind of node the
        // fleet just stands at the position.
        if (auto* system = dynamic_cast<StarSystem*>(at)) {
            system->AddFleet(fleet);
        } else if (auto* sector = dynamic_cast<TradeSector*>(at)) {
            fleet->SetLocation(sector);
            sector->AddFleet(fleet);
        }
        return fleet;
    }

    // A colony of the owner, explored by it, whose output lets it run routes.
    void Colony(int32_t index, StrategyPlayer& owner)
    {
        StarSystem& system = System(index);
        system.SetOwner(&owner);
        system.SetExplored(&owner, true);
        // FreighterShortageWarnsEveryFewTurns asserts that these figures give the system a defence
        // rating of at least 1500 before it counts on its routes.
        system.m_Population = 1000000000;
        system.m_Infrastructure = 1.0f;
        system.m_Resources = 10000;
        system.m_OutputRates.m_Trade = 1.0f;
    }

    // A route is either in use or proposed: one argument sets the first flag and clears the
    // second. The returned reference is to the stored copy at the end of the list, not to the
    // local, so a test can still set fields such as m_ActivationTurn before it runs a rule.
    TradeRoute& Route(StrategyPlayer& owner, int32_t from, int32_t to, bool inUse = true)
    {
        TradeRoute route;
        route.m_OwnerId = static_cast<int32_t>(owner.GetID());
        route.m_FromIndex = from;
        route.m_ToIndex = to;
        route.m_bInUse = inUse;
        route.m_bProposed = !inUse;
        Trade().AddRoute(route);
        return *Trade().GetRoute(Trade().GetRouteCount() - 1);
    }

    StrategyServer m_Server;
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
};

// Returns a copy, and an empty list when nothing was filed for the turn, so a test can ask about a
// quiet turn without checking for null.
std::vector<PlayerEvent> Events(StrategyPlayer& player, int32_t turn)
{
    const PlayerEventTurn* bucket = player.m_Events.FindTurn(turn);
    return bucket ? bucket->m_Events : std::vector<PlayerEvent>{};
}

// An event is told apart by m_Image, which holds its label, such as EVENT_SECTOR_EVAC. Matches
// keep the order in which they were filed.
std::vector<PlayerEvent> EventsLabelled(StrategyPlayer& player, int32_t turn, const std::string& label)
{
    std::vector<PlayerEvent> found;
    for (const PlayerEvent& event : Events(player, turn))
        if (event.m_Image == label)
            found.push_back(event);
    return found;
}

class TradeRulesTest : public qvtest::StringTableSuite {};

TEST_F(TradeRulesTest, SecurityStateFollowsExplorationAndColonies)
{
    // The expected number is the state the sector reports to player 0. 0 means secure, which an
    // ally's colonies alone can give. 2 means that nobody has a colony there, 3 that an unrelated
    // power has one, 4 that a system is still unexplored, and 5 that the player may not trade.
    struct Case {
        const char* name;
        std::function<void(TradeWorld&)> setup;
        int32_t expected;
    };
    // The ownership cases begin with this, because a system left unexplored gives 4, as the rows
    // above them show, and the case would then say nothing about colonies.
    auto exploreAll = [](TradeWorld& w) {
        for (int32_t s = 0; s < 2; ++s)
            w.System(s).SetExplored(&w.Player(0), true);
    };
    const Case cases[] = {
        {"may not trade", [](TradeWorld& w) { w.Player(0).m_bCanTrade = false; }, 5},
        {"nothing explored", [](TradeWorld&) {}, 4},
        {"one system unexplored", [](TradeWorld& w) { w.System(0).SetExplored(&w.Player(0), true); }, 4},
        {"no colonies", exploreAll, 2},
        {"own colony beside an unrelated one",
         [&](TradeWorld& w) {
             exploreAll(w);
             w.System(0).SetOwner(&w.Player(0));
             w.System(1).SetOwner(&w.Player(1));
         },
         3},
        {"only an ally's colonies",
         [&](TradeWorld& w) {
             exploreAll(w);
             // Only player 0's side of the alliance is set, and that is enough: the state follows
             // the treaties of the player who asks.
             w.Player(0).m_Team.m_AllianceMask = w.Player(1).GetPlayerBit();
             w.System(0).SetOwner(&w.Player(1));
         },
         0},
        {"a pact partner's colony beside an unrelated one",
         [&](TradeWorld& w) {
             exploreAll(w);
             w.Player(0).m_Team.m_NonAggressionMask = w.Player(1).GetPlayerBit();
             w.System(0).SetOwner(&w.Player(1));
             // Player 2 has no treaty with player 0, so its colony makes the answer 3 even though
             // the other system belongs to a pact partner.
             w.System(1).SetOwner(&w.Player(2));
         },
         3},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh world, since the setups change owners, treaties and trading rights
        // that must not leak into the next row.
        TradeWorld world(3, 3);
        TradeSector* sector = world.AddSector(Vec3(3, 5, 0), {0, 1});
        c.setup(world);
        EXPECT_EQ(sector->GetSecurityState(&world.Player(0)), c.expected) << c.name;
        // With no player to answer for, the state is 1 whatever the setup did.
        EXPECT_EQ(sector->GetSecurityState(nullptr), 1) << c.name;
    }
    // A sector without systems gives 4, the same answer as an unexplored one, even to a player who
    // may trade.
    TradeWorld world(1, 1);
    EXPECT_EQ(world.AddSector(Vec3(0, 0, 0), {})->GetSecurityState(&world.Player(0)), 4);
}

TEST_F(TradeRulesTest, SecurityChangesAreReportedAndLosersEvacuate)
{
    TradeWorld world(3, 3);
    StrategyPlayer& trader = world.Player(0);
    StrategyPlayer& ally = world.Player(1);
    StrategyPlayer& settler = world.Player(2);
    TradeSector* sector = world.AddSector(Vec3(3, 5, 0), {0, 1});
    trader.m_Team.m_AllianceMask = ally.GetPlayerBit();
    ally.m_Team.m_AllianceMask = trader.GetPlayerBit();
    world.Colony(0, trader);
    for (int32_t s = 0; s < 2; ++s)
        world.System(s).SetExplored(&ally, true);
    world.System(1).SetExplored(&trader, true);
    StarFleet* allyFleet = world.Fleet(sector, ally, {world.Design(0, 0)});

    world.m_Server.SetCurrentTurn(1);
    // This first pass fills the masks without filing events for the trader, so the messages
    // checked later come from changes made after the start.
    world.m_Server.StartTradeRules(false);
    // The trader's colony at System 0 makes the sector secure for its owner and, through the
    // alliance, for the ally. The settler has no treaty with either and ends up in the raiding
    // mask.
    const uint32_t both = trader.GetPlayerBit() | ally.GetPlayerBit();
    EXPECT_EQ(sector->m_SecurityMask, both);
    EXPECT_EQ(sector->m_TradingMask, both);
    EXPECT_EQ(sector->m_RaidingMask, settler.GetPlayerBit());
    EXPECT_TRUE(Events(trader, 1).empty());

    // An unrelated colony: the trader, who holds a colony there, hears of it;
    // the ally, with no route and no colony, loses its security silently and
    // its fleet withdraws to the friendliest system of the sector.
    world.m_Server.SetCurrentTurn(2);
    world.System(1).SetOwner(&settler);
    // The masks of turn 1 move into the m_Prev fields before new ones are worked out. After this
    // call the old masks still name both allies while the new ones name nobody, and both allies
    // now count as raiders.
    world.Trade().UpdateSecurity(true);
    EXPECT_EQ(sector->m_PrevSecurityMask, both);
    EXPECT_EQ(sector->m_PrevTradingMask, both);
    EXPECT_EQ(sector->m_SecurityMask, 0u);
    EXPECT_EQ(sector->m_TradingMask, 0u);
    EXPECT_EQ(sector->m_RaidingMask, both | settler.GetPlayerBit());
    const auto notSecure = EventsLabelled(trader, 2, "EVENT_SECTOR_NOTSECURE");
    ASSERT_EQ(notSecure.size(), 1u);
    EXPECT_EQ(notSecure[0].m_Description, "Trade Sector 1 is no longer secure");
    EXPECT_EQ(notSecure[0].m_Message,
              "Trade in Trade Sector 1 is no longer safe.  A power we have no treaty "
              "with holds colonies there.  Our freighters cannot trade there until it "
              "is secure again.");
    EXPECT_TRUE(EventsLabelled(ally, 2, "EVENT_SECTOR_NOTSECURE").empty());
    // System 1 is nearer to the sector, 5 away against about 5.8 for System 0, but it belongs to
    // the unrelated settler. System 0 is the trader's, so friendship outweighs distance.
    EXPECT_EQ(allyFleet->GetLocation(), &world.System(0));
    EXPECT_EQ(sector->GetFleetCount(), 0);
    const auto evac = EventsLabelled(ally, 2, "EVENT_SECTOR_EVAC");
    ASSERT_EQ(evac.size(), 1u);
    EXPECT_EQ(evac[0].m_Message,
              "We no longer trade in Trade Sector 1, so our fleets there have withdrawn to "
              "System 0.");
    EXPECT_TRUE(EventsLabelled(trader, 2, "EVENT_SECTOR_EVAC").empty()) << "the trader had no fleet there";

    // The colony goes: the trader, who owns a system there, hears it is secure.
    world.m_Server.SetCurrentTurn(3);
    world.System(1).SetOwner(nullptr);
    world.Trade().UpdateSecurity(true);
    EXPECT_EQ(sector->m_SecurityMask, both);
    const auto secure = EventsLabelled(trader, 3, "EVENT_SECTOR_SECURE");
    ASSERT_EQ(secure.size(), 1u);
    EXPECT_EQ(secure[0].m_Message,
              "Trade Sector 1 is now safe for our freighters, and trade routes may open there.");
    // The ally is secure again too, but it owns no system in the sector, so no event is filed for
    // it.
    EXPECT_TRUE(Events(ally, 3).empty());
}

TEST_F(TradeRulesTest, EvacuationPrefersOwnSystemsNearestTheSector)
{
    TradeWorld world(2, 5);
    StrategyPlayer& player = world.Player(0);
    TradeSector* sector = world.AddSector(Vec3(3, 5, 0), {0, 1});
    world.System(1).SetOwner(&world.Player(1));
    // Systems 2, 3 and 4 are the player's and lie about 5.8, 7.8 and 10.3 from the sector's point.
    // System 1, the nearest at 5, is player 1's and System 0 is nobody's, so System 2 is the
    // refuge although the sector does not contain it.
    world.System(2).SetOwner(&player);
    world.System(4).SetOwner(&player);
    world.System(3).SetOwner(&player);
    StarFleet* first = world.Fleet(sector, player, {world.Design(0, 0)});
    StarFleet* second = world.Fleet(sector, player, {world.Design(1, 0)});
    StarFleet* other = world.Fleet(sector, world.Player(1), {world.Design(1, 0)});
    sector->EvacuateFleets(&player);
    EXPECT_EQ(first->GetLocation(), &world.System(2));
    EXPECT_EQ(second->GetLocation(), &world.System(2));
    // The fleet's own position has to move along with its location, or it would still be drawn
    // from the sector's point by code that reads m_Position.
    EXPECT_FALSE(Vec3NotEqual(first->m_Position, world.System(2).m_Position));
    EXPECT_EQ(other->GetLocationOther(), sector);
    ASSERT_EQ(sector->GetFleetCount(), 1);
    // Two fleets withdrew, but the player gets one event for the sector. The turn was not set in
    // this test, so the event is filed under turn 1.
    EXPECT_EQ(EventsLabelled(player, 1, "EVENT_SECTOR_EVAC").size(), 1u);

    // Nowhere to go: a player without systems, a sector without systems.
    TradeWorld lost(1, 1);
    TradeSector* empty = lost.AddSector(Vec3(0, 0, 0), {});
    StarFleet* stuck = lost.Fleet(empty, lost.Player(0), {lost.Design(0, 0)});
    empty->EvacuateFleets(&lost.Player(0));
    // Without a refuge the fleet stays in the sector, and no event tells of a withdrawal that did
    // not take place.
    EXPECT_EQ(stuck->GetLocationOther(), empty);
    EXPECT_EQ(empty->GetFleetCount(), 1);
    EXPECT_TRUE(Events(lost.Player(0), 1).empty());
}

TEST_F(TradeRulesTest, IdleFreightersEnterServiceOnlyWhenTradingBegins)
{
    for (bool tradedBefore : {false, true}) {
        TradeWorld world(1, 3);
        StrategyPlayer& owner = world.Player(0);
        TradeSector* sector = world.AddSector(Vec3(3, 5, 0), {0, 1});
        // The masks are set by hand because UpdateSecurity is not run here. The two passes differ
        // in the previous mask alone: freighters move when the player trades now and did not
        // before.
        sector->m_TradingMask = owner.GetPlayerBit();
        sector->m_PrevTradingMask = tradedBefore ? owner.GetPlayerBit() : 0u;
        StarFleet* mixed =
            world.Fleet(&world.System(0), owner, {world.Freighter(), world.Freighter(), world.Freighter()});
        // An action of its own marks this freighter as busy, which keeps it out of the
        // reassignment.
        mixed->GetShip(2)->m_Action = SHIP_ACTION_MINE;
        world.Fleet(&world.System(1), owner, {world.Freighter()});
        // Outside every sector.
        StarFleet* outside = world.Fleet(&world.System(2), owner, {world.Freighter()});

        world.Trade().ReassignIdleFreighters();
        EXPECT_EQ(outside->GetShipCount(), 1);
        if (tradedBefore) {
            EXPECT_EQ(world.m_Server.GetFleetCount(), 3);
            EXPECT_EQ(sector->GetFleetCount(), 0);
            EXPECT_TRUE(Events(owner, 1).empty());
            continue;
        }
        // The busy freighter stays; the emptied fleet is gone.
        EXPECT_EQ(mixed->GetShipCount(), 1);
        // Still three, but not the same three: the emptied fleet at System 1 is gone and the new
        // service fleet has joined the mixed and the outside one.
        EXPECT_EQ(world.m_Server.GetFleetCount(), 3);
        ASSERT_EQ(sector->GetFleetCount(), 1);
        auto* service = dynamic_cast<StarFleet*>(sector->GetFleet(0));
        ASSERT_NE(service, nullptr);
        // Two idle ships came from System 0 and one from System 1. They share a single fleet, and
        // the message names both systems.
        EXPECT_EQ(service->GetShipCount(), 3);
        EXPECT_EQ(service->m_Name, "Freighters");
        const auto events = EventsLabelled(owner, 1, "EVENT_FREIGHTERS_REASSIGNED");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].m_Description, "Freighters enter service in Trade Sector 1");
        EXPECT_EQ(events[0].m_Message,
                  "Idle freighters from System 0, System 1 have entered service in Trade Sector 1.");
    }
}

TEST_F(TradeRulesTest, FreighterShortageWarnsEveryFewTurns)
{
    const int32_t savedTurns = g_TradeRouteFreighterWarningTurns;
    // With an interval of 3, the nine turns below are long enough to show two warnings and the
    // start of a third count.
    g_TradeRouteFreighterWarningTurns = 3;
    TradeWorld world(1, 5);
    StrategyPlayer& owner = world.Player(0);
    TradeSector* short1 = world.AddSector(Vec3(3, 5, 0), {0, 1});
    TradeSector* full = world.AddSector(Vec3(9, 5, 0), {2, 3});
    TradeSector* idle = world.AddSector(Vec3(12, 5, 0), {4});
    world.Colony(0, owner);
    world.Colony(2, owner);
    ASSERT_GE(world.System(0).GetDefenseRatingValue(), 1500.0f);
    // UpdateSecurity is not run in this test, so the sectors with routes are marked secure by
    // hand.
    for (TradeSector* sector : {short1, full})
        sector->m_SecurityMask = owner.GetPlayerBit();
    // With one freighter here the message says 4 are missing, so this route wants 5. The other
    // sector gets exactly five and must never be reported.
    world.Fleet(short1, owner, {world.Freighter()});
    world.Fleet(full, owner, std::vector<ShipDesign*>(5, world.Freighter()));
    // Both routes start as proposals, so the first check must also take them into use.
    world.Route(owner, 0, 1, false);
    world.Route(owner, 2, 3, false);
    // A count left over in a sector where the player has no route. The very first check has to
    // remove it, as the loop asserts from turn 1 on.
    idle->SetFleetWarning(static_cast<int32_t>(owner.GetID()), 2);

    std::vector<int32_t> warned;
    for (int32_t turn = 1; turn <= 9; ++turn) {
        world.m_Server.SetCurrentTurn(turn);
        world.Trade().CheckFreighterNeeds();
        const auto events = EventsLabelled(owner, turn, "EVENT_SECTOR_NEEDS_FREIGHTERS");
        if (!events.empty()) {
            warned.push_back(turn);
            EXPECT_EQ(events[0].m_Description, "Trade Sector 1 needs freighters");
            EXPECT_EQ(events[0].m_Message,
                      "Our trade routes are 4 freighters short in Trade Sector 1. Until more "
                      "freighters arrive the routes earn less.");
        }
        if (turn >= 2) {
            EXPECT_TRUE(full->m_FleetWarnings.empty()) << turn;
        }
        EXPECT_TRUE(idle->m_FleetWarnings.empty()) << turn;
    }
    // The count stands at 1, 2 and 3 on turns 1 to 3, the warning falls on turn 4 and counting
    // starts over, which puts the next warning on turn 8. Turn 9 opens the third round and leaves
    // the count at 1.
    EXPECT_EQ(warned, (std::vector<int32_t>{4, 8}));
    EXPECT_EQ(short1->GetFleetWarning(static_cast<int32_t>(owner.GetID())), 1);
    // The routes came into use on the first turn and stay active.
    for (int32_t r = 0; r < world.Trade().GetRouteCount(); ++r) {
        EXPECT_TRUE(world.Trade().GetRoute(r)->IsActive());
        EXPECT_EQ(world.Trade().GetRoute(r)->m_ActivationTurn, 1);
    }
    g_TradeRouteFreighterWarningTurns = savedTurns;
}

TEST_F(TradeRulesTest, RouteOutOfUseIsProposedAgain)
{
    TradeWorld world(1, 3);
    world.AddSector(Vec3(3, 5, 0), {0, 1});
    TradeRoute& route = world.Route(world.Player(0), 0, 1);
    // A real activation turn is set so the test can see it wiped. Colony was not called, so System
    // 0, where the route starts, has no owner.
    route.m_ActivationTurn = 2;
    world.m_Server.SetCurrentTurn(5);
    world.Trade().CheckFreighterNeeds();
    // The route is not removed from the list. It falls back to a proposal, and -1 replaces the
    // turn on which it had come into use.
    const TradeRoute* after = world.Trade().GetRoute(0);
    EXPECT_FALSE(after->m_bInUse) << "the start system is nobody's";
    EXPECT_TRUE(after->m_bProposed);
    EXPECT_EQ(after->m_ActivationTurn, -1);
}

TEST_F(TradeRulesTest, RaidersAreDetectedWithTheirFleetsChance)
{
    // The largest hull in the fleet sets the chance: 0.05 for class 0, 0.2 for class 1 and 1.0 for
    // class 2. A patrol lifts the destroyers from 0.05 to 0.1. Stealth armour multiplies the
    // chance by 0.33 and cloaks bring it to 0, but one cruiser without the armour is enough to
    // keep the full 0.2.
    struct Case {
        const char* name;
        std::vector<int32_t> classes;
        std::vector<uint32_t> flags;
        bool patrol;
        double chance;
    };
    const uint32_t stealth = kCapabilityStealthArmour;
    const uint32_t cloak = SECTIONFLAG_CLOAK;
    const Case cases[] = {
        {"destroyers only", {0, 0}, {0, 0}, false, 0.05},
        {"destroyers under a patrol", {0, 0}, {0, 0}, true, 0.1},
        {"a cruiser among destroyers", {0, 1}, {0, 0}, false, 0.2},
        {"cruisers all in stealth armour", {1, 1}, {stealth, stealth}, false, 0.2 * 0.33},
        {"one cruiser without stealth armour", {1, 1}, {stealth, 0}, false, 0.2},
        {"every ship cloaked", {2, 1}, {cloak, cloak}, false, 0.0},
        {"a dreadnought", {2, 0}, {0, 0}, false, 1.0},
    };
    for (const Case& c : cases) {
        TradeWorld world(3, 2);
        StrategyPlayer& trader = world.Player(0);
        StrategyPlayer& raider = world.Player(1);
        TradeSector* sector = world.AddSector(Vec3(3, 5, 0), {0, 1});
        world.Colony(0, trader);
        // The masks are set by hand, as no security update runs: the trader is secure here, the
        // raider may raid, and the trader has a route in use.
        sector->m_SecurityMask = trader.GetPlayerBit();
        sector->m_RaidingMask = raider.GetPlayerBit();
        world.Route(trader, 0, 1);
        std::vector<ShipDesign*> designs;
        for (int32_t shipClass : c.classes)
            designs.push_back(world.Design(shipClass, 0));
        // The designs carry no abilities. Each ship gets its own flag word from the case, which is
        // how two cruisers of one design can differ in armour.
        StarFleet* fleet = world.Fleet(sector, raider, designs, c.flags);
        // The patrol belongs to the third player, who is not in the raiding mask, so it raises the
        // chance without being a raider itself.
        if (c.patrol)
            world.Fleet(sector, world.Player(2), {world.Design(0, SECTIONFLAG_SCANRANGE)});

        int32_t detected = 0, disagreements = 0;
        constexpr int32_t kTrials = 1000;
        for (int32_t trial = 0; trial < kTrials; ++trial) {
            // A detected fleet is moved off the sector's point, and that move is how the test
            // reads a detection. The fleet must therefore be put back before every trial.
            fleet->m_Position = sector->m_Position;
            // A copy of the generator: drawing from it shows the number the rule will get next
            // without moving the server's own sequence.
            MersenneTwister probe = world.m_Server.GetRandom().GetGenerator();
            bool expected = c.chance >= 1.0;
            // The 32-bit draw is scaled by 1 / 2^32 into the range from 0 up to, but not
            // including, 1. With a chance of 0.05, draws up to 214748364 count as a detection. At
            // 0 and 1 the result is fixed, so the probe is not drawn.
            if (c.chance > 0.0 && c.chance < 1.0)
                expected = static_cast<double>(probe.NextUInt32()) * (1.0 / 4294967296.0) < c.chance;
            world.Trade().DetectRaiders();
            const bool seen = Vec3NotEqual(fleet->m_Position, sector->m_Position);
            detected += seen ? 1 : 0;
            disagreements += seen != expected ? 1 : 0;
        }
        // The strict check: in all 1000 trials the rule must decide as the predicted draw does, so
        // a change in the order of draws or in the comparison shows up here.
        EXPECT_EQ(disagreements, 0) << c.name;
        // A looser check on the totals. For 0.05 the count should be near 50, give or take 6 *
        // sqrt(50) + 1, which is about 43.
        if (c.chance <= 0.0)
            EXPECT_EQ(detected, 0) << c.name;
        else if (c.chance >= 1.0)
            EXPECT_EQ(detected, kTrials) << c.name;
        else
            EXPECT_NEAR(detected, c.chance * kTrials, 6.0 * std::sqrt(c.chance * kTrials) + 1.0) << c.name;
        if (detected > 0) {
            const auto events = EventsLabelled(trader, 1, "EVENT_SECTOR_RAIDERS_DETECTED");
            ASSERT_FALSE(events.empty()) << c.name;
            EXPECT_EQ(events[0].m_Description, "Raiders sighted in Trade Sector 1");
            // The trader hears of the sighting; the raider must not learn that it was seen.
            EXPECT_TRUE(Events(raider, 1).empty()) << c.name;
        }
    }
}

TEST_F(TradeRulesTest, RaidRollsMakeOneRaidPerPlayer)
{
    TradeWorld world(2, 3);
    StrategyPlayer& trader = world.Player(0);
    StrategyPlayer& raider = world.Player(1);
    TradeSector* sector = world.AddSector(Vec3(3, 5, 0), {0, 1});
    world.Colony(0, trader);
    sector->m_SecurityMask = sector->m_TradingMask = trader.GetPlayerBit();
    sector->m_RaidingMask = raider.GetPlayerBit();
    world.Fleet(sector, trader, std::vector<ShipDesign*>(3, world.Freighter()));
    StarFleet* raiders = world.Fleet(sector, raider, {world.Design(1, 0)});
    // The route's freighter count is set to match the three ships placed in the sector, since no
    // rule has assigned them in this test.
    world.Route(trader, 0, 1).m_Freighters = 3;

    // No list: nothing happens and nothing is drawn.
    const uint32_t before = world.m_Server.GetRandom().StateChecksum();
    // The checksum of the generator is compared as well, because a draw with no visible effect
    // would still shift every later roll of the game.
    world.m_Server.RollRaidEncounters(nullptr);
    EXPECT_EQ(world.m_Server.GetRandom().StateChecksum(), before);

    // A start system that already has an encounter is left alone.
    std::vector<std::unique_ptr<TurnEncounter>> busy;
    busy.push_back(std::make_unique<TurnEncounter>());
    busy.back()->m_pSystem = &world.System(0);
    // A raid is a matter of chance, so one quiet call would prove little. Sixty calls give the
    // rule ample occasion to add an encounter it should not.
    for (int32_t i = 0; i < 60; ++i)
        world.m_Server.RollRaidEncounters(&busy);
    EXPECT_EQ(busy.size(), 1u);

    std::vector<std::unique_ptr<TurnEncounter>> encounters;
    // Rolls until a raid comes up, with 200 tries as the limit. The loop stops after the first
    // successful call, so a size of 1 also shows that this one call made a single raid.
    for (int32_t i = 0; i < 200 && encounters.empty(); ++i)
        world.m_Server.RollRaidEncounters(&encounters);
    ASSERT_EQ(encounters.size(), 1u);
    const TurnEncounter& raid = *encounters[0];
    EXPECT_EQ(raid.m_pRaidedParty, sector);
    ASSERT_EQ(raid.GetParticipantCount(), 2);
    // The order is part of the result: the raided trader comes first and the raider second, marked
    // as the attacker.
    EXPECT_EQ(raid.m_Participants[0].m_pPlayer, &trader);
    ASSERT_FALSE(raid.m_Participants[0].m_Fleets.empty());
    const StarFleet* convoy = raid.m_Participants[0].m_Fleets[0];
    // The convoy holds at least one ship and at most the three freighters the trader has in the
    // sector.
    EXPECT_GE(convoy->GetShipCount(), 1);
    EXPECT_LE(convoy->GetShipCount(), 3);
    EXPECT_EQ(raid.m_Participants[1].m_pPlayer, &raider);
    EXPECT_TRUE(raid.m_Participants[1].m_bAttacker);
    EXPECT_EQ(raid.m_Participants[1].m_Fleets, std::vector<StarFleet*>{raiders});
}

TEST_F(TradeRulesTest, EventTextsTakeTheirArguments)
{
    // label, number of "%s" the code fills in.
    const std::pair<const char*, int> labels[] = {
        {"EVENTSUM_SECTOR_NOTSECURE", 1},
        {"EVENTMSG_SECTOR_NOTSECURE_INTRO", 1},
        {"EVENTMSG_SECTOR_NOTSECURE_NOCOLONIES", 0},
        {"EVENTMSG_SECTOR_NOTSECURE_ENEMY", 0},
        {"EVENTMSG_SECTOR_NOTSECURE_UNEXPLORED", 0},
        {"EVENTMSG_SECTOR_NOTSECURE_NOTRADE", 0},
        {"EVENTSUM_SECTOR_SECURE", 1},
        {"EVENTMSG_SECTOR_SECURE", 1},
        {"EVENTSUM_SECTOR_EVAC", 1},
        {"EVENTMSG_SECTOR_EVAC", 2},
        {"EVENTSUM_FREIGHTERS_REASSIGNED", 1},
        {"EVENTMSG_FREIGHTERS_REASSIGNED", 2},
        {"EVENTSUM_SECTOR_NEEDS_FREIGHTERS", 1},
        {"EVENTMSG_SECTOR_NEEDS_FREIGHTERS", 2},
        {"EVENTSUM_SECTOR_RAIDERS_DETECTED", 1},
        {"EVENTMSG_SECTOR_RAIDERS_DETECTED", 1},
        {"FLEETNAME_FREIGHTERS", 0},
    };
    for (const auto& [label, count] : labels) {
        std::string text;
        ASSERT_TRUE(StringTable::Find(text, label)) << label;
        EXPECT_FALSE(text.empty()) << label;
        int found = 0;
        // The search resumes two characters on, just past the placeholder found, so each one is
        // counted once.
        for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2))
            ++found;
        EXPECT_EQ(found, count) << label;
        // The first percent sign in a text must open its first "%s", and a text without arguments
        // may contain no percent sign at all.
        EXPECT_EQ(text.find('%'), count == 0 ? std::string::npos : text.find("%s")) << label;
    }
}

// Fifty turns of trade rules, raid rolls and bankruptcy protection over a
// world that a fixed seed changes each turn; one line of checksum per turn.
std::string RunTradeTurns(int32_t* outRaids = nullptr)
{
    // The shipped data (constants, definitions) loaded whether or not an
    // earlier test of this process loaded it: the children start without it.
    EXPECT_NE(modeltest::ShippedDefinitions(), nullptr);
    int32_t raids = 0;
    TradeWorld world(4, 16, 9090);
    StrategyServer& server = world.m_Server;
    // The changes made by the test come from a source apart from the server's. A rule that draws
    // more or fewer numbers thus alters its own results but not the changes it is put through.
    RandomSource random(31337);
    for (int32_t s = 0; s < 16; ++s) {
        StarSystem& system = world.System(s);
        // The systems form a grid of four by four with a spacing of 6: system 5, for instance,
        // stands at (6, 6, 0).
        system.m_Position = Vec3(static_cast<float>(s % 4) * 6.0f, static_cast<float>(s / 4) * 6.0f, 0.0f);
        system.m_PlayerHasGate = 0xFu;
        for (int32_t p = 0; p < 4; ++p)
            system.SetExplored(&world.Player(p), true);
    }
    server.GetTradeSectorList()->Build(10.0f);
    for (int32_t i = 0; i < world.Trade().GetSectorCount(); ++i)
        world.Trade().GetSector(i)->m_SecurityMask = 0xFu;
    // Systems 0 to 11 go round the players, three each, so player 0 starts with 0, 4 and 8. The
    // last four start without an owner.
    for (int32_t s = 0; s < 12; ++s)
        world.Colony(s, world.Player(s % 4));
    // Player 3 owns colonies but may not trade, so the run also covers an owner outside the trade.
    // This is set before StartTradeRules so that the opening pass already works with it.
    world.Player(3).m_bCanTrade = false;
    server.StartTradeRules(true);

    std::ostringstream out;
    for (int32_t turn = 1; turn <= 50; ++turn) {
        server.SetCurrentTurn(turn);
        // Colonies change hands, treaties come and go.
        const int32_t changed = random.IntInRange(0, 15);
        // The range includes -1, so one value in five leaves the system without an owner; the
        // others make it a colony of players 0 to 3.
        const int32_t newOwner = random.IntInRange(-1, 3);
        if (newOwner < 0)
            world.System(changed).SetOwner(nullptr);
        else
            world.Colony(changed, world.Player(newOwner));
        const int32_t a = random.IntInRange(0, 3), b = random.IntInRange(0, 3);
        if (a != b) {
            // XOR flips the bit of the pair on both sides at once: an alliance drawn a second time
            // ends, and the two masks always agree with each other.
            world.Player(a).m_Team.m_AllianceMask ^= world.Player(b).GetPlayerBit();
            world.Player(b).m_Team.m_AllianceMask ^= world.Player(a).GetPlayerBit();
        }
        // New freighters enter service at a colony's sector, idle freighters
        // wait at it; raiders and patrols stand in any sector.
        for (int32_t p = 0; p < 4; ++p) {
            StrategyPlayer& player = world.Player(p);
            const int32_t at = random.IntInRange(0, 15);
            // Only a player who owns the drawn system gets ships: three freighters go straight
            // into the sector's fleet, and a fourth waits idle at the system for the rules to pick
            // up.
            if (world.System(at).GetOwner() == &player &&
                world.Trade().GetSectorOfSystem(&world.System(at))) {
                TradeSector* home = world.Trade().GetSectorOfSystem(&world.System(at));
                for (int32_t i = 0; i < 3; ++i) {
                    std::unique_ptr<StarShip> ship(
                        server.CreateShip(server.NextObjectID(), &player, world.Freighter()));
                    ship->m_Flags = SECTIONFLAG_FREIGHTER;
                    home->AddShipToSectorFleet(&server, ship);
                }
                world.Fleet(&world.System(at), player, {world.Freighter()});
            }
            TradeSector* sector =
                world.Trade().GetSector(random.IntInRange(0, world.Trade().GetSectorCount() - 1));
            std::vector<ShipDesign*> designs;
            std::vector<uint32_t> flags;
            const int32_t ships = random.IntInRange(1, 3);
            for (int32_t i = 0; i < ships; ++i) {
                // Kinds 0 to 2 are plain ships of classes 0 to 2. Kind 3 is class 0 with stealth
                // armour, kind 4 is class 1 with a cloak, and kind 5 uses the scanner design.
                const int32_t kind = random.IntInRange(0, 5);
                designs.push_back(kind == 5 ? world.Design(0, SECTIONFLAG_SCANRANGE)
                                            : world.Design(kind % 3, 0));
                flags.push_back(kind == 3 ? kCapabilityStealthArmour : kind == 4 ? SECTIONFLAG_CLOAK : 0u);
            }
            world.Fleet(sector, player, designs, flags);
        }
        // Every third turn a player runs short of money.
        for (int32_t s = 0; s < 16; ++s)
            world.System(s).m_Income = random.IntInRange(-10, 30);
        // Turns 3, 6, 9 and 12 fall on players 3, 2, 1 and 0, so the shortage goes round all four
        // before it repeats.
        if (turn % 3 == 0)
            server.BankruptcyProtection(&world.Player(turn % 4), random.IntInRange(0, 30),
                                        random.IntInRange(0, 10));

        // The trade rules run before the raid rolls, so raids are rolled on the state this turn's
        // rules have left behind.
        server.ApplyTradeRules();
        std::vector<std::unique_ptr<TurnEncounter>> encounters;
        server.RollRaidEncounters(&encounters);

        uint32_t sum = 0;
        // Unsigned arithmetic wraps in a defined way, so the sum is the same in every process. It
        // also depends on order: mixing 1 then 2 gives 33, 2 then 1 gives 63. Fleets or routes
        // listed in another order therefore show up as a difference.
        auto mix = [&sum](uint32_t value) { sum = sum * 31u + value; };
        const TradeSectorList& trade = world.Trade();
        for (int32_t i = 0; i < trade.GetSectorCount(); ++i) {
            const TradeSector* sector = trade.GetSector(i);
            for (uint32_t mask : {sector->m_SecurityMask, sector->m_TradingMask, sector->m_RaidingMask})
                mix(mask);
            for (const FleetWarning& warning : sector->m_FleetWarnings)
                mix(static_cast<uint32_t>(warning.m_PlayerId + warning.m_Turns));
            for (const IStarFleet* fleet : sector->m_Fleets)
                mix(fleet->GetFleetID());
        }
        for (const TradeRoute& route : trade.m_Routes)
            for (int32_t value : {route.m_OwnerId, route.m_FromIndex, route.m_ToIndex, route.m_ActivationTurn,
                                  route.m_Freighters, route.m_bInUse ? 1 : 0, route.m_bProposed ? 1 : 0})
                mix(static_cast<uint32_t>(value));
        for (int32_t f = 0; f < server.GetFleetCount(); ++f) {
            const StarFleet* fleet = server.GetStarFleet(f);
            mix(fleet->GetID());
            // 0 stands in for a fleet without a location, such as one on its way, so that fleets
            // of this sort still add a value to the sum.
            mix(fleet->GetLocation() ? fleet->GetLocation()->GetID() : 0u);
            for (float c : {fleet->m_Position.x, fleet->m_Position.y, fleet->m_Position.z})
                mix(static_cast<uint32_t>(static_cast<int32_t>(c * 1000.0f)));
            for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
                mix(fleet->GetShip(i)->GetID());
        }
        for (int32_t p = 0; p < 4; ++p) {
            mix(static_cast<uint32_t>(world.Player(p).GetSavings()));
            for (const PlayerEvent& event : Events(world.Player(p), turn))
                for (char c : event.m_Image + event.m_Description + event.m_Message)
                    mix(static_cast<uint8_t>(c));
        }
        for (const auto& encounter : encounters)
            for (const TurnEncounter::Participant& participant : encounter->m_Participants) {
                mix(participant.m_pPlayer ? participant.m_pPlayer->GetID() : 0u);
                for (const StarFleet* fleet : participant.m_Fleets)
                    mix(fleet->GetID());
            }
        raids += static_cast<int32_t>(encounters.size());
        server.ClearServerEvents();
        // One line per turn, so the first line that differs between two runs names the turn on
        // which they parted.
        out << turn << ' ' << sum << ' ' << encounters.size() << '\n';
    }
    // The final state of the generator reveals an extra or missing draw even when it left no mark
    // on the checksums of the turns.
    out << server.GetRandom().StateChecksum() << '\n';
    if (outRaids)
        *outRaids = raids;
    return out.str();
}

// This environment variable hands the child the path to write to. When it is not set, the child
// test skips itself, as in an ordinary run of the whole suite.
constexpr const char* kChildOutput = "QV_TRADE_RULES_LOCKSTEP_OUT";

TEST_F(TradeRulesTest, LockstepChildRunsFiftyTurns)
{
    const char* path = std::getenv(kChildOutput);
    if (!path)
        GTEST_SKIP() << "runs only inside the trade rules lockstep test";
    std::ofstream out(path);
    out << RunTradeTurns();
}

TEST_F(TradeRulesTest, TwoProcessesAgreeOverFiftyTurns)
{
    qvtest::ScopedTempDir dir;
    const std::string a = (dir.Path() / "a.txt").string(), b = (dir.Path() / "b.txt").string();
    // Refers to the test above by suite and name, so renaming either one means changing this
    // string too.
    const char* test = "TradeRulesTest.LockstepChildRunsFiftyTurns";
    ASSERT_TRUE(qvtest::RunTestInChild(test, kChildOutput, a));
    ASSERT_TRUE(qvtest::RunTestInChild(test, kChildOutput, b));
    const std::string first = qvtest::ReadFile(a), second = qvtest::ReadFile(b);
    // Two empty files would also agree. Fifty lines of at least 6 characters come to more than
    // 300, so a complete run clears 200 with ease.
    EXPECT_GT(first.size(), 200u);
    EXPECT_EQ(first, second) << "the processes disagree";
    int32_t raids = 0;
    // This process may have run other tests before, while the children start fresh, so the
    // comparison also catches results that depend on state left over from earlier tests.
    EXPECT_EQ(first, RunTradeTurns(&raids)) << "a child and this process disagree";
    // Without a single raid the agreement would say nothing about the raid rolls.
    EXPECT_GT(raids, 0) << "the run should include trade raids";
}

} // namespace
