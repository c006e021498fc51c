/*
 * Checks the records kept of combats: the status of each player, the descriptor of a whole combat,
 * the damage totals by design and weapon, and the helpers that work on lists of combats by id.
 * Filled records are saved through the different streams and compared with what loads back. The
 * saved text is also edited line by line to imitate older, partial or impossible data before it is
 * loaded. The accumulator test takes its weapons from the shipped definitions, since it registers
 * them by number and finds them exported by name.
 */
#include "game/strategy/model/CombatRecords.h"
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "ShippedDefinitions.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/model/CombatStatsAccumulator.h"
#include "game/strategy/model/ShipDesign.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using modeltest::kAllStreams;
using modeltest::LoadText;
using modeltest::SaveText;
using modeltest::StreamName;
using modeltest::TestPlayer;

// Replaces the first line that begins with prefix by replacement.
std::string ReplaceLine(const std::string& text, const std::string& prefix, const std::string& replacement)
{
    // The newline in front ties the prefix to the start of a line, so "cls 0" cannot match inside
    // another key. It also means that the very first line of the text is never found.
    const size_t start = text.find("\n" + prefix);
    EXPECT_NE(start, std::string::npos) << prefix;
    if (start == std::string::npos)
        return text;
    const size_t end = text.find('\n', start + 1);
    // The newlines on both sides of the old line stay, so the replacement is given without one at
    // its end. It may hold several lines, or none of the old key.
    return text.substr(0, start + 1) + replacement + text.substr(end);
}

// The numbers differ by class, so a swapped slot shows up. Several exceed the signed range of
// their width, such as 200 in a uint8_t and 40000 or 65000 in a uint16_t, so a load that treated
// them as signed would show as well.
CombatPlayerStatus MakeStatus()
{
    CombatPlayerStatus status;
    status.m_PlayerId = 0x51;
    status.m_bComputer = true;
    status.m_AllyMask = 0x5;
    status.m_Status = CombatPlayerStatus::STATUS_DEFEAT;
    status.m_MaxEngine = 3;
    status.m_MaxClass = 2;
    status.m_MaxMissile = 4;
    for (int32_t c = 0; c < 3; ++c) {
        status.m_Ships[c] = static_cast<uint16_t>(300 + c);
        status.m_Platforms[c] = static_cast<uint8_t>(200 + c);
        status.m_ShipsFielded[c] = static_cast<uint16_t>(40000 + c);
        status.m_ShipsLost[c] = static_cast<uint16_t>(7 + c);
        status.m_PlatformsLost[c] = static_cast<uint8_t>(1 + c);
        status.m_SectionLosses[c] = static_cast<uint16_t>(11 + c);
    }
    status.m_DamagedShips = 65000;
    CombatDesignStats design;
    design.m_Name = "Lancer Mk 2";
    design.m_DesignId = 0x71;
    design.m_ShipClass = 1;
    design.m_Abilities = 0x40002;
    design.m_Ships = 4;
    design.m_Fielded = 3;
    design.m_Lost = 1;
    design.m_DamageTaken = 120;
    design.m_ShipDamage = 340;
    design.m_PopulationDamage = 5;
    design.m_InfrastructureDamage = 0.25f;
    design.m_ClimateDamage = -0.5f;
    status.m_Designs.push_back(design);
    return status;
}

