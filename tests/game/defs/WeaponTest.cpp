/*
 * Checks weapons from script text to finished object, then the dictionary that holds them, and
 * finally the weapon data in the game's data folder. Single weapons are parsed through ParseWeapon
 * or filled in by hand, and both their fields and the warnings on stderr are compared. The
 * dictionary cases write small weapon files into a temporary folder, while the shipped cases mount
 * the real data. The file system is global, so the fixtures shut it down before mounting their own
 * folders and again when they finish. The last case asks the tech tree for the names of the
 * warhead techs.
 */
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"

#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"

#include "DefsTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace {

// The smallest tree that a requires key can be resolved against. It holds no warhead tech, which
// the display name test at the end depends on.
const char* const kTinyTechTree =
    "tech\n{\n    name WEP_Root\n    family WEP\n    allows \"WEP_Laser RP:100\"\n}\n"
    "tech\n{\n    name WEP_Laser\n    family WEP\n}\n";

// The text goes into the memory file without its terminating zero, so the size alone marks its
// end. The file is reference counted: the reference taken by new is given back once the tree has
// been built from it.
std::unique_ptr<MasterTechTree> MakeTinyTree()
{
    MemoryFile* file = new MemoryFile(static_cast<uint32_t>(strlen(kTinyTechTree)));
    memcpy(file->GetData(), kTinyTechTree, strlen(kTinyTechTree));
    auto tree = std::make_unique<MasterTechTree>("tiny.tech", file);
    file->Release();
    return tree;
}

// Parses the body of a weapon block; the file path is "Weapons/test.weapon".
struct ParsedWeapon {
    Weapon weapon;
    bool ok = false;
    // What the parser wrote to stderr; empty when it had nothing to complain about.
    std::string log;
};

