/*
 * Writes a small set of weapons, turret rows and default weapons to disk, loads them and checks
 * which weapon a mount is offered and which one is picked as best. SetUp loads the techs first,
 * then the weapons that require them; MakeTable then builds a DefaultWeaponTable from the rows a
 * test passes in. The tests go from reading the rows, through the candidates that fit a mount and
 * the techs a player has, to the final choice. Size multipliers and mount arcs are checked at the
 * end without the fixture.
 */
#include "game/defs/DefaultWeaponTable.h"
#include "TechTestSupport.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace {

using techtest::Contains;

// What the weapons require: T_A opens a, b, d, g and h, T_B opens c and T_C opens f.
const char* const kTechText = R"(
tech { name T_A family WEP }
tech { name T_B family WEP }
tech { name T_C family WEP }
)";

// Builds one weapon definition. The extra text lands before the bolt block, at the level of the
// weapon's own keys, so it can add several of them at once.
std::string WeaponText(const char* turretClass, const char* size, const char* estimate,
                       const char* extra = "")
{
    return std::string("weapon { turretclass ") + turretClass + " turretsize " + size + " dam_est " +
           estimate + " " + extra + " bolt { } }";
}

class DefaultWeaponTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SpeciesInfo::Init();
        // Relative to the current folder, the same one the file system gets as its root below.
        std::filesystem::create_directory("Weapons");
        FileSystem::Shutdown();
        FileSystem::Initialise({"."});
        // The techs have to exist before the weapon dictionary, which is given this tree.
        techtest::LoadWarnings(kTechText, &m_Tree);
        // These numbers are what the exclusion lists in the tests refer to: a is 1, b is 2, and so
        // on up to h at 8.
        qvtest::WriteFile("Weapons/_weapons.txt", "1 a.weapon 2 b.weapon 3 c.weapon 4 d.weapon 5 e.weapon "
                                                  "6 f.weapon 7 g.weapon 8 h.weapon");
        // The weapons a and b are alike on purpose, so that a tie between estimates can be tested.
        qvtest::WriteFile("Weapons/a.weapon", WeaponText("standard", "small", "20", "requires T_A"));
        qvtest::WriteFile("Weapons/b.weapon", WeaponText("standard", "small", "20", "requires T_A"));
        qvtest::WriteFile("Weapons/c.weapon", WeaponText("standard", "medium", "35", "requires T_B"));
        qvtest::WriteFile("Weapons/d.weapon",
                          WeaponText("missile", "small", "50", "requires T_A weaponclass missile"));
        // The highest estimate of the eight, so this hidden weapon would win wherever it was
        // offered by mistake.
        qvtest::WriteFile("Weapons/e.weapon", WeaponText("standard", "small", "90", "hidden 1"));
        qvtest::WriteFile("Weapons/f.weapon",
                          WeaponText("standard", "small", "80", "requires T_C exclusive_species Rededo"));
        qvtest::WriteFile("Weapons/g.weapon", WeaponText("standard", "tiny", "5", "requires T_A"));
        // A negative estimate: it is listed as a candidate but must not be picked as best.
        qvtest::WriteFile("Weapons/h.weapon", WeaponText("standard", "small", "-1", "requires T_A"));
        m_Weapons = std::make_unique<WeaponDictionary>(m_Tree.get());
        qvtest::CaptureFd err(2);
        m_Weapons->CacheWeapons();
    }
    void TearDown() override { FileSystem::Shutdown(); }

    // Needs the weapons already cached, since the table is built from *m_Weapons. Both files are
    // overwritten on each call, and m_Log keeps only what the latest construction reported.
    std::unique_ptr<DefaultWeaponTable> MakeTable(const std::string& turrets, const std::string& defaults)
    {
        qvtest::WriteFile("Weapons/_turrets.txt", turrets);
        qvtest::WriteFile("Weapons/_defaultweapons.txt", defaults);
        qvtest::CaptureFd err(2);
        auto table = std::make_unique<DefaultWeaponTable>(*m_Weapons);
        m_Log = err.Text();
        return table;
    }
    // Looks a weapon up by its short name, "a" for Weapons/a.weapon, among the dictionary's
    // weapons, the hidden one included.
    Weapon* W(const char* name) const { return WeaponList::FindByName(m_Weapons->GetWeapons(), name); }
    // A player tree in which the named techs are researched.
    std::unique_ptr<TechTree> Researched(std::initializer_list<const char*> names) const
    {
        // With no names the result is a tree without researched techs. That is not the same as a
        // null tree, and ComputeBestWeapon treats the two differently.
        auto tree = std::make_unique<TechTree>(nullptr, m_Tree.get());
        for (const char* name : names)
            tree->AcquireTech(m_Tree->FindTech(name), true, true);
        return tree;
    }

    qvtest::ScopedTempDir m_Dir;
    // Members are destroyed in reverse order, so the dictionary goes before the tech tree it was
    // given.
    std::unique_ptr<MasterTechTree> m_Tree;
    std::unique_ptr<WeaponDictionary> m_Weapons;
    std::string m_Log;
};