void ExpectSameStatus(const CombatPlayerStatus& a, const CombatPlayerStatus& b)
{
    EXPECT_EQ(a.m_PlayerId, b.m_PlayerId);
    EXPECT_EQ(a.m_bComputer, b.m_bComputer);
    EXPECT_EQ(a.m_AllyMask, b.m_AllyMask);
    EXPECT_EQ(a.m_Status, b.m_Status);
    EXPECT_EQ(a.m_MaxEngine, b.m_MaxEngine);
    EXPECT_EQ(a.m_MaxClass, b.m_MaxClass);
    EXPECT_EQ(a.m_MaxMissile, b.m_MaxMissile);
    for (int32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(a.m_Ships[c], b.m_Ships[c]) << c;
        EXPECT_EQ(a.m_Platforms[c], b.m_Platforms[c]) << c;
        EXPECT_EQ(a.m_ShipsFielded[c], b.m_ShipsFielded[c]) << c;
        EXPECT_EQ(a.m_ShipsLost[c], b.m_ShipsLost[c]) << c;
        EXPECT_EQ(a.m_PlatformsLost[c], b.m_PlatformsLost[c]) << c;
        EXPECT_EQ(a.m_SectionLosses[c], b.m_SectionLosses[c]) << c;
    }
    EXPECT_EQ(a.m_DamagedShips, b.m_DamagedShips);
    // The sizes have to agree before the loop indexes both lists. This ASSERT leaves just the
    // helper, and the calling test goes on.
    ASSERT_EQ(a.m_Designs.size(), b.m_Designs.size());
    for (size_t i = 0; i < a.m_Designs.size(); ++i) {
        const CombatDesignStats& x = a.m_Designs[i];
        const CombatDesignStats& y = b.m_Designs[i];
        EXPECT_EQ(x.m_Name, y.m_Name);
        EXPECT_EQ(x.m_DesignId, y.m_DesignId);
        EXPECT_EQ(x.m_ShipClass, y.m_ShipClass);
        EXPECT_EQ(x.m_Abilities, y.m_Abilities);
        EXPECT_EQ(x.m_Ships, y.m_Ships);
        EXPECT_EQ(x.m_Fielded, y.m_Fielded);
        EXPECT_EQ(x.m_Lost, y.m_Lost);
        EXPECT_EQ(x.m_DamageTaken, y.m_DamageTaken);
        EXPECT_EQ(x.m_ShipDamage, y.m_ShipDamage);
        EXPECT_EQ(x.m_PopulationDamage, y.m_PopulationDamage);
        EXPECT_EQ(x.m_InfrastructureDamage, y.m_InfrastructureDamage);
        EXPECT_EQ(x.m_ClimateDamage, y.m_ClimateDamage);
    }
}

TEST(CombatPlayerStatus, TheOlderStatKeyCountsOnlyWithoutTheCurrentOne)
{
    qvtest::ScopedTempDir dir;
    CombatPlayerStatus saved = MakeStatus();
    saved.m_Status = CombatPlayerStatus::STATUS_VICTORY;
    const std::string text = SaveText(saved);

    // "stat" numbers the outcomes the other way round: 0 victory, 1 defeat, 2 engaged.
    const struct {
        const char* line;
        int8_t expected;
    } cases[] = {{"stat 0", 2}, {"stat 1", 0}, {"stat 2", 1}, {"stat 7", 1}, {"stat 256", 2}};
    // The outcome is mirrored into the current numbering: 0 becomes 2, 1 becomes 0 and 2 becomes
    // 1. An unknown 7 counts as 1, engaged. 256 gives the same result as 0, which is what its low
    // byte holds.
    for (const auto& c : cases) {
        CombatPlayerStatus loaded;
        LoadText(loaded, ReplaceLine(text, "status ", c.line));
        EXPECT_EQ(loaded.m_Status, c.expected) << c.line;
        EXPECT_EQ(loaded.m_MaxEngine, saved.m_MaxEngine) << c.line;
    }

    CombatPlayerStatus both;
    // With both keys in the text, "stat 1" alone would mean defeat, but the current key wins and
    // gives victory.
    LoadText(both, ReplaceLine(text, "status ", "stat 1\nstatus 2"));
    EXPECT_EQ(both.m_Status, CombatPlayerStatus::STATUS_VICTORY);
}

TEST(CombatPlayerStatus, RoundTripsThroughEveryStream)
{
    for (modeltest::StreamKind kind : kAllStreams) {
        SCOPED_TRACE(StreamName(kind));
        qvtest::ScopedTempDir dir;
        CombatPlayerStatus saved = MakeStatus();
        CombatPlayerStatus loaded;
        modeltest::RoundTrip(kind, saved, loaded);
        ExpectSameStatus(saved, loaded);
    }
}

