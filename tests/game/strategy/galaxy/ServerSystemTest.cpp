/*
 * Exercises a star system's server-side state through its public calls and checks what its fleets,
 * players, routes and text stream look like afterwards. The stream tests share one path: a
 * populated world is saved to text, the text is edited by the helpers below, and a second, freshly
 * built world loads it. Both worlds come from the same fixture, so the ids in the text find
 * matching players and fleets in the new one. The later tests build a world, set the simulation's
 * turn by hand before each call that stamps it, and then read the result. The last test repeats a
 * load in a child process and compares checksums, passing the stream's path in an environment
 * variable and getting the sum back through a file.
 */
#include "game/strategy/galaxy/ServerSystem.h"

#include "ChildProcess.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/SyncLog.h"
#include "game/defs/TechTestSupport.h"
#include "game/strategy/galaxy/SystemTunables.h"
#include "game/strategy/galaxy/SystemWorld.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/TradeRoute.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using modeltest::LogCapture;
using namespace systemtest;

// The parent passes this name to the child launcher and the child test reads it back. Its absence
// is how the child test knows that it is part of an ordinary run.
constexpr const char* kStreamVariable = "QV_SYSTEM_STREAM";

// Replaces the first match and leaves later ones alone. The match is a plain substring, not tied
// to the start of a line, so callers pass the value and the newline too: "Builds 2\n" cannot hit
// "Builds 20\n". A missing match marks the test as failed but still returns the text unchanged, so
// the caller runs on.
std::string ReplaceSystemText(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Cuts the labelled child object (its label line through its "END" line).
std::string CutObject(const std::string& text, const std::string& label, std::string* outInner = nullptr)
{
    // The leading newline pins the label to a whole line, so "Slv" would not match "Slvs". It also
    // means that an object on the very first line of the text is not found.
    const size_t at = text.find("\n" + label + "\n");
    EXPECT_NE(at, std::string::npos) << label;
    if (at == std::string::npos)
        return text;
    // One tab before END is the depth of a top-level object. The ends of nested objects have more
    // tabs and do not match, so the cut runs to the object's own end.
    const size_t end = text.find("\n\tEND\n", at);
    // The 7 skips the tab, the five letters of BEGIN and the newline, so begin is the first
    // character of the object's first field line.
    const size_t begin = text.find("\tBEGIN\n", at) + 7;
    // The inner text keeps its last newline (end + 1), so every line in it ends with one. The loop
    // that strips the indentation in OlderFormsLoadWithoutWarnings depends on this.
    if (outInner)
        *outInner = text.substr(begin, end + 1 - begin);
    // Keeps the newline before the label (at + 1) and drops the 6 characters of the end marker,
    // its own leading newline included. The lines before and after the object then join without a
    // gap or a blank line.
    return text.substr(0, at + 1) + text.substr(end + 6);
}

// Loads a text into the world's system; false when the stream failed.
bool LoadSystemText(SystemWorld& world, const std::string& text)
{
    // The stream reads from the caller's buffer and is gone before this function returns, so the
    // text has to live just as long as the call. The failure state is read after the load, since
    // Load itself reports nothing here.
    TextFileStream in;
    EXPECT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    world.m_System.Load(in);
    return !in.HasFailed();
}

// A saved game holds each system as a child object: reading its last,
// optional field then meets the object's end rather than the end of the file.
class SystemObject : public ISerializable {
public:
    // Holds a reference, not a copy: the system must outlive the wrapper, and loading through the
    // wrapper changes that system directly.
    explicit SystemObject(ServerSystem& system) : m_System(system) {}
    void Save(IDataStream& stream) override { stream.WriteObject("Sys", &m_System); }
    void Load(IDataStream& stream) override { stream.ReadObject("Sys", &m_System); }

private:
    ServerSystem& m_System;
};

// The world dies on return and only the text survives. Tests load it into a world of their own, so
// nothing they see can come from a pointer into this one.
std::string PopulatedText()
{
    SystemWorld world;
    world.Populate();
    return modeltest::SaveText(world.m_System);
}

TEST(ServerSystemStream, SavedAndLoadedIntoAFreshSystemWritesTheSameStream)
{
    qvtest::ScopedTempDir dir;
    // The stream kind changes the way between the two systems, but the comparison is made on the
    // text form each time. A difference therefore points at the kind named in the failure message.
    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        SystemWorld from;
        from.Populate();
        const std::string saved = modeltest::SaveText(from.m_System);

        SystemWorld to;
        // Differs from the turns held in the saved data, so a stamp made while loading can be told
        // from a value read. The owner entry below ends with update turn 8 but was seen in turn 3.
        to.m_Sim.m_Turn = 8;
        SystemObject fromObject(from.m_System);
        SystemObject toObject(to.m_System);
        modeltest::RoundTrip(kind, fromObject, toObject);
        ServerSystem& loaded = to.m_System;
        EXPECT_EQ(modeltest::SaveText(loaded), saved) << modeltest::StreamName(kind);

        // What the stream does not hold: the turns the entries were stored.
        ASSERT_NE(loaded.VisibleOwner(&to.Player(2)), nullptr);
        EXPECT_EQ(loaded.VisibleOwner(&to.Player(2))->m_UpdateTurn, 8);
        EXPECT_EQ(loaded.VisibleOwner(&to.Player(2))->m_TurnSeen, 3);
        ASSERT_NE(loaded.FindPlayerView(&to.Player(1)), nullptr);
        EXPECT_EQ(loaded.FindPlayerView(&to.Player(1))->m_TurnStamp, 8);
        EXPECT_EQ(loaded.GetKnownEncounter(&to.Player(2)), 4);
        // References resolved, the default fleet flagged, the plague mask rebuilt.
        EXPECT_EQ(loaded.GetOwner(), &to.Player(0));
        EXPECT_EQ(loaded.m_pDefaultFleet, &to.Fleet(0));
        EXPECT_TRUE(to.Fleet(0).HasFlags(StarFleet::FLAG_DEFAULT));
        EXPECT_EQ(loaded.m_pDefenceFleet, &to.Fleet(3));
        EXPECT_EQ(loaded.GetFleetCount(), 4);
        EXPECT_EQ(loaded.GetPlagueTypes(), (1u << PLAGUE_RETRO) | (1u << PLAGUE_VARU));
        EXPECT_EQ(loaded.m_BuildQueue[0].m_pDesign, &to.m_Design);
        EXPECT_EQ(loaded.m_BuildQueue[1].m_pDesign, nullptr);
        // The back pointer of a queued order has to lead to the system that was loaded, not to the
        // one that was saved. It is set even for this order, whose design is empty.
        EXPECT_EQ(loaded.m_BuildQueue[1].m_pSystem, &loaded);
        EXPECT_EQ(loaded.m_Slaves.GetSpeciesCount(2), 40);
    }
}