// Tests refer to these rows by position, 0 to 4, so a new row belongs at the end. The second
// number is an angle in degrees.
const char* const kTurrets = "// mount weapon class health track azimuth inclination model\n"
                             "small small standard 100 90 1 1 std_s.X\n"
                             "medium small standard 120 60 1 0.5 std_ms.X\n"
                             "small tiny standard 50 180 1 1 std_t.X\n"
                             "small small missile 80 45 1 1 msl_s.X\n"
                             "medium medium standard 150 30 0.8 0.8 std_m.X\n";

TEST_F(DefaultWeaponTableTest, ReadsTurretsAndDefaults)
{
    // Five good rows, one with an unknown size and class, and one cut short make six turrets:
    // unknown words are replaced, missing values drop the row.
    auto table = MakeTable(std::string(kTurrets) + "huge small bogus 1 2 3 4 odd.X\nsmall small beam 1 2",
                           "standard small a.weapon\nstandard small b.weapon\nmissile small d.weapon\n"
                           "nonsense small c.weapon\nstandard");
    const auto& turrets = table->GetTurrets();
    ASSERT_EQ(turrets.size(), 6u); // the cut last row is dropped
    EXPECT_EQ(turrets[1].m_MountSize, TURRET_MEDIUM);
    EXPECT_EQ(turrets[1].m_WeaponSize, TURRET_SMALL);
    EXPECT_FLOAT_EQ(turrets[1].m_Value1, 120.0f);
    // The row says 60 degrees; the table keeps radians, 60 * pi / 180 = pi / 3.
    EXPECT_FLOAT_EQ(turrets[1].m_Angle, static_cast<float>(M_PI / 3));
    EXPECT_FLOAT_EQ(turrets[1].m_Value3, 0.5f);
    EXPECT_EQ(turrets[1].m_Model, "std_ms.X");
    // The fallbacks for unknown words: "huge" reads as tiny and "bogus" as standard.
    EXPECT_EQ(turrets[5].m_MountSize, TURRET_TINY);
    EXPECT_EQ(turrets[5].m_TurretClass, TURRET_STANDARD);
    EXPECT_TRUE(Contains(m_Log, "Warning:   [huge] unrecognized TurretSize\n"));
    EXPECT_TRUE(Contains(m_Log, "Warning:   [bogus] unrecognized TurretClass\n"));
    EXPECT_TRUE(Contains(m_Log, "Warning:   [nonsense] unrecognized TurretClass\n"));
    // A row cut short does not count as a failed read; the missing files further down do.
    EXPECT_FALSE(Contains(m_Log, "Failed to read"));
    // Rows 0 and 2 are both small standard mounts and differ in weapon size, small against tiny,
    // which alone decides these answers.
    EXPECT_TRUE(turrets[2].IsTinyWeapon());
    EXPECT_TRUE(turrets[0].IsLargerWeaponInSmallMount());
    EXPECT_FALSE(turrets[2].IsLargerWeaponInSmallMount());

    // The unknown class is kept as a standard entry and the lone "standard" is dropped, which
    // leaves four of five.
    ASSERT_EQ(table->GetDefaultWeapons().size(), 4u);
    // The later entry wins; an unrecognised class reads as standard, so c is the last.
    EXPECT_EQ(table->FindDefaultWeapon(TURRET_STANDARD, TURRET_SMALL), "Weapons/c.weapon");
    // Earlier entries for the same mount stay in the list; only the lookup prefers the last. The
    // folder is put in front of the name as it is read.
    EXPECT_EQ(table->GetDefaultWeapons()[1].m_WeaponPath, "Weapons/b.weapon");
    EXPECT_EQ(table->FindDefaultWeapon(TURRET_MISSILE, TURRET_SMALL), "Weapons/d.weapon");
    EXPECT_EQ(table->FindDefaultWeapon(TURRET_BEAM, TURRET_SMALL), "");
    // Numbers without an entry, negative ones included, give an empty path.
    EXPECT_EQ(table->FindDefaultWeapon(18, TURRET_SMALL), "");
    EXPECT_EQ(table->FindDefaultWeapon(TURRET_STANDARD, 4), "");
    EXPECT_EQ(table->FindDefaultWeapon(-1, TURRET_SMALL), "");

    // The result points into the table's own list, so it is valid only as long as the table is.
    EXPECT_EQ(table->FindTurret(TURRET_STANDARD, TURRET_MEDIUM, TURRET_SMALL), &turrets[1]);
    EXPECT_EQ(table->FindTurret(TURRET_BEAM, TURRET_MEDIUM, TURRET_SMALL), nullptr);

    // Hidden weapons are never offered.
    const auto& candidates = table->GetCandidateWeapons();
    // Eight weapons less the hidden e.
    EXPECT_EQ(candidates.size(), 7u);
    for (const Weapon* weapon : candidates)
        EXPECT_FALSE(weapon->IsHidden());

    // The constructor is called directly from here on, because MakeTable would write both files
    // again.
    std::filesystem::remove("Weapons/_turrets.txt");
    std::filesystem::remove("Weapons/_defaultweapons.txt");
    qvtest::CaptureFd err(2);
    DefaultWeaponTable missing(*m_Weapons);
    const std::string log = err.Text();
    EXPECT_TRUE(Contains(log, "Failed to read one or more turrets from Weapons/turrets!\n"));
    EXPECT_TRUE(Contains(log, "Failed to read one or more default weapons!\n"));
    EXPECT_TRUE(missing.GetTurrets().empty());
}