TEST(CombatPlayerStatus, EntriesAreKeptByTheirClassAndSlot)
{
    qvtest::ScopedTempDir dir;
    CombatPlayerStatus saved = MakeStatus();
    const std::string text = SaveText(saved);
    // Two class entries (0 and 1) and two section entries (2 and 0).
    std::string edited = ReplaceLine(text, "ncls ", "ncls 2");
    // The pattern starts with a newline so that it does not stop at the edited header "ncls 2".
    // Adding 1 moves to the start of the line, and turns a failed search (npos) into 0, which the
    // next check catches.
    const size_t thirdClass = edited.find("\ncls 2\n") + 1;
    ASSERT_NE(thirdClass, 0u);
    // Removes the whole entry of class 2, up to the section count, so that the text matches its
    // new count of two.
    edited.erase(thirdClass, edited.find("nsec ") - thirdClass);
    const size_t sections = edited.find("nsec ");
    // Slot 2 is written before slot 0, so a loader that filled the slots in the order of the
    // entries would put 91 and 90 in the wrong places.
    const std::string sectionText = "nsec 2\nssec 2\nnshp 91\nssec 0\nnshp 90\n";
    edited.replace(sections, edited.find("ndam ") - sections, sectionText);

    CombatPlayerStatus loaded;
    for (int32_t c = 0; c < 3; ++c) {
        // These values stand for old contents. Slots without an entry in the text must keep 1000:
        // class 2 of the ships and section 1 of the losses.
        loaded.m_Ships[c] = 1000;
        loaded.m_SectionLosses[c] = 1000;
    }
    LoadText(loaded, edited);
    EXPECT_EQ(loaded.m_Ships[0], 300);
    EXPECT_EQ(loaded.m_Ships[1], 301);
    EXPECT_EQ(loaded.m_Ships[2], 1000);
    EXPECT_EQ(loaded.m_SectionLosses[0], 90);
    EXPECT_EQ(loaded.m_SectionLosses[1], 1000);
    EXPECT_EQ(loaded.m_SectionLosses[2], 91);
    // The fields after the shortened lists still have to be read from their right places.
    EXPECT_EQ(loaded.m_DamagedShips, 65000);
    ASSERT_EQ(loaded.m_Designs.size(), 1u);
}

TEST(CombatPlayerStatus, EntriesOutsideTheClassesAreDroppedAndMissingCountsStoreZero)
{
    qvtest::ScopedTempDir dir;
    CombatPlayerStatus saved = MakeStatus();
    std::string text = SaveText(saved);
    // The class-0 entry names class 5; the class-1 entry lacks its counts but "nshp".
    text = ReplaceLine(text, "cls 0", "cls 5");
    const size_t second = text.find("\ncls 1\n");
    ASSERT_NE(second, std::string::npos);
    // Cuts from the first count after "nshp" to the start of the class 2 entry, so class 1 keeps
    // its ship count and loses the others.
    const size_t counts = text.find("nsat ", second);
    text.erase(counts, text.find("\ncls 2\n") + 1 - counts);

    CombatPlayerStatus loaded;
    // The two marks tell the cases apart. No valid entry names class 0, so its 77 stays. Class 1
    // has an entry without the fielded count, so its 77 is overwritten with 0.
    loaded.m_Ships[0] = 77;
    loaded.m_ShipsFielded[1] = 77;
    LoadText(loaded, text);
    EXPECT_EQ(loaded.m_Ships[0], 77);
    EXPECT_EQ(loaded.m_Ships[1], 301);
    EXPECT_EQ(loaded.m_ShipsFielded[1], 0);
    EXPECT_EQ(loaded.m_ShipsLost[1], 0);
    // A dropped entry and an incomplete one do not disturb the entry that follows them.
    EXPECT_EQ(loaded.m_Ships[2], 302);
}