TEST(ServerSystemStream, BattleWordSetsTheRecentBattleBitsOfBothPlayersOfACounter)
{
    SystemWorld from;
    from.m_System.m_RecentBattles = 16; // counter position 1: players 1 and 9
    SystemWorld to;
    ASSERT_TRUE(LoadSystemText(to, modeltest::SaveText(from.m_System)));
    EXPECT_EQ(to.m_System.GetRecentBattleBits(), (1u << 1) | (1u << 9));
    // The mask is 2 + 512 = 514, with bits 0 and 2 clear, yet Player(0) and Player(2) are flagged.
    // The numbers passed to Player() are fixture slots, not player indices, and must not be used
    // as bit positions.
    EXPECT_TRUE(to.m_System.HasRecentBattleBit(&to.Player(0)));
    EXPECT_FALSE(to.m_System.HasRecentBattleBit(&to.Player(1)));
    EXPECT_TRUE(to.m_System.HasRecentBattleBit(&to.Player(2)));
}

TEST(ServerSystemStream, OlderFormsLoadWithoutWarnings)
{
    std::string text = PopulatedText();
    // No newer plague list, an older one to skip instead.
    const size_t plagues = text.find("NumPlgs2 2\n");
    const size_t fleets = text.find("NumFlts 4\n");
    ASSERT_NE(plagues, std::string::npos);
    // Everything from the newer plague count up to the fleet count is replaced, so the newer list
    // and its entries go together. The older list has to be read past without adding a plague, or
    // the fleets after it would not load.
    text = text.substr(0, plagues) + "NumPlgs 1\nPlg\n\tBEGIN\n\t\tPlgSys 32\n\tEND\n" + text.substr(fleets);
    // The view inline, without its optional fields.
    std::string inner;
    text = CutObject(text, "pview", &inner);
    // The two lines are removed while they still have the two tabs of the object's body. After the
    // loop below they would no longer match.
    inner = ReplaceSystemText(inner, "\t\tNoRebAI TRUE\n", "");
    inner = ReplaceSystemText(inner, "\t\tpbon 12\n", "");
    std::string inlined;
    // Turns the body of the view object into top-level fields by dropping the two leading tabs of
    // each line: at + 2 skips them, and the length end + 1 - at - 2 keeps the newline. A line
    // "\t\tA 1\n" becomes "A 1\n".
    for (size_t at = 0; at < inner.size();) {
        const size_t end = inner.find('\n', at);
        inlined += inner.substr(at + 2, end + 1 - at - 2);
        at = end + 1;
    }
    text += inlined;
    // No slaves, the discarded suitability and the older slave object.
    text = CutObject(text, "Slvs");
    // The extra value 13 differs from the 11.5 expected below, so the test would notice if the
    // discarded field overwrote the real suitability.
    text = ReplaceSystemText(text, "Size 4\n", "Size 4\nISuit 13.000000\n");
    text += "bSlv TRUE\nSlv\n\tBEGIN\n\t\tPrMax 3\n\tEND\n";

    SystemWorld world;
    LogCapture log;
    ASSERT_TRUE(LoadSystemText(world, text));
    EXPECT_EQ(log.Err(), "");
    EXPECT_EQ(log.Out(), "");
    ServerSystem& loaded = world.m_System;
    EXPECT_EQ(loaded.GetPlagueCount(), 0);
    EXPECT_EQ(loaded.GetPlagueTypes(), 0u);
    EXPECT_FALSE(loaded.m_Slaves.HasBlock());
    EXPECT_FLOAT_EQ(loaded.m_Suitability, 11.5f);
    EXPECT_EQ(loaded.GetFleetCount(), 4);
    const SystemPlayerView* view = loaded.FindPlayerView(&world.Player(1));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_ViewTurn, 2);
    EXPECT_EQ(view->m_Resources, 77);
    // The optional fields cut from the view fall back to zero and false, while the fields that
    // stayed, such as the turn and the resources, come through the inline form.
    EXPECT_EQ(view->m_PopulationBonus, 0);
    EXPECT_FALSE(view->m_ProhibitiveForRebelAI);
    EXPECT_FLOAT_EQ(view->m_InfrastructureBonus, 0.0625f);
}

