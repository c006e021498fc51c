/*
 * Checks how the server keeps ship designs and marked systems: reference counts, the designs and
 * ships a player starts with, the repair of designs after a load, and the fading of marks. The
 * suite loads the section and weapon definitions once into a static member, and its tests rely on
 * them while each builds a small world of its own. A test sets species, owners and home systems
 * first and then calls the server, because the expected designs and ships follow from them. Free
 * helpers count warnings in captured output and ships of one design at a system.
 */
#include "ServerWorld.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <string>
#include <vector>

namespace {

using servertest::ServerWorld;

// Shows level-2 warnings and collects them for the life of the object.
class CapturedWarnings {
public:
    // The two 2s differ: the capture takes descriptor 2, standard error, while SetConsoleVerbosity
    // takes a warning level. The old level is saved before it is changed.
    CapturedWarnings() : m_Saved(GetConsoleVerbosity()), m_Capture(2) { SetConsoleVerbosity(2); }
    // The destructor body runs before the members are destroyed, so the level is back to its old
    // value while standard error is still captured.
    ~CapturedWarnings() { SetConsoleVerbosity(m_Saved); }
    std::string Text() { return m_Capture.Text(); }

private:
    unsigned m_Saved;
    qvtest::CaptureFd m_Capture;
};

// Matches do not overlap, since each search resumes behind the last hit: "aa" in "aaaa" is found
// at 0 and 2 and counts as 2. The searched text must not be empty, because the position would then
// never advance and the loop would not end.
size_t CountOf(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// The design's ships at the system, in its fleets and its stations: all
// of them and the deployed ones.
struct DesignShips {
    int32_t m_Total = 0;
    int32_t m_Deployed = 0;
};

// Ships are matched by design pointer, not by name, so an equal design of another player does not
// count. The deployed count is a part of the total, not an addition to it.
DesignShips CountShipsAt(const ServerSystem& system, const ShipDesign* design)
{
    std::vector<const StarFleet*> fleets(system.m_Fleets.begin(), system.m_Fleets.end());
    // A station fleet may also be listed among the system's fleets. Adding only those not yet
    // present keeps its ships from being counted twice.
    for (const StarFleet* station : system.m_StationFleets)
        if (std::find(fleets.begin(), fleets.end(), station) == fleets.end())
            fleets.push_back(station);
    DesignShips counts;
    for (const StarFleet* fleet : fleets)
        for (int32_t k = 0; k < fleet->GetShipCount(); ++k) {
            const StarShip* ship = fleet->GetShip(k);
            if (ship->m_pDesign != design)
                continue;
            ++counts.m_Total;
            counts.m_Deployed += ship->m_bDeployed ? 1 : 0;
        }
    return counts;
}

class DesignBookkeeping : public ::testing::Test {
protected:
    // The shipped sections and weapons for the suite; released afterwards so
    // the other suites of the program run without them.
    static void SetUpTestSuite()
    {
        // Closes whatever file system an earlier suite may have left open, then opens one on the
        // data directory alone.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        ShipClassEdict::Init();
        const unsigned verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        {
            // Standard output and standard error are captured only inside this block, so what the
            // loading prints stays out of the test output and both descriptors are given back when
            // the block ends.
            qvtest::CaptureFd out(1);
            qvtest::CaptureFd err(2);
            StringTable::LoadStrings("Locale/English/Strings.csv");
            s_pDefinitions = std::make_unique<GameDefinitions>();
            s_pDefinitions->LoadGameDefinitions();
        }
        SetConsoleVerbosity(verbosity);
        // The files are needed only while loading. The tests work from the definitions held in
        // memory.
        FileSystem::Shutdown();
    }
    static void TearDownTestSuite()
    {
        s_pDefinitions.reset();
        StringTable::ClearLoadedFlags();
    }
    // The dictionary belongs to the definitions, so the pointer holds from the end of
    // SetUpTestSuite until TearDownTestSuite resets them.
    static const SectionDictionary* Sections() { return s_pDefinitions->GetSectionDictionary(); }

    // The player's design whose mission section carries the name.
    static const ShipDesign* FindByMission(const StrategyPlayer& player, const char* mission)
    {
        // The first match in the player's design order wins. Designs without a mission section are
        // passed over, and null means that the player has no such design.
        for (const ShipDesign* design : player.m_Designs) {
            const SectionDictionary::Section* section = design->GetSection(SECTION_MISSION);
            if (section && section->m_Name == mission)
                return design;
        }
        return nullptr;
    }

    // Static because GoogleTest makes a new fixture object for each test, while these definitions
    // have to last for the whole suite.
    static std::unique_ptr<GameDefinitions> s_pDefinitions;
};

std::unique_ptr<GameDefinitions> DesignBookkeeping::s_pDefinitions;

TEST_F(DesignBookkeeping, ReferenceCountsNeverGoBelowZero)
{
    ServerWorld world(2, 0);
    StrategyServer& server = world.m_Server;
    world.Player(1).m_Species = SPECIES_HUMAN;
    // The design belongs to player 1 but the references below are counted for player 0, which
    // shows that counts are kept per player and do not depend on ownership.
    ShipDesign* design = server.CreatePlayerDesign(&world.Player(1), "DECommand", "DEArmor", "DEFission");
    ASSERT_NE(design, nullptr);
    ASSERT_NE(design->GetSection(SECTION_MISSION), nullptr);

    EXPECT_EQ(server.GetDesignRefCount(0, design), 0);
    server.IncDesignRefCount(0, design);
    server.IncDesignRefCount(0, design);
    EXPECT_EQ(server.GetDesignRefCount(0, design), 2);
    EXPECT_EQ(server.GetDesignRefCount(1, design), 0);
    EXPECT_EQ(server.GetDesignRefCount(0, nullptr), 0);
    // The world has two players, so index 14 names none of them; like a null design, it reads as
    // 0.
    EXPECT_EQ(server.GetDesignRefCount(14, design), 0);

    CapturedWarnings warnings;
    // Two references were taken, so these two releases go from 2 to 0 and must not warn.
    server.DecDesignRefCount(0, design);
    server.DecDesignRefCount(0, design);
    EXPECT_EQ(CountOf(warnings.Text(), "DecDesignRefCount: Ref count already at 0."), 0u);
    // Released more often than referenced: the count stays at 0, with a
    // warning each time, and so does a player that never held it.
    server.DecDesignRefCount(0, design);
    server.DecDesignRefCount(1, design);
    EXPECT_EQ(server.GetDesignRefCount(0, design), 0);
    EXPECT_EQ(server.GetDesignRefCount(1, design), 0);
    EXPECT_EQ(CountOf(warnings.Text(), "DecDesignRefCount: Ref count already at 0."), 2u);
    // Counting up once more must give 1. Had the stored count slipped to -1 and only been shown as
    // 0, this would read 0.
    server.IncDesignRefCount(0, design);
    EXPECT_EQ(server.GetDesignRefCount(0, design), 1);
}

TEST_F(DesignBookkeeping, EveryPlayerStartsWithTheFiveCommonDesigns)
{
    ServerWorld world(3, 0);
    world.Player(0).m_Species = SPECIES_HUMAN;
    world.Player(1).m_Species = SPECIES_REDEDO;
    world.Player(2).m_Species = SPECIES_HUMAN;
    // This player has the same species as player 0, so its empty design list can only be due to
    // the NPC flag.
    world.Player(2).m_bNPC = true;
    world.m_Server.GiveStartingDesigns();

    for (int32_t i = 0; i < 2; ++i) {
        const StrategyPlayer& player = world.Player(i);
        ASSERT_EQ(player.m_Designs.size(), 5u) << i;
        // The names are in the order in which the designs are expected in the player's list, so
        // index 4 is the platform and index 1 the tanker used further down.
        const char* const missions[] = {"DEArmor", "DETanker", "DEColonizer", "DEExtendedRange",
                                        "DEDefencePlatform"};
        for (size_t d = 0; d < 5; ++d) {
            const ShipDesign* design = player.m_Designs[d];
            ASSERT_NE(design->GetSection(SECTION_MISSION), nullptr) << i << " " << d;
            EXPECT_EQ(design->GetSection(SECTION_MISSION)->m_Name, missions[d]);
            EXPECT_EQ(design->m_pOwner, &player);
            EXPECT_FALSE(design->m_Blueprint.m_Name.empty());
            EXPECT_EQ(world.m_Server.LookupObject<ShipDesign>(design->GetID()), design);
        }
        // The platform has only its mission section.
        EXPECT_EQ(player.m_Designs[4]->GetSection(SECTION_COMMAND), nullptr);
        EXPECT_EQ(player.m_Designs[4]->GetSection(SECTION_ENGINE), nullptr);
        EXPECT_NE(player.m_Designs[0]->GetSection(SECTION_COMMAND), nullptr);
        EXPECT_NE(player.m_Designs[0]->GetSection(SECTION_ENGINE), nullptr);
    }
    EXPECT_TRUE(world.Player(2).m_Designs.empty());
    // Two players with 5 designs each give 10; the NPC adds none.
    EXPECT_EQ(world.m_Server.GetDesignIds().size(), 10u);

    // A design the game destroys is no longer tracked; the others keep their order.
    ShipDesign* tanker = world.Player(0).m_Designs[1];
    // The expected list is made before the removal, while the tanker's id can still be read
    // through its pointer. Whole vectors are compared afterwards, so the same nine ids in another
    // order would fail.
    std::vector<uint32_t> kept = world.m_Server.GetDesignIds();
    std::erase(kept, tanker->GetID());
    ASSERT_EQ(kept.size(), 9u);
    world.m_Server.RemoveDesign(tanker);
    EXPECT_EQ(world.m_Server.GetDesignIds(), kept);
}

TEST_F(DesignBookkeeping, TheStartingDesignsSectionsExistForEverySpecies)
{
    const SectionDictionary* sections = Sections();
    // The five mission sections of the common designs, plus the command and engine sections: 7
    // names for 5 species, so 35 lookups. EXPECT rather than ASSERT lets one run list every
    // missing pair.
    const char* const common[] = {"DECommand",   "DEArmor",         "DEFission",        "DETanker",
                                  "DEColonizer", "DEExtendedRange", "DEDefencePlatform"};
    for (int32_t species : {SPECIES_HUMAN, SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU, SPECIES_VARU})
        for (const char* name : common)
            EXPECT_NE(sections->FindSectionByName(name, species), nullptr) << name << " " << species;
    // These two sections are looked up for one species each; the next two tests build on them.
    EXPECT_NE(sections->FindSectionByName("DEGate", SPECIES_REZID), nullptr);
    EXPECT_NE(sections->FindSectionByName("DENodeBore", SPECIES_VARU), nullptr);
}

TEST_F(DesignBookkeeping, ARezidPlayerStartsWithGatesAtHomeAndAtEachColony)
{
    ServerWorld world(2, 4);
    ServerPlayer& rezid = world.Player(0);
    rezid.m_Species = SPECIES_REZID;
    world.Player(1).m_Species = SPECIES_HUMAN;
    // The Rezid player holds systems 0, 2 and 3 with its home at 2, and system 1 goes to the other
    // player as the case that must stay without a gate.
    world.System(0).SetOwner(&rezid);
    world.System(2).SetOwner(&rezid);
    world.System(3).SetOwner(&rezid);
    rezid.m_pHomeSystem = &world.System(2);
    world.System(1).SetOwner(&world.Player(1));

    world.m_Server.GiveStartingDesigns();
    // Five common designs and the gate, which comes last at index 5.
    ASSERT_EQ(rezid.m_Designs.size(), 6u);
    const ShipDesign* gate = FindByMission(rezid, "DEGate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate, rezid.m_Designs[5]);
    EXPECT_EQ(FindByMission(world.Player(1), "DEGate"), nullptr);

    // Four at home, one at each colony; each group's first ship stands as a gate.
    const int32_t expected[] = {1, 0, 4, 1};
    int32_t total = 0;
    for (int32_t s = 0; s < 4; ++s) {
        const DesignShips counts = CountShipsAt(world.System(s), gate);
        EXPECT_EQ(counts.m_Total, expected[s]) << s;
        // The home has four gate ships but only one deployed, so the expected value is 1 or 0 and
        // never the ship count.
        EXPECT_EQ(counts.m_Deployed, expected[s] > 0 ? 1 : 0) << s;
        EXPECT_EQ(world.System(s).HasGate(&rezid), expected[s] > 0) << s;
        total += counts.m_Total;
    }
    EXPECT_EQ(total, 6);
    // Counts the standing gates, one for each of the three owned systems, not the six gate ships.
    EXPECT_EQ(rezid.m_NumGates, 3);
}

TEST_F(DesignBookkeeping, AVaruPlayerGetsANodeBoreAtHome)
{
    ServerWorld world(2, 2);
    world.Player(0).m_Species = SPECIES_VARU;
    // The second Varu player is given neither a system nor a home, to show what happens without
    // one.
    world.Player(1).m_Species = SPECIES_VARU;
    world.System(1).SetOwner(&world.Player(0));
    world.Player(0).m_pHomeSystem = &world.System(1);

    world.m_Server.GiveStartingDesigns();
    const ShipDesign* bore = FindByMission(world.Player(0), "DENodeBore");
    ASSERT_NE(bore, nullptr);
    ASSERT_EQ(world.System(1).m_Fleets.size(), 1u);
    const StarFleet* fleet = world.System(1).m_Fleets[0];
    ASSERT_EQ(fleet->GetShipCount(), 1);
    EXPECT_EQ(fleet->GetShip(0)->m_pDesign, bore);
    EXPECT_EQ(fleet->m_pOwner, &world.Player(0));
    // Without a home system the design is made, but no ship.
    EXPECT_NE(FindByMission(world.Player(1), "DENodeBore"), nullptr);
    // The one fleet in the whole world is the one at player 0's home, so nothing was placed for
    // player 1.
    EXPECT_EQ(world.m_Server.GetFleetCount(), 1);
}

TEST_F(DesignBookkeeping, ADesignWhoseWeaponIsGoneIsRepairedAfterALoad)
{
    ServerWorld world(2, 0);
    StrategyServer& server = world.m_Server;
    // The name is set because the warning quotes it. The number beside it counts from 1, so player
    // 0 appears as "(#1) Ada".
    world.Player(0).m_Name = "Ada";
    world.Player(0).m_Species = SPECIES_HUMAN;
    world.Player(1).m_Species = SPECIES_HUMAN;
    ShipDesign* broken = server.CreatePlayerDesign(&world.Player(0), "DECommand", "DEArmor", "DEFission");
    ShipDesign* banks = server.CreatePlayerDesign(&world.Player(0), "DECommand", "DETanker", "DEFission");
    ShipDesign* orphan = server.CreatePlayerDesign(&world.Player(1), "DECommand", "DEColonizer", "DEFission");
    ASSERT_TRUE(broken && banks && orphan);
    std::vector<GunBank>* brokenBanks = nullptr;
    // The loop does not stop at the first hit, so the last section with gun banks is used. The
    // pointer is to the bank vector inside the design, through which the repaired weapon id is
    // read after the pass.
    for (SectionBlueprint& slot : broken->m_Blueprint.m_Sections)
        if (!slot.m_GunBanks.empty())
            brokenBanks = &slot.m_GunBanks;
    ASSERT_NE(brokenBanks, nullptr);
    // This has to be a copy, because the next line overwrites the weapon id in place. It serves
    // later as the expected repair result and as the surplus bank for the second design.
    const GunBank good = (*brokenBanks)[0];
    (*brokenBanks)[0].m_WeaponId = 99999;
    ASSERT_EQ(broken->Validate(), VR_MISSINGWEAPON);
    // A slot with a bank too many: reported by validation, left alone here.
    SectionBlueprint* extra = nullptr;
    for (SectionBlueprint& slot : banks->m_Blueprint.m_Sections)
        if (slot.IsUsed())
            extra = &slot;
    extra->m_GunBanks.push_back(good);
    // The result is stored instead of compared with a fixed code, as the test only asks that the
    // pass leaves it unchanged.
    const int32_t bankResult = banks->Validate();
    // Only the design's pointer to its owner is cleared; the pass is expected to set it back to
    // player 1.
    orphan->m_pOwner = nullptr;

    std::string text;
    {
        // The text is copied out before the block ends, so standard error is normal again when the
        // checks below report a failure.
        CapturedWarnings warnings;
        server.ValidateDesignsAfterLoad();
        text = warnings.Text();
    }
    // Three designs were disturbed, but only the one with the missing weapon may raise the alert.
    // The surplus bank and the lost owner are handled without it.
    EXPECT_EQ(CountOf(text, "Brim Alert: A ship design is no longer valid."), 1u);
    EXPECT_NE(text.find("Player: (#1) Ada\nError: VR_MISSINGWEAPON"), std::string::npos) << text;
    EXPECT_EQ((*brokenBanks)[0].m_WeaponId, good.m_WeaponId);
    // Rules out only the missing-weapon result; the check leaves open what else Validate may
    // return.
    EXPECT_NE(broken->Validate(), VR_MISSINGWEAPON);
    EXPECT_EQ(banks->Validate(), bankResult);
    EXPECT_EQ(orphan->m_pOwner, &world.Player(1));
}

TEST_F(DesignBookkeeping, MarksFadeByOwnerAndAge)
{
    ServerWorld world(2, 4);
    StrategyServer& server = world.m_Server;
    world.Player(0).m_Species = SPECIES_VARU;
    world.Player(1).m_Species = SPECIES_HUMAN;
    // All four systems are marked at turn 10 while still unowned. The owners are set afterwards,
    // so the cases differ only in who holds the system and since when.
    server.SetCurrentTurn(10);
    for (int32_t s = 0; s < 4; ++s)
        server.MarkSystem(&world.System(s));
    world.System(1).SetOwner(&world.Player(0));
    world.System(1).m_TurnAcquired = 10;
    world.System(2).SetOwner(&world.Player(1));
    world.System(3).SetOwner(&world.Player(0));
    // Acquired at turn 4, before the mark was made, so at turn 15 it has been held for 15 - 4 = 11
    // turns. System 1, acquired at turn 10, has been held for 5.
    world.System(3).m_TurnAcquired = 4;
    EXPECT_TRUE(server.IsMarkedSystem(&world.System(0)));

    server.SetCurrentTurn(15);
    // Setting the turn is followed by an explicit prune, and the checks read the marks as that
    // call leaves them.
    server.PruneMarkedSystems();
    EXPECT_TRUE(server.IsMarkedSystem(&world.System(0)));  // unowned for 5 turns
    EXPECT_TRUE(server.IsMarkedSystem(&world.System(1)));  // Varu for 5 turns
    EXPECT_FALSE(server.IsMarkedSystem(&world.System(2))); // another species
    EXPECT_FALSE(server.IsMarkedSystem(&world.System(3))); // Varu for 11 turns

    // One turn later the unowned system's mark is 16 - 10 = 6 turns old and goes, while it still
    // stood at 5. System 1 has also reached 6 turns but keeps its mark, so a Varu owner gets a
    // longer limit, which ends somewhere before 11 is passed.
    server.SetCurrentTurn(16);
    server.PruneMarkedSystems();
    EXPECT_FALSE(server.IsMarkedSystem(&world.System(0)));
    EXPECT_TRUE(server.IsMarkedSystem(&world.System(1)));
    // A null system is a valid question and counts as not marked.
    EXPECT_FALSE(server.IsMarkedSystem(nullptr));
}

} // namespace