TEST(CombatPlayerStatus, AnAbsurdEntryCountFailsTheStream)
{
    qvtest::ScopedTempDir dir;
    CombatPlayerStatus saved = MakeStatus();
    const std::string text = ReplaceLine(SaveText(saved), "ncls ", "ncls 100000");
    modeltest::LogCapture capture(0);
    // The stream is opened here, not through LoadText, because its failure state is checked after
    // the load.
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    CombatPlayerStatus loaded;
    loaded.Load(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_NE(capture.Err().find("CombatPlayerStatus::Load: ncls count 100000 is out of range."),
              std::string::npos);
}

TEST(CombatPlayerStatus, DesignsAreFoundAndAddedByTheirId)
{
    ShipDesign design;
    design.m_id = 0x91;
    design.m_Blueprint.m_Name = "Warden";
    design.m_ShipClass = 2;
    design.m_AbilityFlags = 0x400;
    CombatPlayerStatus status;
    EXPECT_EQ(status.FindDesign(&design), nullptr);
    // A null design adds nothing and returns null, just as FindDesign does for null below.
    EXPECT_EQ(status.AddDesign(nullptr), nullptr);
    CombatDesignStats* added = status.AddDesign(&design);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_Name, "Warden");
    EXPECT_EQ(added->m_DesignId, 0x91);
    EXPECT_EQ(added->m_ShipClass, 2);
    EXPECT_EQ(added->m_Abilities, 0x400);
    // The name, id, class and abilities are copied from the design, while the counts start at
    // zero.
    EXPECT_EQ(added->m_Ships, 0);
    // The result points at the stored entry itself, so a caller can add to its counts in place.
    EXPECT_EQ(status.FindDesign(&design), &status.m_Designs.front());
    EXPECT_EQ(status.FindDesign(nullptr), nullptr);
}

TEST(CombatDescriptor, RoundTripsThroughEveryStreamWithItsDefaults)
{
    CombatDescriptor blank;
    EXPECT_TRUE(blank.m_bColonyDestroyed);
    for (modeltest::StreamKind kind : kAllStreams) {
        SCOPED_TRACE(StreamName(kind));
        qvtest::ScopedTempDir dir;
        CombatDescriptor saved;
        saved.m_CombatId = 41;
        saved.m_Turn = 12;
        // The fractions in this record are exact in binary, so they can be compared with EXPECT_EQ
        // after the trip.
        saved.m_Position = Vec3(1.5f, -2.0f, 3.25f);
        saved.m_SystemId = 0x33;
        saved.m_bAutomatic = true;
        saved.m_Duration = 95.5f;
        saved.m_ColonyOwner = 0x51;
        // The default is true, so false proves that the field was really read and not just left
        // alone.
        saved.m_bColonyDestroyed = false;
        saved.m_cdstt = 0.75f;
        saved.m_PopulationChange = -1200;
        saved.m_cpt = 3;
        saved.m_ClimateChange = -0.125f;
        saved.m_InfrastructureRise = 0.5f;
        saved.m_Players = {MakeStatus(), MakeStatus()};
        saved.m_Players[1].m_PlayerId = 0x61;
        CombatWeaponStats weapon;
        weapon.m_Weapon = "Plasma Lance";
        weapon.m_ShipDamage = 900;
        weapon.m_PopulationDamage = 12;
        weapon.m_InfrastructureDamage = 0.5f;
        weapon.m_ClimateDamage = 0.25f;
        saved.m_Weapons = {weapon};

        CombatDescriptor loaded;
        modeltest::RoundTrip(kind, saved, loaded);
        EXPECT_EQ(loaded.m_CombatId, 41);
        EXPECT_EQ(loaded.m_Turn, 12);
        EXPECT_EQ(loaded.m_Position.x, 1.5f);
        EXPECT_EQ(loaded.m_Position.y, -2.0f);
        EXPECT_EQ(loaded.m_Position.z, 3.25f);
        EXPECT_EQ(loaded.m_SystemId, 0x33);
        EXPECT_TRUE(loaded.m_bAutomatic);
        EXPECT_EQ(loaded.m_Duration, 95.5f);
        EXPECT_EQ(loaded.m_ColonyOwner, 0x51);
        EXPECT_FALSE(loaded.m_bColonyDestroyed);
        EXPECT_EQ(loaded.m_cdstt, 0.75f);
        EXPECT_EQ(loaded.m_PopulationChange, -1200);
        EXPECT_EQ(loaded.m_cpt, 3);
        EXPECT_EQ(loaded.m_ClimateChange, -0.125f);
        EXPECT_EQ(loaded.m_InfrastructureRise, 0.5f);
        ASSERT_EQ(loaded.m_Players.size(), 2u);
        ExpectSameStatus(loaded.m_Players[0], saved.m_Players[0]);
        ExpectSameStatus(loaded.m_Players[1], saved.m_Players[1]);
        ASSERT_EQ(loaded.m_Weapons.size(), 1u);
        EXPECT_EQ(loaded.m_Weapons[0].m_Weapon, "Plasma Lance");
        EXPECT_EQ(loaded.m_Weapons[0].m_ShipDamage, 900);
        EXPECT_EQ(loaded.m_Weapons[0].m_PopulationDamage, 12);
        EXPECT_EQ(loaded.m_Weapons[0].m_InfrastructureDamage, 0.5f);
        EXPECT_EQ(loaded.m_Weapons[0].m_ClimateDamage, 0.25f);
    }
}