// The body starts after the weapon's opening brace and has to bring the closing one. Every call
// also checks a rule of ParseScript: it returns true exactly when the status it reports is 0.
// Without a tree no required tech can be resolved.
std::unique_ptr<ParsedWeapon> ParseWeapon(const std::string& body, const MasterTechTree* tree = nullptr)
{
    auto parsed = std::make_unique<ParsedWeapon>();
    // Set before parsing because the parser uses it, as the display name when the block gives none
    // and in the warning about an unknown tech.
    parsed->weapon.m_FilePath = "Weapons/test.weapon";
    ScriptReader reader;
    defstest::OpenText(reader, body);
    qvtest::CaptureFd err(2);
    int status = 0;
    parsed->ok = parsed->weapon.ParseScript(reader, status, tree);
    parsed->log = err.Text();
    EXPECT_EQ(parsed->ok, status == 0);
    return parsed;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(Weapon, DefaultsOfAnAlmostEmptyBlock)
{
    // The brace closes the block at once, so all the values below are defaults. A weapon without a
    // payload is no error: it gets a bolt and a warning.
    auto p = ParseWeapon("}\n");
    ASSERT_TRUE(p->ok);
    const Weapon& w = p->weapon;
    EXPECT_EQ(w.m_DisplayName, "Weapons/test.weapon");
    EXPECT_EQ(w.m_PayloadKind, PAYLOAD_BOLT);
    ASSERT_NE(w.m_pPayload, nullptr);
    EXPECT_EQ(w.m_pPayload->GetKind(), PAYLOAD_BOLT);
    EXPECT_NE(p->log.find("Weapon::ParseScript: no payload specified\n"), std::string::npos);
    EXPECT_EQ(w.m_FireControl, 0);
    // These two flags start out set and have to be switched off by a key or by the weapon class,
    // while the flags in m_FireControl start out clear.
    EXPECT_EQ(w.m_FireControl2, FC2_BLINDFIRE | FC2_PINPOINT);
    EXPECT_EQ(w.m_ExclusiveSpecies, -1);
    EXPECT_FLOAT_EQ(w.m_RechargeTime, 3.0f);
    EXPECT_FLOAT_EQ(w.m_Range, 3000.0f);
    EXPECT_FLOAT_EQ(w.m_RangePlanet, 9000.0f);
    EXPECT_FLOAT_EQ(w.m_VolleyPeriod, 0.1f);
    EXPECT_EQ(w.m_TargetQueueSize, 1);
    EXPECT_EQ(w.GetRequiredTech(), nullptr);
}

TEST(Weapon, FieldsFireControlAndRatings)
{
    auto tree = MakeTinyTree();
    // Ratings are held between 1 and 10, so 0.5 becomes 1 and 12 becomes 10, while 4.5 is stored
    // unrounded. The tolerance is given in degrees, and key names match in any case. The unknown
    // decoration block comes after cost 70, so if its keys leaked out the cost would end up as 5.
    auto p = ParseWeapon("NAME \"Test Gun\"\n"
                         "weaponclass laser\nweaponfamily LASER\nturretclass beam\nturretsize medium\n"
                         "rating_dam 0.5\nrating_acc 12\nrating_frate 4.5\n"
                         "hidden true\nfc_manual_target 1\nfc_controllable true\nblindfire false\n"
                         "icon_rect \"1 2 3 4\"\nsolution_tolerance 90\ncost 70\nrequires WEP_Laser\n"
                         "exclusive_species rededo\nmodel2 m2.X\nturretmodel1 t1.X\n"
                         "decoration { cost 5 }\n"
                         "beam { dam 9 }\n"
                         "}\n",
                         tree.get());
    ASSERT_TRUE(p->ok) << p->log;
    // An empty log shows that every name was recognised and that the unknown block was skipped
    // without a warning.
    EXPECT_EQ(p->log, "");
    const Weapon& w = p->weapon;
    EXPECT_EQ(w.m_DisplayName, "Test Gun");
    EXPECT_EQ(w.m_WeaponClass, 3);
    EXPECT_EQ(w.m_WeaponFamily, WEAPONFAMILY_LASER);
    EXPECT_EQ(w.m_TurretClass, TURRET_BEAM);
    EXPECT_EQ(w.m_TurretSize, TURRET_MEDIUM);
    EXPECT_FLOAT_EQ(w.m_RatingDamage, 1.0f);
    EXPECT_FLOAT_EQ(w.m_RatingAccuracy, 10.0f);
    EXPECT_FLOAT_EQ(w.m_RatingFireRate, 4.5f);
    EXPECT_EQ(w.m_FireControl, FC_HIDDEN | FC_MANUAL_TARGET);
    EXPECT_EQ(w.m_FireControl2, FC2_CONTROLLABLE | FC2_PINPOINT);
    EXPECT_TRUE(w.IsHidden());
    EXPECT_TRUE(w.HasFireConditions());
    EXPECT_EQ(w.m_IconRect[3], 4);
    EXPECT_FLOAT_EQ(w.m_SolutionTolerance, 1.5707964f);
    EXPECT_EQ(w.m_Cost, 70);
    ASSERT_NE(w.GetRequiredTech(), nullptr);
    EXPECT_EQ(w.GetRequiredTech()->GetName(), "WEP_Laser");
    EXPECT_EQ(w.m_ExclusiveSpecies, 2);
    EXPECT_EQ(w.m_PayloadKind, PAYLOAD_BEAM);
    EXPECT_FLOAT_EQ(static_cast<const BeamPayload*>(w.m_pPayload.get())->m_Damage, 9.0f);

    // Models count from the weapon's own size.
    EXPECT_EQ(w.GetModelForMount(1), nullptr);
    // The weapon is medium. Its turretmodel1 answers to mount 2 and its model2 to mount 3, so slot
    // 1 belongs to the weapon's own size and each larger mount moves one slot on. A mount below
    // that size, or one without a model, gives null.
    ASSERT_NE(w.GetModelForMount(3), nullptr);
    EXPECT_EQ(*w.GetModelForMount(3), "m2.X");
    EXPECT_EQ(w.GetModelForMount(5), nullptr);
    std::string turret = "unchanged";
    EXPECT_TRUE(w.GetTurretModel(turret, 2));
    EXPECT_EQ(turret, "t1.X");
    EXPECT_FALSE(w.GetTurretModel(turret, 3)); // empty model
    EXPECT_FALSE(w.GetTurretModel(turret, 1));
}

TEST(Weapon, UnrecognisedNamesWarnAndTakeTheirFallbacks)
{
    // None of these names is accepted, yet the parse succeeds and each problem is logged exactly
    // once. "laser" is a good class and family but not a turret class. The negative cost is only
    // warned about and stays at -5. No tree is passed, so the required tech is not found and the
    // requirement stays empty.
    auto p = ParseWeapon("weaponclass railgun\nweaponfamily plasma\nturretclass laser\nturretsize huge\n"
                         "exclusive_species Klingon\ncost -5\nrequires WEP_Nothing\nbolt { }\n}\n");
    ASSERT_TRUE(p->ok);
    const Weapon& w = p->weapon;
    EXPECT_EQ(w.m_WeaponClass, 0);
    EXPECT_EQ(w.m_WeaponFamily, 0);
    EXPECT_EQ(w.m_TurretClass, 0);
    EXPECT_EQ(w.m_TurretSize, 0);
    EXPECT_EQ(w.m_ExclusiveSpecies, -1);
    EXPECT_EQ(w.m_Cost, -5);
    EXPECT_TRUE(w.m_Requires.IsEmpty());
    for (const char* line :
         {"Weapon::ParseScript: Unrecognized weapon class \"railgun\"\n",
          "  [plasma] unrecognized WeaponFamilyID\n", "  [laser] unrecognized TurretClass\n",
          "  [huge] unrecognized TurretSize\n", "  [Klingon] unrecognized species\n",
          "Weapon::ParseScript_Weapon: Warn: savings cost < 0\n",
          "Tech 'WEP_Nothing' not found.  Ignoring in Weapons/test.weapon.\n"})
        EXPECT_EQ(Count(p->log, line), 1u) << line << "\nlog:\n" << p->log;
}

TEST(Weapon, SecondPayloadReplacesTheFirst)
{
    // The last payload block wins. The two blocks differ in kind because m_PayloadKind has to
    // change together with the object: code that picks its cast by the kind would otherwise read
    // the wrong type.
    auto p = ParseWeapon("beam { dam 3 }\nmissile { dam 7 }\n}\n");
    ASSERT_TRUE(p->ok);
    EXPECT_EQ(Count(p->log, "Weapon::ParseScript: deleting old payload\n"), 1u);
    EXPECT_EQ(p->weapon.m_PayloadKind, PAYLOAD_MISSILE);
    EXPECT_FLOAT_EQ(static_cast<const MissilePayload*>(p->weapon.m_pPayload.get())->m_Damage, 7.0f);
}

TEST(Weapon, PinpointDefaultsByClass)
{
    struct Case {
        const char* body;
        bool pinpoint;
    };
    // The class sets the default and an explicit key beats it in both directions, as the last two
    // rows show.
    const Case cases[] = {
        {"weaponclass missile\n}\n", false},
        {"weaponclass nanitemissile\n}\n", false},
        {"weaponclass dettorpedo\n}\n", false},
        {"weaponclass laser\n}\n", true},
        {"weaponclass laser\npinpoint false\n}\n", false},
        {"weaponclass missile\npinpoint true\n}\n", true},
    };
    for (const Case& c : cases) {
        auto p = ParseWeapon(c.body);
        EXPECT_EQ((p->weapon.m_FireControl2 & FC2_PINPOINT) != 0, c.pinpoint) << c.body;
    }
}

TEST(Weapon, UnfinishedBlocksAreRejected)
{
    // The text stops before the weapon's own closing brace in each body: at the start, after a
    // key, after a finished bolt, inside an unfinished bolt and inside an unknown block. The brace
    // in the third body closes only the bolt, and the last one in the fourth only the range table.
    for (const char* body :
         {"", "cost 5\n", "bolt {\n dam 4\n}\n", "bolt { rangetable { pb_range 4 }\n", "x {\n"}) {
        auto p = ParseWeapon(body);
        EXPECT_FALSE(p->ok) << body;
    }
}

TEST(Weapon, ClassTreeQueries)
{
    Weapon w;
    w.m_WeaponClass = 24; // nanitemissile
    // A class counts as derived from itself and from each class above it, here 23, 13, 2 and 0.
    // Classes off that line give false, and so does -1, which is no class.
    for (int32_t id : {24, 23, 13, 2, 0})
        EXPECT_TRUE(w.IsDerivedFrom(id)) << id;
    for (int32_t id : {1, 14, 25, 27, -1})
        EXPECT_FALSE(w.IsDerivedFrom(id)) << id;
    EXPECT_TRUE(w.IsBallistic());
    EXPECT_TRUE(w.IsGuided());

    Weapon torpedo;
    // The missile above has no payload and is still guided, so its class alone decides. For class
    // 14 the answer comes from the payload's tracking flag and changes as soon as the flag does.
    torpedo.m_WeaponClass = 14;
    torpedo.m_pPayload = PayloadCreateFromKey("torpedo");
    EXPECT_FALSE(torpedo.IsGuided());
    static_cast<TorpedoPayload*>(torpedo.m_pPayload.get())->m_Tracking = true;
    EXPECT_TRUE(torpedo.IsGuided());

    Weapon invalid;
    // An invalid class is derived from nothing, not even from 0.
    invalid.m_WeaponClass = 40;
    EXPECT_FALSE(invalid.IsDerivedFrom(0));
}

TEST(Weapon, RatingsWithUpgrades)
{
    // One row sets up a weapon, its payload's scale flag and its base ratings. The field bits is
    // the mask of upgrades held, and the last two fields are the ratings expected from it.
    struct Case {
        int32_t weaponClass;
        const char* payload;
        bool scale;
        float damage;
        float fireRate;
        uint32_t bits;
        float expectDamage;
        float expectFireRate;
    };
    // In the first row the upgrade adds 4: 9.6 + 4 = 13.6, rounded to 14 and cut to 10. In the
    // third both ratings rise by one, but with the scale flag set in the fourth the damage bonus
    // is gone. Rows five and six share bit 0x40000, and only the nuke mine gains from it. The beam
    // holds every bit and is merely rounded: 4.4 to 4 and 5.5 to 6.
    const Case cases[] = {
        {8, "bolt", true, 9.6f, 2.0f, 0x100000, 10.0f, 2.0f}, // 13.6 rounded and limited
        {8, "bolt", true, 3.0f, 2.0f, 0x80000 | 0x20000, 6.0f, 2.0f},
        {8, "bolt", false, 3.0f, 2.0f, 0x200000 | 0x10000, 4.0f, 3.0f}, // plain bullet, ballistic rate
        {8, "bolt", true, 3.0f, 2.0f, 0x200000, 3.0f, 2.0f},            // scaled: not a plain bullet
        {17, "mine", true, 4.0f, 1.0f, 0x40000 | 0x20000, 6.0f, 1.0f},  // scaled nuke mine
        {18, "mine", true, 4.0f, 1.0f, 0x40000, 4.0f, 1.0f},            // grav mine: no warhead
        {3, "beam", false, 4.4f, 5.5f, 0xFFFFFFFF, 4.0f, 6.0f},         // energy: only rounding
    };
    for (const Case& c : cases) {
        Weapon w;
        w.m_WeaponClass = c.weaponClass;
        w.m_pPayload = PayloadCreateFromKey(c.payload);
        // The scale flag is set through the concrete type, so a payload that is neither a bolt nor
        // a mine keeps its own setting.
        if (auto* bolt = dynamic_cast<BoltPayload*>(w.m_pPayload.get()))
            bolt->m_WarheadDamageScale = c.scale;
        if (auto* mine = dynamic_cast<MinePayload*>(w.m_pPayload.get()))
            mine->m_WarheadDamageScale = c.scale;
        w.m_RatingDamage = c.damage;
        w.m_RatingFireRate = c.fireRate;
        WeaponRatings r;
        w.ComputeRatings(r, c.bits);
        EXPECT_FLOAT_EQ(r.m_Damage, c.expectDamage) << c.weaponClass << " " << c.payload;
        EXPECT_FLOAT_EQ(r.m_FireRate, c.expectFireRate) << c.weaponClass << " " << c.payload;
        // No row sets an accuracy, and no bit raises it: it comes out as 1, the bottom of the
        // scale.
        EXPECT_FLOAT_EQ(r.m_Accuracy, 1.0f);
    }
}

TEST(Weapon, RechargeTimeOfBallisticWeapons)
{
    Weapon gun;
    gun.m_WeaponClass = 8;
    gun.m_RechargeTime = 4.0f;
    // The argument is the share taken off the recharge time: 4 * (1 - 0.25) = 3. Class 8 is
    // ballistic and gets it, class 3 does not.
    EXPECT_FLOAT_EQ(gun.GetRechargeTime(0.25f), 3.0f);
    Weapon laser;
    laser.m_WeaponClass = 3;
    laser.m_RechargeTime = 4.0f;
    EXPECT_FLOAT_EQ(laser.GetRechargeTime(0.25f), 4.0f);
}

TEST(Weapon, TurretFits)
{
    Weapon small;
    small.m_TurretSize = TURRET_SMALL;
    // Its class and size are left at their defaults, so it covers the smallest turret.
    Weapon tiny;
    Weapon missile;
    missile.m_TurretClass = TURRET_MISSILE;
    missile.m_TurretSize = TURRET_SMALL;
    struct Case {
        const Weapon* weapon;
        int32_t mountClass;
        int32_t mountSize;
        bool fits;
    };
    // A weapon fits mounts of its own size and somewhat larger ones, never a smaller one: small
    // goes on sizes 1 to 3 but not on 0, tiny on 0 and 1 but not on 2. The missile turret is taken
    // by mount class 0 as well as by class 1, but class 1 refuses an ordinary turret. A null
    // weapon fits nowhere.
    const Case cases[] = {
        {&small, 0, 0, false},  {&small, 0, 1, true},   {&small, 0, 2, true},    {&small, 0, 3, true},
        {&tiny, 0, 0, true},    {&tiny, 0, 1, true},    {&tiny, 0, 2, false},    {&small, 1, 1, false},
        {&missile, 0, 1, true}, {&missile, 1, 2, true}, {&missile, 5, 1, false}, {nullptr, 0, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeaponTurretFits(c.weapon, c.mountClass, c.mountSize), c.fits)
            << (c.weapon ? c.weapon->m_TurretSize : -1) << " on " << c.mountClass << "/" << c.mountSize;
}

// Gives each test an empty Weapons folder of its own to fill. m_Dir is built before SetUp runs and
// destroyed after TearDown, so the file system is shut down while the folder still exists.
class WeaponDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory("Weapons");
        FileSystem::Shutdown();
        FileSystem::Initialise({"."});
    }
    void TearDown() override { FileSystem::Shutdown(); }

    qvtest::ScopedTempDir m_Dir;
};