TEST_F(DefaultWeaponTableTest, MountableTurrets)
{
    auto table = MakeTable(kTurrets, "");
    std::vector<size_t> found;
    // The result holds positions in GetTurrets, not turrets. Rows 1 and 4 are medium mounts and
    // drop out.
    EXPECT_EQ(table->FindMountableTurrets(found, 16, TURRET_STANDARD, TURRET_SMALL), 3u);
    EXPECT_EQ(found, (std::vector<size_t>{0, 2, 3})); // missile turrets fit standard mounts
    EXPECT_EQ(table->FindMountableTurrets(found, 16, TURRET_MISSILE, TURRET_SMALL), 1u);
    EXPECT_EQ(found, (std::vector<size_t>{3})); // ... but not the other way round

    std::string many;
    // One row more than the limit of 16, so the search has to stop early.
    for (int i = 0; i < 17; ++i)
        many += "large large beam 1 1 1 1 b.X\n";
    table = MakeTable(many, "");
    qvtest::CaptureFd err(2);
    EXPECT_EQ(table->FindMountableTurrets(found, 16, TURRET_BEAM, TURRET_LARGE), 16u);
    // The list still held one position from the search before; 16 shows that it is emptied first.
    EXPECT_EQ(found.size(), 16u);
    EXPECT_EQ(err.Text(), "Warning: FindMountableTurrets: maxTurrets (16) exceeded!\n");
}