TEST(CombatDescriptor, EveryCutOfTheWireFormFails)
{
    CombatDescriptor saved;
    saved.m_CombatId = 5;
    saved.m_Players = {MakeStatus()};
    saved.m_Weapons.resize(2);
    BitStream out;
    saved.Save(out);
    const uint8_t* bytes = out.GetData();
    modeltest::LogCapture capture(0);
    // Tries each length from 0 bytes to one short of the whole form. The missing tail must mark
    // the stream failed wherever the cut falls, be it inside a number, a name or a list.
    for (size_t size = 0; size < static_cast<size_t>(out.GetSize()); ++size) {
        BitStream in(static_cast<const void*>(bytes), static_cast<int32_t>(size));
        CombatDescriptor loaded;
        loaded.Load(in);
        EXPECT_TRUE(in.HasFailed()) << size;
    }
}

TEST(CombatDescriptor, EnemiesAreTheOtherPlayersOutsideTheAllyMask)
{
    TestPlayer own(nullptr, 0), ally(nullptr, 1), enemy(nullptr, 2), stranger(nullptr, 3);
    NetworkIDMap ids; // cleared before the players go
    ids.Init(2, 1, 1);
    TestPlayer* players[] = {&own, &ally, &enemy, &stranger};
    uint32_t id = 0x11;
    for (TestPlayer* player : players) {
        ids.Insert(player, id);
        id += 0x10;
    }

    CombatDescriptor combat;
    std::vector<StrategyPlayer*> enemies;
    // A player without a status in the combat has no enemies, because there is no ally mask to
    // judge by.
    combat.GetEnemyPlayers(&own, ids, enemies);
    EXPECT_TRUE(enemies.empty());

    // The statuses are added in another order than the players' indexes, with the own player
    // second. The enemies come out in the order of the statuses.
    for (TestPlayer* player : {&enemy, &own, &ally, &stranger}) {
        CombatPlayerStatus status;
        status.m_PlayerId = static_cast<int32_t>(player->GetID());
        combat.m_Players.push_back(status);
    }
    // This id is not in the map. Its status is passed over and adds no null to the enemies.
    CombatPlayerStatus unknown;
    unknown.m_PlayerId = 0x7ff1;
    combat.m_Players.push_back(unknown);
    // The player's own bit and its ally's.
    combat.m_Players[1].m_AllyMask = 0x3;

    EXPECT_EQ(combat.FindPlayerStatus(&own), &combat.m_Players[1]);
    EXPECT_EQ(combat.FindPlayerStatus(nullptr), nullptr);
    // The mask 0x3 covers indexes 0 and 1, the player and its ally. That leaves indexes 2 and 3.
    combat.GetEnemyPlayers(&own, ids, enemies);
    EXPECT_EQ(enemies, (std::vector<StrategyPlayer*>{&enemy, &stranger}));
}