TEST_F(WeaponDictionaryTest, CachesSortsFindsAndLoadsOnRequest)
{
    // Three of the entries must fail to load: broken lacks the brace that closes its weapon,
    // noblock has no weapon block and missing has no file. The last line has a number but no path
    // and adds nothing. extra.weapon is on disk but deliberately not listed.
    qvtest::WriteFile("Weapons/_weapons.txt", "// index\n7 zeta.weapon\n3 Alpha.weapon\n9 broken.weapon\n"
                                              "12 noblock.weapon\n5 missing.weapon\n8");
    // The first weapon block at the top level is the one that counts. The one nested in other is
    // skipped along with it, and the unfinished one at the end is not reached.
    qvtest::WriteFile("Weapons/zeta.weapon",
                      "other { weapon { } }\nweapon\n{\n beam { }\n}\nweapon { junk\n");
    qvtest::WriteFile("Weapons/Alpha.weapon", "weapon { name A bolt { } }");
    qvtest::WriteFile("Weapons/broken.weapon", "weapon { bolt { }");
    qvtest::WriteFile("Weapons/noblock.weapon", "cost 5\n");
    qvtest::WriteFile("Weapons/extra.weapon", "weapon { missile { } }");

    WeaponDictionary dictionary(nullptr);
    {
        qvtest::CaptureFd err(2);
        dictionary.CacheWeapons();
        std::string log = err.Text();
        for (const char* path : {"broken", "noblock", "missing"})
            EXPECT_NE(log.find(std::string("WeaponDictionary::Init: failed to load: Weapons/") + path +
                               ".weapon\n"),
                      std::string::npos)
                << path;
    }
    ASSERT_EQ(dictionary.GetCount(), 2u);
    // The order is by path and not by index line: zeta is listed first but comes second.
    // m_DictionaryIndex follows this order, while m_Number keeps the number from the index file.
    const auto& weapons = dictionary.GetWeapons();
    EXPECT_EQ(weapons[0]->m_FilePath, "Weapons/Alpha.weapon");
    EXPECT_EQ(weapons[1]->m_FilePath, "Weapons/zeta.weapon");
    for (size_t i = 0; i < weapons.size(); ++i)
        EXPECT_EQ(weapons[i]->m_DictionaryIndex, static_cast<int32_t>(i));
    EXPECT_EQ(weapons[1]->m_Number, 7);
    EXPECT_EQ(weapons[1]->m_Name, "zeta");
    EXPECT_EQ(weapons[1]->m_PayloadKind, PAYLOAD_BEAM);

    // Paths match in any case and with either kind of slash.
    EXPECT_EQ(dictionary.FindWeapon("WEAPONS/ALPHA.WEAPON"), weapons[0].get());
    EXPECT_EQ(dictionary.FindWeapon("Weapons\\zeta.weapon"), weapons[1].get());
    {
        qvtest::CaptureFd err(2);
        // The file exists, but FindWeapon only searches what is already cached and does not load
        // it.
        EXPECT_EQ(dictionary.FindWeapon("Weapons/extra.weapon"), nullptr);
        EXPECT_NE(
            err.Text().find("Weapon not found: \"Weapons/extra.weapon\" - Was it added to the index file?\n"),
            std::string::npos);
    }
    EXPECT_EQ(dictionary.FindWeaponById(3), weapons[0].get());
    EXPECT_EQ(dictionary.FindWeaponById(4), nullptr);
    // This lookup takes the bare file name, also in any case; with the extension it finds nothing.
    EXPECT_EQ(WeaponList::FindByName(weapons, "ALPHA"), weapons[0].get());
    EXPECT_EQ(WeaponList::FindByName(weapons, "Alpha.weapon"), nullptr);

    // Known paths come back without loading; new ones count down from -1.
    EXPECT_EQ(dictionary.CreateRequestedWeapon("weapons/zeta.weapon")->m_Number, 7);
    EXPECT_EQ(dictionary.GetCount(), 2u);
    // The new weapon is sorted in between Alpha and zeta, so zeta's stored index has to move from
    // 1 to 2. An index kept from before such a call may point at another weapon afterwards.
    Weapon* extra = dictionary.CreateRequestedWeapon("Weapons/extra.weapon");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->m_Number, -1);
    EXPECT_EQ(extra->m_DictionaryIndex, 1);
    EXPECT_EQ(dictionary.GetWeapons()[2]->m_DictionaryIndex, 2);
    {
        qvtest::CaptureFd err(2);
        // A failed request uses up a number as well: extra took -1, this one spends -2, and the
        // next weapon gets -3.
        EXPECT_EQ(dictionary.CreateRequestedWeapon("Weapons/nothing.weapon"), nullptr);
    }
    qvtest::WriteFile("Weapons/later.weapon", "weapon { wraith { } }");
    Weapon* later = dictionary.CreateRequestedWeapon("Weapons/later.weapon");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->m_Number, -3);
    EXPECT_EQ(dictionary.FindWeaponById(-3), later);
}