TEST(ServerSystemStream, BadCountsAndAWrongIndexFailTheLoad)
{
    // Each edit starts again from this unchanged text and gets a new world, so one bad value is
    // tested at a time and no half-loaded system is carried into the next case.
    const std::string text = PopulatedText();
    const std::pair<const char*, const char*> edits[] = {
        {"Idx 1\n", "Idx 0\n"},             // the other system's place
        {"Idx 1\n", "Idx 7\n"},             // beyond the table
        {"Builds 2\n", "Builds -1\n"},      // negative
        {"NumPlgs2 2\n", "NumPlgs2 7\n"},   // more than one per type
        {"NumGFs 1\n", "NumGFs 33\n"},      // more than one per player
        {"NVO 3\n", "NVO 40\n"},            // more entries than players
        {"NumFlts 4\n", "NumFlts 100001\n"} // more fleets than a game holds
    };
    for (const auto& [from, to] : edits) {
        SystemWorld world;
        LogCapture log;
        EXPECT_FALSE(LoadSystemText(world, ReplaceSystemText(text, from, to))) << to;
        EXPECT_NE(log.Err().find("ServerSystem::Load: Veyra"), std::string::npos) << log.Err();
    }
    // A list that ends early fails as well.
    SystemWorld world;
    LogCapture log;
    // The text still announces four fleets but stops before the entry for fleet 800, so the reader
    // runs out of data inside the list. Here just the failure is checked, not its message.
    EXPECT_FALSE(LoadSystemText(world, text.substr(0, text.find("Flt 800"))));
}

TEST(ServerSystemStream, UnknownIdsLeaveReferencesEmpty)
{
    // Unlike a bad count, an id that finds nothing does not fail the load: the pointer stays null
    // or the list gets shorter. The three edits touch different references, so each has its own
    // expectation below.
    std::string text = PopulatedText();
    text = ReplaceSystemText(text, "DefF 768\n", "DefF 9999\n");
    text = ReplaceSystemText(text, "Flt 784\n", "Flt 9999\n");
    text = ReplaceSystemText(text, "PlgT 1\n", "PlgT 5\n"); // the same type twice: the second is skipped
    SystemWorld world;
    LogCapture log;
    ASSERT_TRUE(LoadSystemText(world, text));
    EXPECT_EQ(world.m_System.m_pDefaultFleet, nullptr);
    // Three of four, because fleet 784 was not found. Fleet 768 is still in the list although the
    // default reference to it was broken: the two are resolved separately.
    EXPECT_EQ(world.m_System.GetFleetCount(), 3);
    EXPECT_EQ(world.m_System.GetPlagueCount(), 1);
    EXPECT_NE(log.Err().find("plague type 5 at Veyra is unknown or listed twice"), std::string::npos);
}

TEST(ServerSystemFleets, ArrivingFleetsMakeTheirOwnerPresent)
{
    SystemWorld world;
    ServerSystem& system = world.m_System;
    StarFleet& fleet = world.Fleet(1);
    system.AddFleet(&fleet);
    EXPECT_EQ(fleet.GetLocation(), &system);
    EXPECT_FLOAT_EQ(fleet.m_Position.y, -2.0f);
    EXPECT_TRUE(system.HasFleetPresence(&world.Player(1)));
    EXPECT_TRUE(system.IsAware(&world.Player(1)));
    EXPECT_TRUE(system.HasVisited(&world.Player(1)));
    LogCapture log;
    // Adding the same fleet twice is reported and otherwise ignored, so the list does not hold it
    // twice and one removal is enough to take it out.
    system.AddFleet(&fleet);
    EXPECT_EQ(system.GetFleetCount(), 1);
    EXPECT_NE(log.Err().find("StarSystem::AddFleet: fleet 'Fleet 1' is already at Veyra."),
              std::string::npos);
}

TEST(ServerSystemFleets, RemovingTheLastFleetClearsAwarenessButNotTheVisit)
{
    SystemWorld world;
    ServerSystem& system = world.m_System;
    StrategyPlayer& visitor = world.Player(0);
    system.AddFleet(&world.Fleet(0));
    system.AddFleet(&world.Fleet(1));
    system.AddFleet(&world.Fleet(2));
    // Fleets 0 and 2 belong to Player(0) and fleet 1 to Player(1). Presence is kept per player and
    // must be worked out from the fleets that remain, not cleared whenever one leaves.
    system.RemoveFleet(&world.Fleet(0)); // another fleet of the owner stays
    EXPECT_TRUE(system.HasFleetPresence(&visitor));
    EXPECT_TRUE(system.IsAware(&visitor));
    // The list closes up after a removal and indices shift: what was at 1 is now at 0. Code that
    // removes fleets while walking by index has to allow for this.
    EXPECT_EQ(system.GetFleet(0), &world.Fleet(1));
    EXPECT_EQ(world.Fleet(0).GetLocation(), nullptr);
    system.RemoveFleet(&world.Fleet(2));
    EXPECT_FALSE(system.HasFleetPresence(&visitor));
    EXPECT_FALSE(system.IsAware(&visitor));
    EXPECT_TRUE(system.HasVisited(&visitor));
    EXPECT_TRUE(system.IsAware(&world.Player(1)));

    // An owner, or a gate, stays present without fleets.
    system.SetOwner(&world.Player(1));
    system.RemoveFleet(&world.Fleet(1));
    EXPECT_TRUE(system.IsAware(&world.Player(1)));

    LogCapture log;
    system.RemoveFleet(&world.Fleet(1));
    EXPECT_NE(log.Err().find("StarSystem::RemoveFleet: fleet 'Fleet 1' is not at Veyra."), std::string::npos);
}