CombatDamageStats MakeDamageStats()
{
    CombatDamageStats stats;
    // Negative damage and, among the weapons, an empty name are valid contents and have to survive
    // the streams.
    stats.m_Designs = {{0x11, 10, 20, 30, 0.5f, 0.25f}, {0x21, -4, 0, 7, 1.0f, -2.5f}};
    stats.m_Weapons = {
        {"Laser", 5, 0, 0.0f, 0.0f}, {"Siege Mass", 0, 900, 0.75f, 0.5f}, {"", 1, 2, 3.0f, 4.0f}};
    return stats;
}

TEST(CombatDamageStats, TwoDesignsAndThreeWeaponsRoundTripThroughEveryStream)
{
    for (modeltest::StreamKind kind : kAllStreams) {
        SCOPED_TRACE(StreamName(kind));
        qvtest::ScopedTempDir dir;
        CombatDamageStats saved = MakeDamageStats();
        CombatDamageStats loaded;
        // The load must shrink the list to the two saved designs and not append to the five
        // already there.
        loaded.m_Designs.resize(5);
        modeltest::RoundTrip(kind, saved, loaded);
        ASSERT_EQ(loaded.m_Designs.size(), 2u);
        ASSERT_EQ(loaded.m_Weapons.size(), 3u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(loaded.m_Designs[i].m_DesignId, saved.m_Designs[i].m_DesignId);
            EXPECT_EQ(loaded.m_Designs[i].m_DamageTaken, saved.m_Designs[i].m_DamageTaken);
            EXPECT_EQ(loaded.m_Designs[i].m_ShipDamage, saved.m_Designs[i].m_ShipDamage);
            EXPECT_EQ(loaded.m_Designs[i].m_PopulationDamage, saved.m_Designs[i].m_PopulationDamage);
            EXPECT_EQ(loaded.m_Designs[i].m_InfrastructureDamage, saved.m_Designs[i].m_InfrastructureDamage);
            EXPECT_EQ(loaded.m_Designs[i].m_ClimateDamage, saved.m_Designs[i].m_ClimateDamage);
        }
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(loaded.m_Weapons[i].m_Weapon, saved.m_Weapons[i].m_Weapon);
            EXPECT_EQ(loaded.m_Weapons[i].m_ShipDamage, saved.m_Weapons[i].m_ShipDamage);
            EXPECT_EQ(loaded.m_Weapons[i].m_PopulationDamage, saved.m_Weapons[i].m_PopulationDamage);
            EXPECT_EQ(loaded.m_Weapons[i].m_InfrastructureDamage, saved.m_Weapons[i].m_InfrastructureDamage);
            EXPECT_EQ(loaded.m_Weapons[i].m_ClimateDamage, saved.m_Weapons[i].m_ClimateDamage);
        }
    }
}

TEST(CombatDamageStats, CountsThatCannotBeTrueFailTheStream)
{
    qvtest::ScopedTempDir dir;
    CombatDamageStats saved = MakeDamageStats();
    const std::string text = SaveText(saved);
    modeltest::LogCapture capture(0);
    // The first "nshp" line of this record is the number of designs. A negative count and a huge
    // one are both refused before the list grows, so it is still empty after the failure.
    for (const char* line : {"nshp -1", "nshp 2000000000"}) {
        TextFileStream in;
        const std::string edited = ReplaceLine(text, "nshp ", line);
        ASSERT_TRUE(in.OpenReadBuffer(edited.data(), edited.size()));
        CombatDamageStats loaded;
        loaded.Load(in);
        EXPECT_TRUE(in.HasFailed()) << line;
        EXPECT_TRUE(loaded.m_Designs.empty()) << line;
    }
}