TEST_F(WeaponDictionaryTest, MissingIndexLeavesTheDictionaryEmpty)
{
    WeaponDictionary dictionary(nullptr);
    qvtest::CaptureFd err(2);
    // The folder is there but has no index. That is reported in the log, and the call returns
    // without adding anything.
    dictionary.CacheWeapons();
    EXPECT_NE(err.Text().find("WeaponDictionary: Couldn't open Weapons/_weapons.txt\n"), std::string::npos);
    EXPECT_EQ(dictionary.GetCount(), 0u);
}

TEST_F(WeaponDictionaryTest, ControllabilityWarningsDoNotReject)
{
    // The weapon sets four fire control keys but leaves out fc_controllable, so each of them draws
    // its own warning. Init still returns 0 and hands the weapon back through its last argument.
    qvtest::WriteFile(
        "Weapons/wild.weapon",
        "weapon { name Wild fc_holdsfire 1 fc_manual_launch 1 fc_manual_target 1 fc_manual_toggle 1 "
        "beam { } }");
    WeaponDictionary dictionary(nullptr);
    qvtest::CaptureFd err(2);
    Weapon* out = nullptr;
    EXPECT_EQ(dictionary.Init("Weapons/wild.weapon", 4, &out), 0);
    ASSERT_NE(out, nullptr);
    std::string log = err.Text();
    for (const char* line :
         {"Wild is not controllable, so it shouldn't be able to hold fire.\n",
          "Wild is not controllable, but requires the player to launch it manually.\n",
          "Wild is not controllable, but requires the player to select a target manually.\n",
          "Wild is not controllable, but requires the player to toggle it on/off.\n"})
        EXPECT_EQ(Count(log, line), 1u) << line;
}