TEST(ServerSystemFleets, RemovedFleetsAreForgottenByTheSystem)
{
    SystemWorld world;
    ServerSystem& system = world.m_System;
    for (int32_t i = 0; i < 4; ++i)
        system.AddFleet(&world.Fleet(i));
    // The default fleet is recorded twice, as a pointer in the system and as a flag on the fleet,
    // and the test sets both by hand. RemoveFleet has to clear the two together, or a fleet that
    // has left would still count as the default one.
    system.m_pDefaultFleet = &world.Fleet(0);
    world.Fleet(0).SetFlags(StarFleet::FLAG_DEFAULT, true);
    system.m_pDefenceFleet = &world.Fleet(3);
    system.m_StationFleets = {&world.Fleet(2)};
    system.RemoveFleet(&world.Fleet(0));
    system.RemoveFleet(&world.Fleet(2));
    system.RemoveFleet(&world.Fleet(3));
    EXPECT_EQ(system.m_pDefaultFleet, nullptr);
    EXPECT_FALSE(world.Fleet(0).HasFlags(StarFleet::FLAG_DEFAULT));
    EXPECT_EQ(system.m_pDefenceFleet, nullptr);
    EXPECT_TRUE(system.m_StationFleets.empty());
}

TEST(ServerSystemFleets, NewShipsGoToTheSystemsOwnFleets)
{
    SystemWorld world;
    ServerSystem& system = world.m_System;
    StrategyPlayer& owner = world.Player(0);
    StrategyPlayer& guest = world.Player(1);
    system.SetOwner(&owner);

    // The first pass has no default fleet and makes one; the second must reuse it, which is why
    // one fleet with two ships is expected. On success the system takes the ship out of the
    // caller's pointer, leaving it null.
    for (int32_t i = 0; i < 2; ++i) {
        auto ship = world.MakeShip(owner);
        ASSERT_TRUE(system.AddToDefaultFleet(ship));
        EXPECT_EQ(ship, nullptr);
    }
    StarFleet* collecting = system.m_pDefaultFleet;
    ASSERT_NE(collecting, nullptr);
    EXPECT_EQ(collecting->GetShipCount(), 2);
    EXPECT_TRUE(collecting->HasFlags(StarFleet::FLAG_DEFAULT));
    EXPECT_EQ(collecting->m_pOwner, &owner);
    EXPECT_EQ(collecting->GetLocation(), &system);
    EXPECT_EQ(collecting->m_Name, "Next Fleet"); // the owner's next fleet name

    // Deployed ships are gathered in one fleet per player. The order owner, guest, owner gives two
    // fleets, the owner's with two ships, and shows that the third ship finds the first fleet
    // again.
    for (StrategyPlayer* player : {&owner, &guest, &owner}) {
        auto ship = world.MakeShip(*player);
        ASSERT_TRUE(system.AddDeployedShip(ship));
    }
    ASSERT_EQ(system.m_StationFleets.size(), 2u);
    EXPECT_EQ(system.m_StationFleets[0]->GetShipCount(), 2);
    EXPECT_EQ(system.m_StationFleets[1]->m_pOwner, &guest);
    EXPECT_TRUE(system.m_StationFleets[1]->m_bPermanent);
    EXPECT_TRUE(system.IsAware(&guest));

    auto defence = world.MakeShip(owner);
    ASSERT_TRUE(system.AddToDefenceFleet(defence));
    ASSERT_NE(system.m_pDefenceFleet, nullptr);
    EXPECT_TRUE(system.m_pDefenceFleet->m_bPermanent);
    // One default fleet, two station fleets and one defence fleet: the three ways of adding a ship
    // do not share fleets, even for the same owner.
    EXPECT_EQ(system.GetFleetCount(), 4);
    // The defence rating: the strength trade reads, then the defence fleet's
    // ships, all and by hull class.
    SystemDefenseRating rating;
    system.GetDefenseRating(rating);
    EXPECT_FLOAT_EQ(rating.m_Strength, system.GetDefenseRatingValue());
    // Six ships are in the system by now, two in the default fleet, three deployed and one in
    // defence, but the rating counts just the last.
    EXPECT_EQ(rating.m_Ships, 1);
    const int32_t hullClass = world.m_Design.GetShipClass();
    for (int32_t c = 0; c < SystemDefenseRating::kHullClasses; ++c)
        EXPECT_EQ(rating.m_ByHullClass[c], c == hullClass ? 1 : 0) << "hull class " << c;

    // Without a fleet the ship stays with the caller.
    world.m_Sim.m_bMakesFleets = false;
    // With the existing fleet forgotten, the next ship needs a new one, which the simulation now
    // refuses to make. Without this line the ship would simply join the old fleet.
    system.m_pDefaultFleet = nullptr;
    auto kept = world.MakeShip(owner);
    LogCapture log;
    EXPECT_FALSE(system.AddToDefaultFleet(kept));
    EXPECT_NE(kept, nullptr);
    EXPECT_NE(
        log.Err().find("ServerSystem::AddToDefaultFleet: no fleet could be made for Player 1 at Veyra."),
        std::string::npos);
    // The ship is still owned here and is declared after the world, so it is destroyed first. Its
    // entry has to leave the id table before that, or the table would keep a pointer to a dead
    // ship.
    world.m_Ids.Remove(kept.get()); // the ship goes before the world
}