TEST(CombatStatsAccumulator, AddsOnlyToRegisteredKeysAndExportsInIdOrder)
{
    const WeaponDictionary* weapons = modeltest::ShippedDefinitions()->GetWeaponDictionary();
    ASSERT_NE(weapons, nullptr);
    ASSERT_GE(weapons->GetCount(), 2u);
    const Weapon* first = weapons->GetWeapons()[0].get();
    const Weapon* second = weapons->GetWeapons()[1].get();

    CombatStatsAccumulator stats(weapons);
    stats.AddDesign(7);
    stats.AddDesign(3);
    // Id 0 is not a design and registers nothing, which is why two designs are exported below.
    stats.AddDesign(0);
    stats.AddDamageTaken(7, 10.9f);
    stats.AddDamageTaken(7, -2.9f);
    stats.AddShipDamage(3, 4.5f);
    // Fractions are dropped in the whole-number totals: 100.99 is exported as 100 and the 4.5
    // above as 4. The infrastructure and climate damage stay floats.
    stats.AddPlanetDamage(3, 100.99f, 0.25f, 0.5f);
    // Unknown and zero keys change nothing and create no entry.
    stats.AddShipDamage(5, 100.0f);
    stats.AddDamageTaken(0, 100.0f);
    // The weapon is not registered yet, so this 50 is lost. Had it counted, the total exported at
    // the end would be 100 and not 50.
    stats.AddWeaponShipDamage(second->m_Number, 50.0f);

    stats.AddWeapon(second->m_Number);
    stats.AddWeapon(first->m_Number);
    // Neither 0 nor a number missing from the weapon dictionary creates an entry.
    stats.AddWeapon(0);
    stats.AddWeapon(-123456);
    stats.AddWeaponShipDamage(second->m_Number, 50.7f);
    stats.AddWeaponPlanetDamage(first->m_Number, 3.5f, 0.5f, 0.125f);

    CombatDamageStats exported;
    // Export replaces the nine blank designs already in the target.
    exported.m_Designs.resize(9);
    stats.Export(exported);
    ASSERT_EQ(exported.m_Designs.size(), 2u);
    // Design 7 was registered first, but 3 has the lower id and comes out first.
    EXPECT_EQ(exported.m_Designs[0].m_DesignId, 3);
    EXPECT_EQ(exported.m_Designs[0].m_ShipDamage, 4);
    EXPECT_EQ(exported.m_Designs[0].m_PopulationDamage, 100);
    EXPECT_EQ(exported.m_Designs[0].m_InfrastructureDamage, 0.25f);
    EXPECT_EQ(exported.m_Designs[0].m_ClimateDamage, 0.5f);
    EXPECT_EQ(exported.m_Designs[1].m_DesignId, 7);
    EXPECT_EQ(exported.m_Designs[1].m_DamageTaken, 8);

    ASSERT_EQ(exported.m_Weapons.size(), 2u);
    // Weapons are exported by ascending number. The order of the two in the dictionary is not
    // assumed, so their places are worked out here.
    const bool firstIsLower = first->m_Number < second->m_Number;
    const CombatWeaponDamage& ofFirst = exported.m_Weapons[firstIsLower ? 0 : 1];
    const CombatWeaponDamage& ofSecond = exported.m_Weapons[firstIsLower ? 1 : 0];
    EXPECT_EQ(ofFirst.m_Weapon, first->m_Name);
    EXPECT_EQ(ofFirst.m_PopulationDamage, 3);
    EXPECT_EQ(ofFirst.m_InfrastructureDamage, 0.5f);
    EXPECT_EQ(ofSecond.m_Weapon, second->m_Name);
    EXPECT_EQ(ofSecond.m_ShipDamage, 50);
}