TEST_F(DefaultWeaponTableTest, CandidatesAndAvailability)
{
    auto table = MakeTable(kTurrets, "standard small a.weapon\n");
    // A species of -1 applies no species limit. The first exclusion list holds weapon numbers, the
    // second weapon classes.
    struct Case {
        int32_t species;
        int32_t mountClass;
        int32_t mountSize;
        std::vector<int32_t> excludedNumbers;
        std::vector<int32_t> excludedClasses;
        std::vector<const char*> expected;
    };
    // A weapon needs a turret row for its size in that mount. For the medium standard mount, row 1
    // admits the small a, b, f and h and row 4 the medium c; no row puts the tiny g or the missile
    // d there.
    const Case cases[] = {
        {-1, TURRET_STANDARD, TURRET_SMALL, {}, {}, {"a", "b", "d", "f", "g", "h"}},
        {SPECIES_HUMAN, TURRET_STANDARD, TURRET_SMALL, {}, {}, {"a", "b", "d", "g", "h"}},
        {SPECIES_REDEDO, TURRET_STANDARD, TURRET_SMALL, {}, {}, {"a", "b", "d", "f", "g", "h"}},
        {-1, TURRET_STANDARD, TURRET_SMALL, {2, 7}, {}, {"a", "d", "f", "h"}},
        {-1, TURRET_STANDARD, TURRET_SMALL, {}, {WEAPONCLASS_MISSILE}, {"a", "b", "f", "g", "h"}},
        {-1, TURRET_MISSILE, TURRET_SMALL, {}, {}, {"d"}},
        {-1, TURRET_STANDARD, TURRET_MEDIUM, {}, {}, {"a", "b", "c", "f", "h"}}, // no tiny weapon two sizes
                                                                                 // up
        {-1, TURRET_BEAM, TURRET_SMALL, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Starts with the hidden weapon in the list, so a result without it shows that old content
        // is cleared.
        std::vector<Weapon*> out{W("e")};
        table->CandidateWeaponsFor(c.species, out, &c.excludedNumbers, &c.excludedClasses, c.mountClass,
                                   c.mountSize);
        std::vector<std::string> names;
        for (const Weapon* weapon : out)
            names.push_back(weapon->m_Name);
        // The order is compared too: candidates keep the order of their weapon numbers.
        EXPECT_EQ(names, std::vector<std::string>(c.expected.begin(), c.expected.end()))
            << c.species << " " << c.mountClass << "/" << c.mountSize;
    }

    auto tree = Researched({"T_A"});
    std::vector<Weapon*> out;
    EXPECT_EQ(table->SelectAvailableWeaponsFor(-1, tree.get(), nullptr, nullptr, TURRET_STANDARD,
                                               TURRET_SMALL, out, 10),
              5u); // a, b, d, g, h: f needs T_C
    // Without a tree no weapon counts as available, although the same mount has candidates.
    EXPECT_EQ(table->SelectAvailableWeaponsFor(-1, nullptr, nullptr, nullptr, TURRET_STANDARD, TURRET_SMALL,
                                               out, 10),
              0u);
    qvtest::CaptureFd err(2);
    // Five weapons qualify, but the limit of 2 cuts the list and causes the warning.
    EXPECT_EQ(table->SelectAvailableWeaponsFor(-1, tree.get(), nullptr, nullptr, TURRET_STANDARD,
                                               TURRET_SMALL, out, 2),
              2u);
    EXPECT_EQ(err.Text(), "Warning: SelectAvailableWeaponsFor: maxout\n");
}

// Here both exclusion lists hold weapon numbers, unlike CandidateWeaponsFor, whose second list
// holds classes. Leaving out 2, then 7 and 8, removes b, g and h and leaves a, d and f.
TEST_F(DefaultWeaponTableTest, DesignScreenListsFittingWeaponsWithoutEitherExclusion)
{
    auto table = MakeTable(kTurrets, "standard small a.weapon\n");
    const std::vector<int32_t> excluded{2};
    const std::vector<int32_t> excludedToo{7, 8};
    std::vector<Weapon*> out;
    table->ListFittingWeapons(-1, out, &excluded, &excludedToo, TURRET_STANDARD, TURRET_SMALL);
    std::vector<std::string> names;
    for (const Weapon* weapon : out)
        names.push_back(weapon->m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "d", "f"}));
    table->ListFittingWeapons(SPECIES_HUMAN, out, nullptr, nullptr, TURRET_STANDARD, TURRET_SMALL);
    EXPECT_EQ(out.size(), 5u) << "the Rededo weapon is left out";
}