// Every prefix of a shipped weapon file either loads or fails cleanly.
TEST_F(WeaponDictionaryTest, TruncatedFilesFailCleanly)
{
    // Read straight from the data folder, because the fixture's file system has only the temporary
    // one mounted.
    const std::string text = qvtest::ReadFile(qvtest::DataDir() / "Weapons" / "trp_photon.weapon");
    ASSERT_FALSE(text.empty());
    WeaponDictionary dictionary(nullptr);
    qvtest::CaptureFd err(2);
    // Steps of 7 bytes cut the text inside words, numbers and blocks alike without trying every
    // length. The length stays below the full size, so the weapon is never complete and no prefix
    // may leave an entry behind.
    for (size_t length = 0; length < text.size(); length += 7) {
        qvtest::WriteFile("Weapons/cut.weapon", text.substr(0, length));
        dictionary.Init("Weapons/cut.weapon", 1);
    }
    EXPECT_EQ(dictionary.GetCount(), 0u);
}

// The shipped weapons: all load without a warning, cover every payload kind,
// and every weapon file the code or the data names is there.
class ShippedWeaponsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        // The strings have to be loaded before any weapon, since the display names are compared as
        // finished texts. A failure here is fatal, and the test body is then not run.
        ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
    }
    void TearDown() override { FileSystem::Shutdown(); }
};