TEST(CombatLists, DiffFindsTheAddedAndRemovedCombats)
{
    CombatList list(2);
    list.front().m_CombatId = 2;
    list.back().m_CombatId = 9;
    std::vector<int32_t> added, removed;
    // The first list is compared with the held combats 2 and 9. The new id 5 is reported once for
    // each time it is listed, and 9 is reported as removed because the list lacks it.
    DiffCombatIds({5, 2, 5}, list, &added, &removed);
    EXPECT_EQ(added, (std::vector<int32_t>{5, 5}));
    EXPECT_EQ(removed, (std::vector<int32_t>{9}));
    added.clear();
    DiffCombatIds({9, 1, 2}, list, &added, nullptr);
    EXPECT_EQ(added, (std::vector<int32_t>{1}));
    // Either output may be null, and so may both.
    DiffCombatIds({}, list, nullptr, nullptr);

    // A held id listed twice goes, or stays, with both of its entries; the
    // removed ids come out ascending.
    CombatList doubled(4);
    const int32_t heldIds[] = {3, 7, 3, 4};
    auto entry = doubled.begin();
    for (int32_t heldId : heldIds)
        (entry++)->m_CombatId = heldId;
    removed.clear();
    // Just 4 stays. The held ids 3, 7 and 3 come out sorted as 3, 3, 7, whatever their order in
    // the list.
    DiffCombatIds({4, 4}, doubled, nullptr, &removed);
    EXPECT_EQ(removed, (std::vector<int32_t>{3, 3, 7}));
    removed.clear();
    // Both entries of 3 stay although the id is listed once. The new id 9 goes unreported because
    // no list for added ids is passed.
    DiffCombatIds({3, 9}, doubled, nullptr, &removed);
    EXPECT_EQ(removed, (std::vector<int32_t>{4, 7}));

    // Held ids far apart take the searching way, with the same answers.
    CombatList scattered(3);
    const int32_t farIds[] = {1, 1000000000, 1};
    entry = scattered.begin();
    for (int32_t heldId : farIds)
        (entry++)->m_CombatId = heldId;
    removed.clear();
    DiffCombatIds({1, 5}, scattered, nullptr, &removed);
    EXPECT_EQ(removed, (std::vector<int32_t>{1000000000}));
    removed.clear();
    // An id that is not held, even a negative one, has no effect on the removed ids.
    DiffCombatIds({1000000000, -3}, scattered, nullptr, &removed);
    EXPECT_EQ(removed, (std::vector<int32_t>{1, 1}));
}

TEST(CombatLists, CopyRemoveAndFindWorkById)
{
    CombatList source(3);
    int32_t id = 4;
    for (CombatDescriptor& combat : source) {
        combat.m_CombatId = id;
        combat.m_Turn = id * 10;
        id += 2;
    }
    CombatList target;
    // The source holds 4, 6 and 8. The copies follow the order of the requested ids, repeat 8 as
    // often as it is asked for and skip the unknown 5.
    CopyCombatsById(target, {8, 5, 4, 8}, source);
    ASSERT_EQ(target.size(), 3u);
    EXPECT_EQ(target.front().m_CombatId, 8);
    EXPECT_EQ(target.front().m_Turn, 80);
    EXPECT_EQ(target.back().m_CombatId, 8);

    EXPECT_EQ(FindCombatById(target, 4)->m_Turn, 40);
    EXPECT_EQ(FindCombatById(target, 5), target.end());
    // Each listed id takes away one entry, the first that matches. From 8, 4, 8 the leading 8 goes
    // and the last one stays, while 6 matches nothing.
    RemoveCombatsById(target, {8, 6});
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target.front().m_CombatId, 4);
    EXPECT_EQ(target.back().m_CombatId, 8);
}

TEST(CombatLists, CollectKeepsEveryNonZeroIdInPlayerOrder)
{
    TestPlayer first(nullptr, 0), second(nullptr, 1);
    std::vector<StrategyPlayer*> players = {&second, nullptr, &first};
    std::vector<int32_t> ids = {99};
    // New ids go behind the 99 already in the list, in the order of the players, and the null
    // player is skipped. Zeros are dropped and the repeated 3 is kept.
    CollectPlayerCombatIds(
        players,
        [&](const StrategyPlayer& player, std::vector<int32_t>& out) {
            // The callback assigns its output outright, so it must be handed a separate list.
            // Given the collected one, it would wipe the 99 and the ids of the player before.
            if (&player == &first)
                out = {3, 0, 3};
            else
                out = {0, 7};
        },
        ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{99, 7, 3, 3}));
}

} // namespace