// Owner change.
class OwnerChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        techtest::LoadWarnings("tech { name CCC_AIVrus family CCC }\ntech { name CCC_AdvSens family CCC }\n",
                               &m_Master);
        for (int32_t i = 0; i < 3; ++i)
            m_World.Player(i).SetTechTree(std::make_unique<TechTree>(nullptr, m_Master.get()));
        // Ownership is first taken in turn 3 and the tests change it in turn 9, so a kept stamp
        // and a new one cannot be confused. Owning a second system gives the old owner somewhere
        // to move its home to.
        m_World.m_Sim.m_Turn = 3;
        m_World.m_Other.SetOwner(&Old());
        m_System.SetOwner(&Old());
        Old().m_pHomeSystem = &m_System;
        m_World.m_Sim.m_Turn = 9;
        // These values are set after the first SetOwner and differ from what a change of owner
        // leaves behind, so each reset shows. The trade rate, for example, goes from 0.7 back to
        // 0.25.
        m_System.m_BonusTurnCount = 4;
        m_System.m_NumTurnsOverHarvesting = 2;
        m_System.m_bAbandoned = true;
        m_System.m_OutputRates.m_Trade = 0.7f;
        m_System.m_Slaves.SetCapacity(10);
        m_System.m_Slaves.SetSpeciesCount(1, 4);
        m_System.m_pDefaultFleet = &m_World.Fleet(0);
        m_World.Fleet(0).SetFlags(StarFleet::FLAG_DEFAULT, true);
    }
    void Research(StrategyPlayer& player, const char* tech)
    {
        // FindTech searches the small tree loaded in SetUp, which holds two techs. A test that
        // needs another one must add it there first.
        player.GetTechTree()->AcquireTech(m_Master->FindTech(tech), true, true);
    }
    StrategyPlayer& Old() { return m_World.Player(0); }
    StrategyPlayer& New() { return m_World.Player(1); }

    // Members are destroyed in reverse order of declaration, so this has to stay above m_World.
    std::unique_ptr<MasterTechTree> m_Master; // outlives the players' trees
    SystemWorld m_World;
    // Bound to a part of m_World and therefore declared after it.
    ServerSystem& m_System = m_World.m_System;
};

TEST_F(OwnerChange, ToNoneKeepsTheTurnAcquiredAndEndsTheBonus)
{
    ASSERT_EQ(m_System.m_TurnAcquired, 3);
    m_System.SetOwner(nullptr);
    EXPECT_EQ(m_System.GetOwner(), nullptr);
    // The change happens in turn 9, but losing an owner is not an acquisition, so both stamps stay
    // at 3.
    EXPECT_EQ(m_System.m_TurnAcquired, 3);
    EXPECT_EQ(m_System.m_TurnFirstAcquired, 3);
    EXPECT_EQ(m_System.m_BonusTurnCount, 0);
    EXPECT_FALSE(m_System.m_bAbandoned);
    EXPECT_FALSE(m_System.IsAware(&Old()));
    EXPECT_TRUE(m_System.HasVisited(&Old()));
    // The old owner saw it go and made its other system home.
    ASSERT_NE(m_System.VisibleOwner(&Old()), nullptr);
    // An owner id of 0 in an existing entry means that the player saw the system without an owner.
    // This differs from having no entry at all, although GetVisibleOwner answers 0 for both.
    EXPECT_EQ(m_System.VisibleOwner(&Old())->m_OwnerID, 0u);
    EXPECT_EQ(m_System.VisibleOwner(&Old())->m_TurnSeen, 9);
    EXPECT_EQ(Old().m_pHomeSystem, &m_World.m_Other);
    ASSERT_EQ(Old().m_OwnedSystems.size(), 1u);
    // The colony starts over.
    EXPECT_FLOAT_EQ(m_System.m_OutputRates.m_Trade, 0.25f);
    EXPECT_EQ(m_System.m_Slaves.GetTotal(), 0);
    EXPECT_EQ(m_System.m_Slaves.GetCapacity(), 0);
    EXPECT_EQ(m_System.m_NumTurnsOverHarvesting, 0);
    EXPECT_EQ(m_System.m_pDefaultFleet, nullptr);
    // A change of owner drops the system's pointer but leaves the flag on the fleet, unlike
    // RemoveFleet, which clears both.
    EXPECT_TRUE(m_World.Fleet(0).HasFlags(StarFleet::FLAG_DEFAULT));
}