TEST_F(ShippedWeaponsTest, LoadCleanlyAndCoverEveryKind)
{
    MasterTechTree tree;
    WeaponDictionary dictionary(&tree);
    qvtest::CaptureFd err(2);
    dictionary.CacheWeapons();
    EXPECT_EQ(err.Text(), "");
    // The log has been checked, so anything written from here on may reach the real stderr again.
    err.Restore();

    std::set<std::string> listed;
    std::set<int32_t> numbers;
    std::set<int32_t> kinds;
    for (const auto& weapon : dictionary.GetWeapons()) {
        listed.insert(weapon->m_Name);
        EXPECT_TRUE(numbers.insert(weapon->m_Number).second) << "number used twice: " << weapon->m_Number;
        // Numbers below zero are handed out to weapons loaded on request, so a listed weapon has
        // to stay above 0 to keep clear of them.
        EXPECT_GT(weapon->m_Number, 0);
        kinds.insert(weapon->m_PayloadKind);
        // The label resolved to an English text.
        EXPECT_TRUE(!weapon->m_DisplayName.empty() && weapon->m_DisplayName[0] != '@' &&
                    weapon->m_DisplayName != weapon->m_FilePath)
            << weapon->m_FilePath << " shows " << weapon->m_DisplayName;
        // Only a hidden weapon may do without a required tech.
        EXPECT_TRUE(weapon->IsHidden() || !weapon->m_Requires.IsEmpty()) << weapon->m_FilePath;
    }
    for (int32_t kind = 0; kind < PAYLOAD_NONE; ++kind)
        EXPECT_TRUE(kinds.count(kind)) << "no weapon delivers a " << PayloadKindName(kind);
    // Every weapon file in the folder is in the index.
    for (const auto& file : std::filesystem::directory_iterator(qvtest::DataDir() / "Weapons")) {
        // The opposite direction to loading: that showed that each index entry has its file, this
        // shows that each file has its entry. The names are compared with their case.
        if (file.path().extension() == ".weapon") {
            EXPECT_TRUE(listed.count(file.path().stem().string())) << file.path() << " is not in the index";
        }
    }
}