// Judges by the weapon and the mount alone, with no turret rows involved: a fits a large mount
// although kTurrets has none.
TEST_F(DefaultWeaponTableTest, WeaponFitsMountOfItsClassAndSizesUpToItsReach)
{
    struct Case {
        const char* weapon;
        int32_t turretClass;
        int32_t turretSize;
        bool fits;
    };
    // A mount may be larger than the weapon but not smaller; the tiny g reaches only as far as a
    // small mount. A missile also fits a standard mount, while a standard weapon does not fit a
    // missile mount.
    const Case cases[] = {
        {"a", TURRET_STANDARD, TURRET_SMALL, true},  {"a", TURRET_STANDARD, TURRET_LARGE, true},
        {"a", TURRET_STANDARD, TURRET_TINY, false},  {"a", TURRET_MISSILE, TURRET_SMALL, false},
        {"g", TURRET_STANDARD, TURRET_SMALL, true},  {"g", TURRET_STANDARD, TURRET_MEDIUM, false},
        {"d", TURRET_STANDARD, TURRET_SMALL, true},  {"d", TURRET_MISSILE, TURRET_MEDIUM, true},
        {"c", TURRET_STANDARD, TURRET_SMALL, false}, {"c", TURRET_BEAM, TURRET_MEDIUM, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeaponFitsMount(W(c.weapon), c.turretClass, c.turretSize), c.fits)
            << c.weapon << " " << c.turretClass << "/" << c.turretSize;
    // A null weapon is a valid question with the answer no.
    EXPECT_FALSE(WeaponFitsMount(nullptr, TURRET_STANDARD, TURRET_SMALL));
}

TEST_F(DefaultWeaponTableTest, BestWeapon)
{
    // The defaults, g for small and c for medium, differ from the weapons that win by estimate, so
    // a fallback to a default can be told apart.
    auto table = MakeTable(kTurrets, "standard small g.weapon\nstandard medium c.weapon\n");
    Weapon* a = W("a");
    Weapon* b = W("b");
    Weapon* c = W("c");
    Weapon* d = W("d");
    Weapon* g = W("g");
    Weapon* h = W("h");

    // Equal estimates: the later weapon wins; a negative estimate never does.
    const std::vector<Weapon*> list = {a, b, h, g};
    EXPECT_EQ(PickBestWeapon(list, list.size(), -1, -1, false, false), b);
    // The count limits the search to the front of the list, so b is not seen.
    EXPECT_EQ(PickBestWeapon(list, 1, -1, -1, false, false), a);
    EXPECT_EQ(PickBestWeapon({h}, 1, -1, -1, false, false), nullptr);
    // The first flag narrows the choice to tiny weapons, so g wins with 5 against 20.
    EXPECT_EQ(PickBestWeapon(list, list.size(), -1, -1, true, false), g);
    // The size has to match exactly: small and tiny weapons do not pass for medium.
    EXPECT_EQ(PickBestWeapon(list, list.size(), -1, TURRET_MEDIUM, false, false), nullptr);
    EXPECT_EQ(PickBestWeapon(list, list.size(), WEAPONFAMILY_LASER, -1, false, false), nullptr);
    EXPECT_EQ(PickBestWeapon({a, d}, 2, -1, -1, false, false), d);
    EXPECT_EQ(PickBestWeapon({a, d}, 2, -1, -1, false, true), a); // missiles are guided
    // The count may exceed the length of the list and must not lead to a read past its end.
    EXPECT_EQ(PickBestWeapon({}, 3, -1, -1, false, false), nullptr);

    auto all = Researched({"T_A", "T_B", "T_C"});
    // With the techs researched, f at 80 beats c at 35 and the two at 20.
    EXPECT_EQ(table->SelectBestWeapon(-1, all.get(), nullptr, nullptr, -1, TURRET_STANDARD, TURRET_MEDIUM,
                                      false, false, false),
              W("f"));
    // Trying the largest sizes first picks the medium weapon over a better small one.
    EXPECT_EQ(table->SelectBestWeapon(-1, all.get(), nullptr, nullptr, -1, TURRET_STANDARD, TURRET_MEDIUM,
                                      false, false, true),
              c);
    auto tree = Researched({"T_A", "T_B"});
    const TechTree* researched = tree.get();
    // Number 3 is c. Without it no medium weapon is left, so the search falls back to small, where
    // a and b tie at 20 and the later one is taken; f is out for want of T_C.
    const std::vector<int32_t> noC = {3};
    EXPECT_EQ(table->SelectBestWeapon(-1, researched, &noC, nullptr, -1, TURRET_STANDARD, TURRET_MEDIUM,
                                      false, false, true),
              b);
    // Limited to tiny weapons again, this time through the table's own candidates.
    EXPECT_EQ(table->SelectBestWeapon(SPECIES_HUMAN, all.get(), nullptr, nullptr, -1, TURRET_STANDARD,
                                      TURRET_SMALL, true, false, false),
              g);

    // The missile fits this small standard mount and its 50 beats the 20 of a and b.
    EXPECT_EQ(
        ComputeBestWeapon(m_Weapons.get(), table.get(), -1, researched, TURRET_STANDARD, TURRET_SMALL, true),
        d);
    // Only T_A is known, so c is out; d is out as well, because no row puts a missile in a medium
    // mount.
    auto lasersOnly = Researched({"T_A"});
    EXPECT_EQ(ComputeBestWeapon(m_Weapons.get(), table.get(), -1, lasersOnly.get(), TURRET_STANDARD,
                                TURRET_MEDIUM, true),
              b); // a and b tie at 20: the later candidate
    // A null dictionary gives no weapon, even with the last flag set.
    EXPECT_EQ(ComputeBestWeapon(nullptr, table.get(), -1, researched, TURRET_STANDARD, TURRET_SMALL, true),
              nullptr);
    // Without a tree or a table: the mount's default weapon.
    EXPECT_EQ(
        ComputeBestWeapon(m_Weapons.get(), table.get(), -1, nullptr, TURRET_STANDARD, TURRET_SMALL, false),
        g);
    // An empty tree, unlike a null one, is really searched and yields nothing. The last flag then
    // decides between null and the mount's default.
    auto nothing = Researched({});
    EXPECT_EQ(ComputeBestWeapon(m_Weapons.get(), table.get(), -1, nothing.get(), TURRET_STANDARD,
                                TURRET_MEDIUM, false),
              nullptr);
    qvtest::CaptureFd err(2);
    // The default c comes back although its tech T_B is not researched, which is why two warnings
    // go with it.
    EXPECT_EQ(ComputeBestWeapon(m_Weapons.get(), table.get(), -1, nothing.get(), TURRET_STANDARD,
                                TURRET_MEDIUM, true),
              c);
    EXPECT_EQ(err.Text(),
              "Warning: ComputeBestWeapon: no matching weapons (mountclass=standard,mountsize=medium)\n"
              "Warning:     using inappropriate default weapon instead.\n");
}

// A weapon larger than its mount gives 0 and size 0 gives 1. Otherwise the result is mount -
// weapon + 1: mount 3 with weapon 1 gives 3, mount 3 with weapon 2 gives 2.
TEST(TurretSizes, MultiplierAndFit)
{
    struct Case {
        int32_t mount, weapon, multiplier;
    };
    const Case cases[] = {{3, 1, 3}, {2, 1, 2}, {1, 1, 1}, {3, 0, 1},
                          {1, 0, 1}, {3, 3, 1}, {1, 2, 0}, {3, 2, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(TurretSizeMultiplier(c.mount, c.weapon), c.multiplier) << c.mount << " " << c.weapon;
}

// The four limits are set to different values, so a mix-up between the copied fields would show.
TEST(MountArc, InitCopiesTheLimitsAndClearForgetsThem)
{
    SectionMount mount;
    mount.m_MinAzimuth = -1.0f;
    mount.m_MaxAzimuth = 1.0f;
    mount.m_MinInclination = -0.5f;
    mount.m_MaxInclination = 0.25f;
    int owner = 0;
    MountArc arc;
    // The arc copies the limits but keeps the addresses of the mount and the owner, so both have
    // to live as long as the arc may use them. The owner is only compared by address, so a plain
    // int will do.
    arc.Init(&mount, &owner);
    EXPECT_EQ(arc.m_pMount, &mount);
    EXPECT_EQ(arc.m_pOwner, &owner);
    EXPECT_EQ(arc.m_Reserved, 0u);
    EXPECT_FLOAT_EQ(arc.m_MinAzimuth, -1.0f);
    EXPECT_FLOAT_EQ(arc.m_MaxInclination, 0.25f);
    // Clears the copied limits along with the pointers, so nothing of the old mount remains for
    // the next Init.
    arc.Clear();
    EXPECT_EQ(arc.m_pMount, nullptr);
    EXPECT_FLOAT_EQ(arc.m_MinAzimuth, 0.0f);
}

} // namespace