TEST_F(OwnerChange, ToAPlayerStampsTheTurnAndRemovesTheSystemsRoutes)
{
    // The system has index 1, so the route from 0 to 1 touches it and goes, while the route from 0
    // to 5 stays although it starts at the same place.
    TradeRoute mine;
    mine.m_FromIndex = 0;
    mine.m_ToIndex = 1;
    TradeRoute other;
    other.m_FromIndex = 0;
    other.m_ToIndex = 5;
    m_World.m_Trade.AddRoute(mine);
    m_World.m_Trade.AddRoute(other);
    Research(New(), "CCC_AIVrus");
    New().m_Species = SPECIES_VARU;
    // The limit is a global shared by every test in the process, so it is saved here and put back
    // once the capacity has been checked. The checks in between are EXPECTs, which do not leave
    // the function before the restore.
    const int32_t savedMaximum = g_SlavesMaxPerSystem;
    g_SlavesMaxPerSystem = -1; // no limit
    m_System.m_pDefenceFleet = &m_World.Fleet(3);
    m_System.AddFleet(&m_World.Fleet(3));

    m_System.SetOwner(&New());
    EXPECT_EQ(m_System.m_TurnAcquired, 9);
    EXPECT_EQ(m_System.m_TurnFirstAcquired, 3);
    EXPECT_EQ(m_World.m_Trade.GetRouteCount(), 1);
    EXPECT_EQ(m_World.m_Trade.GetRoute(0)->m_ToIndex, 5);
    EXPECT_TRUE(m_System.m_ProhibitiveForRebelAI);
    EXPECT_EQ(m_System.m_Slaves.GetCapacity(), PrisonerHold::kUnlimited);
    g_SlavesMaxPerSystem = savedMaximum;
    EXPECT_EQ(m_System.GetVisibleOwner(&New()), kPlayerIds[1]);
    // The loser learns of the new owner at once, without waiting for a sensors update.
    EXPECT_EQ(m_System.GetVisibleOwner(&Old()), kPlayerIds[1]);
    EXPECT_EQ(New().m_pHomeSystem, &m_System);
    // Another player's defences go.
    EXPECT_EQ(m_System.m_pDefenceFleet, nullptr);
    ASSERT_EQ(m_World.m_Sim.m_Deleted.size(), 1u);
    EXPECT_EQ(m_World.m_Sim.m_Deleted[0], kFleetIds[3]);
}

TEST_F(OwnerChange, FirstOwnerSetsTheTurnFirstAcquired)
{
    ServerSystem& free = m_World.m_Other;
    free.SetOwner(nullptr);
    // SetUp already gave this system an owner, and removing the owner keeps the first turn.
    // Setting -1 by hand puts it back to never owned, so the next owner writes turn 9 instead of
    // leaving 3.
    free.m_TurnFirstAcquired = -1;
    Research(New(), "CCC_AIVrus");
    New().m_bRebelAI = true; // a rebel never bars rebels
    free.SetOwner(&New());
    EXPECT_EQ(free.m_TurnFirstAcquired, 9);
    EXPECT_FALSE(free.m_ProhibitiveForRebelAI);
}

// What the players know.
TEST(ServerSystemKnowledge, VisibleOwnersNeverShowAPlayerOwningWhatItDoesNot)
{
    SystemWorld world;
    ServerSystem& system = world.m_System;
    StrategyPlayer& owner = world.Player(0);
    StrategyPlayer& other = world.Player(1);
    system.SetOwner(&owner);
    EXPECT_EQ(system.VisibleOwner(&other), nullptr);
    EXPECT_EQ(system.GetVisibleOwner(&other), 0u);
    {
        LogCapture log;
        // The claim names the viewer itself as owner, which the system can check against the
        // truth. It refuses the entry, so no entry is stored below.
        EXPECT_FALSE(system.RecordVisibleOwner(&other, kPlayerIds[1]));
        EXPECT_NE(
            log.Err().find("VisibleOwner: Player 3 sees their self as owner of Veyra, but they are not.\n"),
            std::string::npos)
            << log.Err();
    }
    EXPECT_EQ(system.VisibleOwner(&other), nullptr);

    // The sensors update: presence, or coverage with advanced sensors.
    std::unique_ptr<MasterTechTree> master;
    techtest::LoadWarnings("tech { name CCC_AdvSens family CCC }\n", &master);
    other.SetTechTree(std::make_unique<TechTree>(nullptr, master.get()));
    world.m_Sim.m_Turn = 6;
    system.SetSensorLevelA(other.GetPlayerIndex(), 1);
    system.UpdateVisibleOwner(&other);
    // Sensor coverage of level 1 is not enough by itself. The same call succeeds a few lines on,
    // once the player has the advanced sensors tech.
    EXPECT_EQ(system.VisibleOwner(&other), nullptr);
    other.GetTechTree()->AcquireTech(master->FindTech("CCC_AdvSens"), true, true);
    system.UpdateVisibleOwner(&other);
    ASSERT_NE(system.VisibleOwner(&other), nullptr);
    EXPECT_EQ(system.GetVisibleOwner(&other), kPlayerIds[0]);
    EXPECT_EQ(system.VisibleOwner(&other)->m_TurnSeen, 6);
    StrategyPlayer& visitor = world.Player(2);
    system.UpdateVisibleOwner(&visitor);
    EXPECT_EQ(system.VisibleOwner(&visitor), nullptr);
    // The fleet changes hands before it arrives, because AddFleet gives presence to whoever owns
    // the fleet at that moment.
    world.Fleet(0).m_pOwner = &visitor;
    system.AddFleet(&world.Fleet(0));
    system.UpdateVisibleOwner(&visitor);
    EXPECT_EQ(system.GetVisibleOwner(&visitor), kPlayerIds[0]);

    // A value of -1 stands for no known encounter, so 0 remains usable as a real one.
    EXPECT_EQ(system.GetKnownEncounter(&visitor), -1);
    system.SetKnownEncounter(&visitor, 2);
    EXPECT_EQ(system.GetKnownEncounter(&visitor), 2);
}