// Scans text for weapon paths ("Weapons/name.weapon") and bare weapon names in
// the form the game looks them up.
void CollectWeaponPaths(const std::string& text, std::set<std::string>& out)
{
    // Matches any case and one or more slashes of either kind, so a doubled backslash in a string
    // literal is found too. Group 1 is the name alone: weapons//las_pd.weapon gives las_pd.
    static const std::regex kPath(R"(Weapons[/\\]+([A-Za-z0-9_]+)\.weapon)", std::regex::icase);
    for (std::sregex_iterator it(text.begin(), text.end(), kPath), end; it != end; ++it)
        out.insert((*it)[1].str());
}

TEST_F(ShippedWeaponsTest, EveryNamedWeaponExists)
{
    MasterTechTree tree;
    WeaponDictionary dictionary(&tree);
    {
        // The load is judged by the test above; here the capture only keeps its output out of the
        // way.
        qvtest::CaptureFd err(2);
        dictionary.CacheWeapons();
    }
    // Weapons the game's systems look up by path or by name.
    std::set<std::string> named = {"bal_drv_mass", "las_pd",     "las_red",    "mis_planet",
                                   "phs_pd",       "trp_plasma", "can_plasma", "brd_shuttle"};
    // ... and every path written in the sources or in the data outside the weapons folder.
    const std::filesystem::path root(QV_SOURCE_DIR);
    for (const char* folder : {"engine", "game", "data"}) {
        // The directory iterator throws on a folder that does not exist, so one that is absent is
        // passed over.
        if (!std::filesystem::exists(root / folder))
            continue;
        for (const auto& file : std::filesystem::recursive_directory_iterator(root / folder)) {
            // The weapon files themselves are left out, because the question is what others refer
            // to.
            if (!file.is_regular_file() || file.path().parent_path().filename() == "Weapons")
                continue;
            const std::string ext = file.path().extension().string();
            // These files are not searched for paths. The comparison respects case, so only
            // lower-case extensions are skipped.
            if (ext == ".gob" || ext == ".dds" || ext == ".wav" || ext == ".ogg" || ext == ".png")
                continue;
            CollectWeaponPaths(qvtest::ReadFile(file.path()), named);
        }
    }
    // Techs that stand for a weapon name its file.
    for (const auto& tech : tree.GetTechsInFileOrder())
        if (tech->m_bHasWeapon)
            named.insert(PathGetBaseName(tech->m_WeaponFileName));

    // The set holds each name once, so a weapon that is not there is reported once however many
    // files name it.
    for (const std::string& name : named)
        EXPECT_NE(WeaponList::FindByName(dictionary.GetWeapons(), name.c_str()), nullptr)
            << "no weapon " << name << " in data/Weapons/_weapons.txt";
}

} // namespace

namespace {

TEST(WarheadTech, DisplayNameComesFromTheTechTree)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
    MasterTechTree tree;
    for (int32_t value = 0; value < WARHEAD_TECH_COUNT; ++value) {
        // The tech is looked up by hand as well, so the function is compared with the tree's own
        // entry and not with a fixed text.
        const Tech* tech = tree.FindTech(WarheadTechName(value));
        ASSERT_NE(tech, nullptr) << WarheadTechName(value);
        EXPECT_EQ(WarheadTechDisplayName(value, &tree), tech->GetDisplayName());
        EXPECT_FALSE(WarheadTechDisplayName(value, &tree).empty());
    }
    // A value outside the range on either side, no tree at all, and a tree without the tech all
    // give an empty string.
    EXPECT_EQ(WarheadTechDisplayName(5, &tree), "");
    EXPECT_EQ(WarheadTechDisplayName(-1, &tree), "");
    EXPECT_EQ(WarheadTechDisplayName(0, nullptr), "");
    auto tiny = MakeTinyTree();
    EXPECT_EQ(WarheadTechDisplayName(0, tiny.get()), "");
    FileSystem::Shutdown();
}

} // namespace
