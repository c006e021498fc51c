/*
 * Checks the conversions between enumeration names and their integer values, the rules derived
 * from those values, and the tables of weapon and ship classes. Rows of inputs and expected
 * results go through function pointers where several parsers or name functions share a signature.
 * Parsers that log run under a capture of stderr, so their text is compared along with their
 * result. Values just outside a range are tried beside valid ones, since they yield an empty name,
 * a marker text or a default entry.
 */
#include "game/defs/GameEnums.h"
#include "game/defs/ShipClass.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using LoggedParser = bool (*)(const char*, int32_t&);

// One row of the logged parser test. The value is checked on failure too, and a null warning means
// that stderr must stay empty.
struct LoggedCase {
    LoggedParser parser;
    const char* text;
    bool ok;
    int32_t value;
    const char* warning; // expected stderr fragment when the parse fails
};

TEST(GameEnums, LoggedParsersMatchWithoutCaseAndFallBackToFirstValue)
{
    const LoggedCase cases[] = {
        {SectionTypeFromNameLogged, "COMMAND", true, 1, nullptr},
        {SectionTypeFromNameLogged, "Commands", false, 0, "  [Commands] unrecognized section\n"},
        {ShipClassFromNameLogged, "dreadNOUGHT", true, 2, nullptr},
        {ShipClassFromNameLogged, "Frigate", false, 0, "  [Frigate] unrecognized ship class\n"},
        {TurretClassFromNameLogged, "NodeCannon", true, 17, nullptr},
        {TurretClassFromNameLogged, "laser", false, 0, "  [laser] unrecognized TurretClass\n"},
        {TurretSizeFromNameLogged, "tiny", true, 0, nullptr},
        {TurretSizeFromNameLogged, "LARGE", true, 3, nullptr},
        {TurretSizeFromNameLogged, "huge", false, 0, "  [huge] unrecognized TurretSize\n"},
        {PlayerRoleFromNameLogged, "Observer", true, 2, nullptr},
        {PlayerRoleFromNameLogged, "spectator", false, 0, "  [spectator] unrecognized player role\n"},
    };
    for (const LoggedCase& c : cases) {
        // Starts at a number no row expects, so a failing parser has to write 0 itself to pass.
        int32_t value = 99;
        // A new capture for each row keeps one parser's warning from being counted for the next.
        qvtest::CaptureFd err(2);
        EXPECT_EQ(c.parser(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        std::string text = err.Text();
        if (c.warning)
            EXPECT_NE(text.find(c.warning), std::string::npos) << text;
        else
            EXPECT_EQ(text, "") << c.text;
    }
}

TEST(GameEnums, PlainParsersLeaveOutputAloneOnFailure)
{
    // Any write by a failing parser would replace this 7. "Commands" differs from a valid name by
    // one letter, so matching must cover the whole name.
    int32_t value = 7;
    EXPECT_FALSE(SectionTypeFromName("Commands", value));
    EXPECT_FALSE(TurretSizeFromName("huge", value));
    EXPECT_FALSE(ShipClassFromName(nullptr, value));
    EXPECT_EQ(value, 7);

    qvtest::CaptureFd err(2);
    // This parser mixes the two behaviours: it logs like the parsers above but leaves the output
    // untouched on failure.
    EXPECT_FALSE(WeaponFamilyFromName("plasma", value));
    EXPECT_EQ(value, 7);
    EXPECT_NE(err.Text().find("  [plasma] unrecognized WeaponFamilyID\n"), std::string::npos);
    EXPECT_TRUE(WeaponFamilyFromName("Gauss", value));
    EXPECT_EQ(value, 8);
}

TEST(GameEnums, NamesOfEveryValueRoundTripAndOutsideValuesAreEmpty)
{
    struct Vocabulary {
        const char* (*name)(int32_t);
        bool (*parse)(const char*, int32_t&);
        int32_t count;
    };
    const Vocabulary vocabularies[] = {
        {SectionTypeName, SectionTypeFromName, SECTION_TYPE_COUNT},
        {ShipClassName, ShipClassFromName, SHIPCLASS_COUNT},
        {TurretClassName, TurretClassFromName, TURRET_CLASS_COUNT},
        {TurretSizeName, TurretSizeFromName, TURRET_SIZE_COUNT},
        {PlayerRoleName, PlayerRoleFromName, PLAYERROLE_COUNT},
    };
    for (const Vocabulary& v : vocabularies) {
        for (int32_t i = 0; i < v.count; ++i) {
            // Lies outside the valid values, so a parser that reports success without writing is
            // caught.
            int32_t parsed = -1;
            ASSERT_TRUE(v.parse(v.name(i), parsed)) << v.name(i);
            EXPECT_EQ(parsed, i);
        }
        // The count is the first value past the end; together with -1 it tests both edges of the
        // name lookup.
        EXPECT_STREQ(v.name(v.count), "");
        EXPECT_STREQ(v.name(-1), "");
    }
    EXPECT_STREQ(WeaponFamilyName(9), "torpedo");
    EXPECT_STREQ(WeaponFamilyName(10), "");
    EXPECT_STREQ(WarheadTechName(4), "WEP_AmWhd");
    EXPECT_STREQ(WarheadTechName(5), "");
    EXPECT_STREQ(PayloadKindName(10), "nodecannon");
    EXPECT_STREQ(PayloadKindName(PAYLOAD_NONE), "");
    EXPECT_STREQ(ShipClassAbbrev(1), "CR");
}

TEST(GameEnums, Stardrives)
{
    EXPECT_STREQ(DriveTypeName(0), "stl");
    EXPECT_STREQ(DriveTypeName(5), "farcast");
    EXPECT_STREQ(DriveTypeName(6), "");
    EXPECT_EQ(DriveTypeFromName("Stutter"), 2);
    // Parsing knows a drive that naming does not: "gate" gives 6, while the name of 6 is empty. A
    // round trip through the name therefore fails for this value.
    EXPECT_EQ(DriveTypeFromName("gate"), 6);
    // Drives 1 to 3 have their own table index; the others share index 0.
    const int32_t tableIndex[] = {0, 1, 2, 3, 0, 0, 0};
    for (int32_t d = 0; d <= 6; ++d) {
        EXPECT_EQ(DriveTableIndex(d), tableIndex[d]) << d;
        EXPECT_EQ(DriveTypeIsNode(d), d == 3) << d;
        EXPECT_EQ(DriveTypeIsTeleport(d), d == 4 || d == 5) << d;
    }
}

TEST(GameEnums, TurretClassGroupsAndSizeMultiplier)
{
    // Runs from -1 up to and including the count, so a value outside the enumeration must belong
    // to neither group.
    for (int32_t c = -1; c <= TURRET_CLASS_COUNT; ++c) {
        bool launcher = c == 7 || c == 8 || c == 9 || c == 12 || c == 15 || c == 16 || c == 17;
        EXPECT_EQ(IsLauncherTurretClass(c), launcher) << c;
        EXPECT_EQ(IsBoardingCraftClass(c), c == 9 || c == 12 || c == 15) << c;
    }
    struct Case {
        int32_t a, b;
        int expected;
    };
    // The rows fit one pattern: 0 when a is below b, 1 when b is 0, otherwise a - b + 1. For
    // example {3, 1} gives 3 and {3, 2} gives 2.
    const Case cases[] = {{2, 0, 1}, {2, 2, 1}, {2, 1, 2}, {3, 1, 3},
                          {1, 2, 0}, {3, 0, 1}, {3, 2, 2}, {0, 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TurretSizeMultiplier(c.a, c.b), c.expected) << c.a << "," << c.b;
}

TEST(GameEnums, WeaponClassTreeIsConsistent)
{
    for (int i = 0; i < kWeaponClassCount; ++i) {
        const WeaponClassEntry& entry = kWeaponClassTree[i];
        // Ids must equal positions, because the walk below uses a parent id directly as an index.
        EXPECT_EQ(entry.m_Id, i);
        ASSERT_GE(entry.m_Parent, 0);
        ASSERT_LT(entry.m_Parent, kWeaponClassCount);
        // Every walk up the tree reaches the single root.
        int id = i;
        // The root is its own parent, which ends the walk. The step limit ends it too if the
        // parents form a loop.
        for (int steps = 0; steps < kWeaponClassCount && kWeaponClassTree[id].m_Parent != id; ++steps)
            id = kWeaponClassTree[id].m_Parent;
        EXPECT_EQ(id, 0) << entry.m_Name;
        const WeaponClassEntry* found = nullptr;
        ASSERT_TRUE(WeaponClassFromName(entry.m_Name, found));
        // Comparing addresses shows that the lookup returns the table's own entry; two entries
        // with equal names could not both pass.
        EXPECT_EQ(found, &entry);
    }
    const WeaponClassEntry* found = nullptr;
    EXPECT_TRUE(WeaponClassFromName("NaniteMissile", found));
    EXPECT_EQ(found->m_Parent, 23);
    EXPECT_FALSE(WeaponClassFromName("railgun", found));
    EXPECT_STREQ(WeaponClassDisplayName(26), "nodecannon");
    EXPECT_STREQ(WeaponClassDisplayName(27), "(invalid)");
    EXPECT_STREQ(WeaponClassDisplayName(-1), "(invalid)");
}

TEST(ShipClass, EdictFillsThreeClassesAndOtherValuesGetTheDefault)
{
    ASSERT_TRUE(ShipClassEdict::Init());
    const ShipClass& cruiser = ShipClass::Get(1);
    EXPECT_EQ(cruiser.m_RequiredTech, "IND_CruisCon");
    EXPECT_EQ(cruiser.m_Index, 1);
    EXPECT_EQ(cruiser.m_RipDriveTraffic, 3);
    EXPECT_EQ(cruiser.m_GateTraffic, 6);
    EXPECT_FLOAT_EQ(cruiser.m_ApproximateLength, 90.0f);
    EXPECT_EQ(cruiser.m_DEEquivalent, 3);
    EXPECT_EQ(ShipClass::Get(2).m_RequiredTech, "IND_DreadCon");
    EXPECT_EQ(ShipClass::GetGateTraffic(2), 12);
    EXPECT_EQ(ShipClass::Get(0).m_RequiredTech, "");
    // Class 0 also has an empty required tech, so its index is what tells it from the default,
    // whose index is -1.
    EXPECT_EQ(ShipClass::Get(0).m_Index, 0);

    for (int32_t other : {3, -1}) {
        const ShipClass& fallback = ShipClass::Get(other);
        EXPECT_EQ(fallback.m_Index, -1);
        EXPECT_EQ(fallback.m_GateTraffic, 1);
        EXPECT_FLOAT_EQ(fallback.m_ApproximateLength, 30.0f);
        EXPECT_EQ(fallback.m_RequiredTech, "");
    }
    // Unknown values share a single default object, not merely equal contents.
    EXPECT_EQ(&ShipClass::Get(3), &ShipClass::Get(-5));
}

} // namespace