TEST(ServerSystemKnowledge, PlayerViewsComeFromTheLiveSystemOnlyWhilePresent)
{
    SystemWorld world;
    ServerSystem& system = world.m_System;
    StrategyPlayer& owner = world.Player(0);
    StrategyPlayer& away = world.Player(1);
    system.SetOwner(&owner);
    system.m_Resources = 640;
    system.m_PrevResources = 600;
    world.m_Sim.m_Turn = 12;

    SystemPlayerView live;
    system.GetPlayerView(&owner, live);
    EXPECT_EQ(live.m_Resources, 640);
    EXPECT_EQ(live.m_TurnStamp, 12);
    EXPECT_EQ(live.m_ViewTurn, 12);

    SystemPlayerView missing;
    {
        LogCapture log;
        system.GetPlayerView(&away, missing);
        EXPECT_NE(
            log.Err().find("GetPlayerView() called for system Veyra, player Player 3, but player view not "
                           "found.\n"),
            std::string::npos);
    }
    // A missing view is logged and the caller's object keeps its initial values, so the result
    // must not be taken for a real reading of zero.
    EXPECT_EQ(missing.m_Resources, 0);

    // Storing keeps the stored previous-turn figures.
    system.SetPlayerView(&away, &live);
    live.m_Resources = 1;
    live.m_PrevResources = 2;
    live.m_ViewTurn = 13;
    world.m_Sim.m_Turn = 13;
    system.SetPlayerView(&away, &live);
    SystemPlayerView seen;
    system.GetPlayerView(&away, seen);
    EXPECT_EQ(seen.m_Resources, 1);
    // Neither the 600 of the first store nor the 2 of the second arrives: SetPlayerView ignores
    // the previous-turn figures it is given and keeps those of the entry, which began at 0.
    EXPECT_EQ(seen.m_PrevResources, 0);
    EXPECT_EQ(seen.m_ViewTurn, 13);
    // The stamp is the turn of storing. The view passed in still carried 12 from the live reading.
    EXPECT_EQ(seen.m_TurnStamp, 13);
    // Passing null deletes the player's entry instead of storing an empty one.
    system.SetPlayerView(&away, nullptr);
    EXPECT_EQ(system.FindPlayerView(&away), nullptr);
}

TEST(ServerSystemKnowledge, SharingCopiesOnlyFresherKnowledge)
{
    SystemWorld world;
    ServerSystem& system = world.m_System;
    StrategyPlayer& giver = world.Player(0);
    StrategyPlayer& receiver = world.Player(1);
    StrategyPlayer& third = world.Player(2);

    // Recent battles: the bit, and the larger counter.
    system.SetRecentBattleBit(&giver, true);
    system.SetRecentBattle(giver.GetPlayerIndex(), 5);
    system.SetRecentBattle(receiver.GetPlayerIndex(), 2);
    EXPECT_TRUE(system.ShareRecentBattle(&giver, &receiver));
    EXPECT_TRUE(system.HasRecentBattleBit(&receiver));
    EXPECT_EQ(system.GetRecentBattle(&receiver), 5u);
    EXPECT_FALSE(system.ShareRecentBattle(&giver, &receiver));
    EXPECT_FALSE(system.ShareRecentBattle(&giver, &giver));
    EXPECT_FALSE(system.ShareRecentBattle(nullptr, &receiver));

    // Visible owners.
    system.SetOwner(&giver); // the owner's own entry, seen in turn 1
    constexpr uint32_t kSomeoneElse = 0x999;
    world.m_Sim.m_Turn = 4;
    system.RecordVisibleOwner(&receiver, kSomeoneElse);
    // The turn is set back on purpose to give the third player an entry from turn 3, older than
    // the receiver's from turn 4.
    world.m_Sim.m_Turn = 3;
    system.RecordVisibleOwner(&third, 0);
    EXPECT_FALSE(system.ShareVisibleOwner(&third, &receiver)); // older news
    EXPECT_EQ(system.GetVisibleOwner(&receiver), kSomeoneElse);
    EXPECT_TRUE(system.ShareVisibleOwner(&giver, &receiver)); // its own system, whatever the age
    EXPECT_EQ(system.GetVisibleOwner(&receiver), kPlayerIds[0]);
    EXPECT_FALSE(system.ShareVisibleOwner(&giver, &receiver)); // nothing new
    world.m_Sim.m_Turn = 5;
    system.RecordVisibleOwner(&third, 0);
    EXPECT_TRUE(system.ShareVisibleOwner(&third, &receiver)); // fresher
    EXPECT_EQ(system.GetVisibleOwner(&receiver), 0u);
    // Older news from a player the receiver takes for the owner: it owns it no longer.
    world.m_Sim.m_Turn = 6;
    // Accepted without complaint, since the check on false claims concerns a viewer naming itself.
    // The receiver's entry is from turn 6 and the third player's from turn 5, so by age alone the
    // share below would be refused.
    system.RecordVisibleOwner(&receiver, kPlayerIds[2]);
    EXPECT_TRUE(system.ShareVisibleOwner(&third, &receiver));
    EXPECT_EQ(system.GetVisibleOwner(&receiver), 0u);
    EXPECT_FALSE(system.ShareVisibleOwner(&receiver, &receiver));

    // Known encounters.
    EXPECT_FALSE(system.ShareKnownEncounter(&giver, &receiver));
    system.SetKnownEncounter(&giver, 7);
    EXPECT_TRUE(system.ShareKnownEncounter(&giver, &receiver));
    EXPECT_EQ(system.GetKnownEncounter(&receiver), 7);
    EXPECT_FALSE(system.ShareKnownEncounter(&giver, &receiver));

    // Explored views, with the node paths.
    system.SetExplored(&giver, true);
    // No view was stored for the giver. It owns the system and is present, so what is shared is
    // the live figure of 333.
    system.m_Resources = 333;
    EXPECT_FALSE(system.ShareExploredView(&giver, &giver));
    EXPECT_TRUE(system.ShareExploredView(&giver, &third));
    EXPECT_TRUE(system.HasExplored(&third));
    ASSERT_NE(system.FindPlayerView(&third), nullptr);
    EXPECT_EQ(system.FindPlayerView(&third)->m_Resources, 333);
    ASSERT_EQ(world.m_Sim.m_Revealed.size(), 1u);
    EXPECT_EQ(world.m_Sim.m_Revealed[0].second, &third);
    EXPECT_FALSE(system.ShareExploredView(&giver, &third)); // as fresh already
    EXPECT_FALSE(system.ShareExploredView(&third, &giver)); // the giver is present
}

// Cancelled builds end every time, refunded when the game cancels them.
TEST(ServerSystemBuilds, CancelLastBuildAlwaysShortensTheQueue)
{
    SystemWorld world;
    ServerSystem& system = world.m_System;
    system.SetOwner(&world.Player(0));
    for (int32_t id = 1; id <= 3; ++id) {
        BuildOrder order;
        order.m_OrderID = id;
        order.m_InitialSavCost = 10 * id;
        system.m_BuildQueue.push_back(order);
    }
    // The last order goes first, and its cost of 10 * 3 comes back. The next call cancels order 2
    // with refunds switched off, returning 0 but still removing it.
    EXPECT_EQ(system.CancelLastBuild(), 30);
    world.m_Sim.m_bCancelsBuilds = false;
    EXPECT_EQ(system.CancelLastBuild(), 0);
    EXPECT_EQ(system.GetBuildCount(), 1);
    EXPECT_EQ(system.m_BuildQueue[0].m_OrderID, 1);

    int32_t gained = 0;
    int32_t cancelled = 0;
    // Refunds are still off, so the debt of 100 cannot be met from the one order left. The call
    // has to drop that order all the same and return with an empty queue.
    world.Player(0).CancelBuildsForDebt(gained, 100, cancelled);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(system.GetBuildCount(), 0);
}

// Lockstep: two processes load one stream and agree on the sync checksum.
uint32_t LoadedChecksum(const std::string& path)
{
    SystemWorld world;
    // Parent and child both load in turn 8, so values stamped on loading are equal in the two
    // processes.
    world.m_Sim.m_Turn = 8;
    const std::string text = qvtest::ReadFile(path);
    EXPECT_TRUE(LoadSystemText(world, text));
    SyncLog log;
    log.Open("system");
    log.BeginFrame(true);
    const uint32_t sum = world.m_System.WriteSyncLog();
    log.EndFrame();
    log.CloseFiles();
    return sum;
}

TEST(LockstepChild, LoadSystemStream)
{
    const char* path = std::getenv(kStreamVariable);
    if (!path)
        GTEST_SKIP() << "runs only inside the two-process system test";
    // The result goes beside the stream file, under a name the parent builds in the same way. The
    // file is closed when the test ends, before the parent reads it.
    std::ofstream out(std::string(path) + ".sum");
    out << LoadedChecksum(path) << "\n";
}

TEST(ServerSystemSync, TwoProcessesLoadingOneStreamAgree)
{
    qvtest::ScopedTempDir dir;
    SystemWorld world;
    world.Populate();
    // Taken from the populated system itself, with no log opened by this test. The loaded copy
    // must give the same sum inside an open log frame, so neither the log nor the way through the
    // stream may influence it.
    const uint32_t original = world.m_System.WriteSyncLog();
    const std::string path = (dir.Path() / "system.txt").string();
    qvtest::WriteFile(path, modeltest::SaveText(world.m_System));

    const uint32_t here = LoadedChecksum(path);
    EXPECT_EQ(here, original);
    // The child is found by suite and test name, so renaming that test means changing this string
    // too. It shares no memory with the parent, so a sum that depended on addresses would be
    // likely to differ.
    ASSERT_TRUE(qvtest::RunTestInChild("LockstepChild.LoadSystemStream", kStreamVariable, path));
    uint32_t there = 0;
    std::ifstream in(path + ".sum");
    ASSERT_TRUE(in >> there);
    EXPECT_EQ(there, here);

    // The checksum sees the state it covers.
    world.m_System.m_Slaves.SetSpeciesCount(2, 41);
    EXPECT_NE(world.m_System.WriteSyncLog(), original);
}

} // namespace
