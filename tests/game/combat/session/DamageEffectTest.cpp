// Hull damage effects: reading the two damage effect tables (the records'
// sub-levels, missing records, short lines, the sub-level limit), the
// manager's choice of level, points, sub-level, growth and merging on hits,
// its limit on live effects, what it hides and stops, and ships feeding it
// from spawn, hits and lost sections. The effects are looks only: a damaged
// battle sums the same with and without them.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/RandomSource.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "game/combat/entities/DamageEffectManager.h"
#include "game/combat/entities/DamageEffectTables.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace damageeffecttest {

using battletest::LogCapture;

// Counts without overlap, since the search resumes after the match. The text looked for must not
// be empty, or the search would never advance.
size_t CountOf(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// The buffer holds exactly the text, with no terminator. The local reference is dropped once the
// reader is open, so the reader must be holding the file itself by then.
void OpenText(ScriptReader& reader, const std::string& text)
{
    auto* file = new MemoryFile(static_cast<uint32_t>(text.size()));
    std::memcpy(file->GetData(), text.data(), text.size());
    reader.OpenMemory("test", file);
    file->Release();
}

// Tables read from the two texts, installed as the global ones while the
// object lives; the reading's log in m_Log.
struct ScopedTables {
    // The records are read first because a level line looks its three records up by name. Both
    // passes share one log, which the tests search for warnings.
    ScopedTables(const std::string& records, const std::string& levels)
    {
        m_pTables = new DamageEffectTables();
        ScriptReader recordReader;
        ScriptReader levelReader;
        OpenText(recordReader, records);
        OpenText(levelReader, levels);
        {
            LogCapture log(4);
            m_pTables->ReadRecords(recordReader);
            m_pTables->ReadLevels(levelReader);
            m_Log = log.Text();
        }
        SetDamageEffectTables(m_pTables);
    }
    ~ScopedTables()
    {
        // Drops the global reference, then the one from new. A test may already have released the
        // global tables; this object's reference keeps them alive until here, and releasing again
        // must do no harm.
        ReleaseDamageEffectTables();
        m_pTables->Release();
    }
    const DamageEffectTables::LevelMap& Levels(int32_t shipClass) const
    {
        // The class must be a known one, since the result is dereferenced unchecked.
        return *m_pTables->GetClassLevels(shipClass);
    }
    DamageEffectTables* m_pTables = nullptr;
    std::string m_Log;
};

// A line gives the name, the sub-level, the points at which that sub-level ends, the merging
// radius and the effect file.
const char* const kThreeLevels = "Smoke 1 10 4 effects/DamageSmokeLight.effect\n"
                                 "Smoke 2 30 6 effects/DamageSmokeMedium.effect\n"
                                 "Smoke 3 60 8 effects/DamageSmokeHeavy.effect\n";

// Sub-levels are counted from one in the text and from zero in memory, so the 4 becomes 3, one
// past the last slot of a level.
TEST(DamageEffectTables, ARecordOfLevelFourIsKeptAndLoggedButNoLevelUsesIt)
{
    ScopedTables tables("Odd 4 10 5 effects/DamageSparks.effect\n", "Destroyer 0.5 3 3 Odd\n");
    ASSERT_EQ(tables.m_pTables->GetRecords().size(), 1u);
    EXPECT_EQ(tables.m_pTables->GetRecords()[0].m_Level, 3);
    EXPECT_NE(tables.m_Log.find("[Odd,4] Damage effect level out of range.\n"), std::string::npos)
        << tables.m_Log;
    // None of the sub-levels 1 to 3 exists for this name, so each of the three slots logs its own
    // line.
    EXPECT_EQ(CountOf(tables.m_Log, "Damage level edict not found"), 3u) << tables.m_Log;
    const DamageLevel& level = tables.Levels(0).begin()->second;
    // Slots without a record point at the shared default record, so code that walks a level finds
    // no null.
    for (const DamageEffectRecord* record : level.m_pRecords)
        EXPECT_EQ(record, &tables.m_pTables->GetDefaultRecord());
}

TEST(DamageEffectTables, AMissingThirdSubLevelLogsOnceEachAndTakesTheDefaultRecord)
{
    // One name in three spellings, with sub-level 2 given twice and sub-level 3 missing.
    ScopedTables tables("Smoke 1 10 4 a.effect\nsmoke 2 30 6 b.effect\nSMOKE 2 35 7 c.effect\n",
                        "Cruiser 0.5 3 3 Smoke\n");
    EXPECT_EQ(CountOf(tables.m_Log, "not found"), 1u) << tables.m_Log;
    EXPECT_EQ(CountOf(tables.m_Log, "Missing data"), 1u) << tables.m_Log;
    EXPECT_NE(tables.m_Log.find("  [Smoke,3] Damage level edict not found.\n"), std::string::npos);
    EXPECT_NE(tables.m_Log.find("  [Cruiser] Missing data for damage effect level 3.\n"), std::string::npos);
    ASSERT_EQ(tables.Levels(1).size(), 1u);
    const DamageLevel& level = tables.Levels(1).begin()->second;
    // Names match without regard to case; the first of a name and level wins.
    EXPECT_EQ(level.m_pRecords[0]->m_EffectName, "a.effect");
    EXPECT_EQ(level.m_pRecords[1]->m_EffectName, "b.effect");
    EXPECT_EQ(level.m_pRecords[2], &tables.m_pTables->GetDefaultRecord());
    // The default record is recognised by its address; its effect name is empty, so it has no file
    // to show.
    EXPECT_TRUE(level.m_pRecords[2]->m_EffectName.empty());
}

TEST(DamageEffectTables, ShortLinesClassesOrderAndTheSubLevelLimit)
{
    // After the class come the threshold, the most live effects, the highest sub-level and the
    // record name.
    ScopedTables tables(kThreeLevels, "Destroyer 0.5 3 3 Smoke\n"
                                      "Frigate 0.5 4 2 Smoke\n" // unknown: a destroyer
                                      "Destroyer 0.2 5 0 Smoke\n"
                                      "Dreadnought 0.4 2 3\n"); // no effect: ignored
    EXPECT_NE(tables.m_Log.find("  [Frigate] unrecognized ship class\n"), std::string::npos) << tables.m_Log;
    EXPECT_NE(tables.m_Log.find("read as 1"), std::string::npos) << tables.m_Log;
    // The line that names no effect must not leave a half-filled level behind.
    EXPECT_TRUE(tables.Levels(2).empty());
    const DamageEffectTables::LevelMap& levels = tables.Levels(0);
    // The unknown class counts among the destroyers, which makes three levels from two destroyer
    // lines and one frigate line.
    ASSERT_EQ(levels.size(), 3u);
    auto it = levels.begin();
    // The map runs by rising threshold, so 0.2 comes first although its line stands after the
    // others.
    EXPECT_FLOAT_EQ(it->first, 0.2f);
    // The limit is stored from zero: the text's 3 becomes 2, 2 becomes 1, and 0 is first raised to
    // 1 and then stored as 0.
    EXPECT_EQ(it->second.m_MaxSubLevel, 0) << "below 1 reads as the first sub-level";
    ++it;
    EXPECT_EQ(it->second.m_MaxCount, 3) << "equal thresholds keep the file's order";
    EXPECT_EQ(it->second.m_MaxSubLevel, 2);
    ++it;
    EXPECT_EQ(it->second.m_MaxCount, 4);
    EXPECT_EQ(it->second.m_MaxSubLevel, 1);
}

TEST(DamageEffectTables, TheShippedFilesLoadWithoutWarningAndNameRealEffects)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    std::string text;
    {
        LogCapture log(4);
        ASSERT_TRUE(LoadDamageEffectTables());
        text = log.Text();
    }
    EXPECT_EQ(text.find("Warning"), std::string::npos) << text;
    const DamageEffectTables* tables = GetDamageEffectTables();
    ASSERT_NE(tables, nullptr);
    // The turret smoke is named in code and not in the tables, so it is added by hand to have its
    // file checked too.
    std::vector<std::string> effects = {DamageEffectManager::kDestroyedTurretEffect};
    for (int32_t shipClass = 0; shipClass < DamageEffectTables::kClassCount; ++shipClass) {
        const DamageEffectTables::LevelMap* levels = tables->GetClassLevels(shipClass);
        ASSERT_NE(levels, nullptr);
        EXPECT_FALSE(levels->empty()) << "class " << shipClass;
        for (const auto& [threshold, level] : *levels) {
            for (const DamageEffectRecord* record : level.m_pRecords) {
                // A default record here would mean a gap in the shipped tables, and its empty name
                // would say nothing useful in the file check below.
                ASSERT_NE(record, &tables->GetDefaultRecord());
                effects.push_back(record->m_EffectName);
            }
        }
    }
    for (const std::string& effect : effects)
        EXPECT_TRUE(FileSystem::Get()->Exists(effect)) << effect;
    // The tables are global, so they are released here lest a later test find them installed.
    ReleaseDamageEffectTables();
    EXPECT_EQ(GetDamageEffectTables(), nullptr);
}

// ---- The manager on a bare frame ----

const char* const kRecords = "Burn 1 10 5 effects/DamageFireSmall.effect\n"
                             "Burn 2 30 5 effects/DamageFireLarge.effect\n"
                             "Burn 3 60 5 effects/DamageSmokeHeavy.effect\n"
                             "Puff 1 10 5 effects/DamageSparks.effect\n"
                             "Puff 2 30 5 effects/DamageSmokeLight.effect\n"
                             "Puff 3 60 5 effects/DamageSmokeMedium.effect\n"
                             "Swell 1 10 1 effects/DamageSparks.effect\n"
                             "Swell 2 30 1 effects/DamageSmokeLight.effect\n"
                             "Swell 3 60 100 effects/DamageSmokeHeavy.effect\n";
// Destroyers: up to 0.5 burning (two at most), up to 0.9 puffing (no third
// sub-level). Cruisers: effects that swallow their neighbours.
const char* const kLevels = "Destroyer 0.5 2 3 Burn\n"
                            "Destroyer 0.9 20 2 Puff\n"
                            "Cruiser 1.0 20 3 Swell\n";

// A world whose services hold nothing but a particle system manager.
class ParticleServices : public CombatSimServices {
public:
    // The services own the particle manager: made with them and destroyed with them, which is with
    // the world that holds them.
    ParticleServices() : m_pParticles(ParticleSystemManager::Create()) {}
    ~ParticleServices() override { ParticleSystemManager::Destroy(&m_pParticles); }
    ParticleSystemManager* GetParticleSystems() override { return m_pParticles; }
    ParticleSystemManager* m_pParticles;
};
// A free function because the factory setter is given a plain function pointer.
std::unique_ptr<CombatSimServices> MakeParticleServices()
{
    return std::make_unique<ParticleServices>();
}

// Drives a manager directly, with tables from text and a bare frame for the hull, so a test sets
// each hit's health fraction and place itself. Without particles the bookkeeping runs alone; with
// them, the systems shown can be checked too.
class DamageEffectManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
    }

    void TearDown() override
    {
        // The manager goes before the world, since its effects use systems that belong to the
        // world's particle manager. Tests that released it earlier rely on SafeRelease() having
        // left the pointer null.
        SafeRelease(m_pManager);
        m_pWorld.reset();
    }

    // A manager for the class; with particles, its effects are real systems.
    void Create(int32_t shipClass, bool particles = false)
    {
        if (particles) {
            // The factory is installed just while the world is being made, and taken out again so
            // that no later simulation gets these services.
            SetCombatSimServicesFactory(&MakeParticleServices);
            m_pWorld = std::make_unique<CombatSim>(1u);
            SetCombatSimServicesFactory(nullptr);
        }
        // The world stays null when no particles are asked for, which the manager must accept.
        ASSERT_TRUE(CreateDamageEffectManager(shipClass, &m_Random, m_pWorld.get(), &m_pManager));
        // Row 3 of a matrix holds the translation. The offset lets a test tell a place on the hull
        // from one in the world; UpdateWorld() carries it into the root matrix.
        m_Hull.GetToParentMatrix()(3, 0) = 1000.0f; // the hull stands away from the origin
        m_Hull.UpdateWorld();
    }

    // A hit at x along the hull; the log of it when asked.
    void Hit(float fraction, float x, int32_t section = 0, std::string* log = nullptr)
    {
        // The place is relative to the hull and varies in x alone, so the distance between two
        // hits is simply the difference of their x.
        Mat4 at;
        at(3, 0) = x;
        LogCapture capture(4);
        m_pManager->PointHit(fraction, section, &at, &m_Hull);
        if (log)
            *log = capture.Text();
    }

    const std::vector<std::unique_ptr<DamageEffectManager::ActiveDamageEffect>>& Effects() const
    {
        return m_pManager->GetActiveEffects();
    }
    // Null when the effect has no system, as in a manager made without particles.
    ParticleSystem* SystemOf(size_t index) const
    {
        const auto& effect = Effects()[index];
        return effect->m_pSystem ? effect->m_pSystem->GetSystem() : nullptr;
    }
    // Reads the first emitter alone; a system without emitters counts as not shown.
    static bool Shown(const ParticleSystem* system)
    {
        return system->GetEmitterCount() > 0 &&
               (system->GetEmitter(0)->GetFlags() & ParticleEmitter::FLAG_SHOWN) != 0;
    }

    // Declared first so that the tables are installed before anything else here is made and go
    // away after it.
    ScopedTables m_Tables{kRecords, kLevels};
    // A fixed seed, so that whatever the manager draws from it repeats from run to run.
    RandomSource m_Random{5u};
    std::unique_ptr<CombatSim> m_pWorld;
    DamageEffectManager* m_pManager = nullptr;
    Frame m_Hull;
};

TEST_F(DamageEffectManagerTest, CreationNeedsARandomSourceTablesAndAClass)
{
    DamageEffectManager* valid = nullptr;
    // A class without levels is still a valid class: creation succeeds and the manager simply has
    // no level to choose.
    ASSERT_TRUE(CreateDamageEffectManager(2, &m_Random, nullptr, &valid));
    EXPECT_TRUE(valid->GetLevelStates().empty()) << "no dreadnought levels in these tables";
    LogCapture quiet(0);
    EXPECT_FALSE(CreateDamageEffectManager(0, &m_Random, nullptr, nullptr));
    // Filled with a real pointer so that the null found afterwards proves the failed call cleared
    // it. The call must not release what it overwrites: valid keeps the reference and gives it
    // back at the end.
    DamageEffectManager* manager = valid;
    EXPECT_FALSE(CreateDamageEffectManager(0, nullptr, nullptr, &manager));
    EXPECT_EQ(manager, nullptr);
    EXPECT_FALSE(CreateDamageEffectManager(3, &m_Random, nullptr, &manager));
    EXPECT_FALSE(CreateDamageEffectManager(-1, &m_Random, nullptr, &manager));
    // With the tables gone no new manager can be made, although the existing one lives on until
    // its release below.
    ReleaseDamageEffectTables();
    EXPECT_FALSE(CreateDamageEffectManager(0, &m_Random, nullptr, &manager));
    EXPECT_EQ(manager, nullptr);
    valid->Release();
}

TEST_F(DamageEffectManagerTest, TheFirstLevelAtOrAboveTheFractionTakesTheHit)
{
    Create(0);
    const struct {
        float m_Fraction;
        float m_Level; // 0: no effect
    } kCases[] = {{0.1f, 0.5f}, {0.5f, 0.5f}, {0.7f, 0.9f}, {0.9f, 0.9f}, {0.95f, 0.0f}, {1.0f, 0.0f}};
    // Hits are 50 apart against a radius of 5, so none merges with another. The two lowest
    // fractions also use up exactly the two effects that burning allows.
    float x = 0.0f;
    for (const auto& c : kCases) {
        const size_t before = Effects().size();
        std::string log;
        Hit(c.m_Fraction, x += 50.0f, 0, &log);
        if (c.m_Level == 0.0f) {
            EXPECT_EQ(Effects().size(), before) << c.m_Fraction;
            EXPECT_NE(log.find(" Damage point hit does not generate an effect.\n"), std::string::npos) << log;
        } else {
            ASSERT_EQ(Effects().size(), before + 1) << c.m_Fraction;
            // A fraction equal to a threshold belongs to that level: 0.5 burns and 0.7 puffs,
            // while 0.95 lies above the last threshold and finds none.
            EXPECT_EQ(Effects().back()->m_pLevelState->m_pLevel->m_HealthThreshold, c.m_Level)
                << c.m_Fraction;
        }
    }
    // Without a transform or a frame a hit only logs.
    std::string log;
    {
        LogCapture capture(4);
        m_pManager->PointHit(0.1f, 0, nullptr, &m_Hull);
        Mat4 at;
        m_pManager->PointHit(0.1f, 0, &at, nullptr);
        log = capture.Text();
    }
    EXPECT_NE(log.find("No LTM passed to damage point hit.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("No parent frame passed to damage point hit.\n"), std::string::npos) << log;
}

// The points come in bands by the health left: 15 from 0.75 up, 7 from 0.5, 4 from 0.25 and 1
// below that. Each boundary is tried and falls into the band above it.
TEST_F(DamageEffectManagerTest, HitsAddPointsByTheSectionsHealth)
{
    Create(0);
    const struct {
        float m_Fraction;
        int32_t m_Points;
    } kCases[] = {{0.8f, 15}, {0.75f, 15}, {0.6f, 7}, {0.5f, 7}, {0.3f, 4}, {0.25f, 4}, {0.2f, 1}, {0.1f, 1}};
    float x = 0.0f;
    for (const auto& c : kCases) {
        // Burning takes two effects at most: begin afresh for each case.
        SafeRelease(m_pManager);
        Create(0);
        x += 100.0f;
        Hit(c.m_Fraction, x);
        Hit(c.m_Fraction, x + 3.0f); // within the radius: the same effect grows
        ASSERT_EQ(Effects().size(), 1u) << c.m_Fraction;
        // Both hits count in full; at 0.6, for example, 7 + 7 = 14.
        EXPECT_EQ(Effects()[0]->m_Points, 2 * c.m_Points) << c.m_Fraction;
    }
}

TEST_F(DamageEffectManagerTest, SubLevelsFollowThePointsUpToTheLevelsHighest)
{
    Create(0);
    // The level states run by rising threshold like the map, so index 0 is burning up to 0.5 and
    // index 1 puffing up to 0.9.
    const DamageLevel& puff = *m_pManager->GetLevelStates()[1].m_pLevel;
    const DamageLevel& burn = *m_pManager->GetLevelStates()[0].m_pLevel;
    // Puffing stops at its second sub-level however much it is hit.
    Hit(0.8f, 0.0f);
    // A sub-level lasts until its record's points are reached. 15 is past the first one's 10 and
    // below the second one's 30, so the effect starts at index 1.
    EXPECT_EQ(Effects()[0]->m_pRecord, puff.m_pRecords[1]) << "15 points are short of 30";
    Hit(0.8f, 0.0f);
    Hit(0.8f, 0.0f);
    // 45 has passed the 30 that ends the second sub-level, but the level's limit of 2 holds the
    // effect there while its points go on growing.
    EXPECT_EQ(Effects()[0]->m_Points, 45);
    EXPECT_EQ(Effects()[0]->m_pRecord, puff.m_pRecords[1]);
    for (int i = 0; i < 10; ++i)
        Hit(0.8f, 0.0f);
    EXPECT_EQ(Effects()[0]->m_pRecord, puff.m_pRecords[1]);
    // Burning climbs all three.
    Hit(0.1f, 100.0f);
    // A hit at 0.1 brings a single point, below 10, so this one does start at the first sub-level.
    EXPECT_EQ(Effects()[1]->m_pRecord, burn.m_pRecords[0]);
    for (int i = 0; i < 3; ++i)
        Hit(0.3f, 100.0f);
    // 1 + 3 * 4 = 13, past the first sub-level's 10.
    EXPECT_EQ(Effects()[1]->m_Points, 13);
    EXPECT_EQ(Effects()[1]->m_pRecord, burn.m_pRecords[1]);
    for (int i = 0; i < 5; ++i)
        Hit(0.3f, 100.0f);
    // 13 + 5 * 4 = 33, past the second sub-level's 30.
    EXPECT_EQ(Effects()[1]->m_pRecord, burn.m_pRecords[2]);
}

TEST_F(DamageEffectManagerTest, AHitWithinTheRadiusGrowsTheEffectAndOneOutsideStartsAnother)
{
    Create(0);
    std::string log;
    Hit(0.8f, 0.0f, 0, &log);
    EXPECT_NE(log.find(" Damage point hit generates a new effect.\n"), std::string::npos) << log;
    Hit(0.8f, 4.9f, 0, &log);
    EXPECT_NE(log.find(" Damage point hit magnifies existing effect.\n"), std::string::npos) << log;
    EXPECT_EQ(Effects().size(), 1u);
    // Measured from the first hit at 0, this is just outside the radius of 5. Had the second hit
    // moved the effect to 4.9, it would be 0.2 away and merge.
    Hit(0.8f, 5.1f, 0, &log);
    EXPECT_EQ(Effects().size(), 2u) << "the effect stays where its first hit was";
}

TEST_F(DamageEffectManagerTest, AGrownEffectSwallowsAtMostTenAndTheLevelCountsWhatIsLeft)
{
    // Each hit brings 15 points and so the second sub-level with a radius of 1. At 2 apart the
    // twelve effects stay separate.
    Create(1);
    for (int i = 0; i < 12; ++i)
        Hit(0.8f, 2.0f * static_cast<float>(i));
    ASSERT_EQ(Effects().size(), 12u);
    EXPECT_EQ(m_pManager->GetLevelStates()[0].m_Count, 12);
    // Kept to show that the grown effect is the same object afterwards, not a new one put in its
    // place.
    const DamageEffectManager::ActiveDamageEffect* grown = Effects()[0].get();
    // 30 points: the third sub-level's radius of 100 takes in every effect.
    Hit(0.8f, 0.0f);
    // The ten collected include the grown effect itself, so the nine at 2 to 18 go and those at 20
    // and 22 stay: 12 - 10 + 1 = 3.
    ASSERT_EQ(Effects().size(), 3u) << "ten collected, this one kept";
    EXPECT_EQ(Effects()[0].get(), grown);
    EXPECT_EQ(Effects()[1]->m_LocalTransform(3, 0), 20.0f);
    EXPECT_EQ(Effects()[2]->m_LocalTransform(3, 0), 22.0f);
    // The count has to drop with the swallowed effects, or the level's maximum would fill up with
    // effects that no longer exist.
    EXPECT_EQ(m_pManager->GetLevelStates()[0].m_Count, 3);
}

TEST_F(DamageEffectManagerTest, ALevelsMaximumLimitsItsLiveEffects)
{
    // Burning allows two live effects, which the first two hits use up on different sections.
    Create(0);
    Hit(0.1f, 0.0f, 0);
    Hit(0.1f, 50.0f, 1);
    std::string log;
    Hit(0.1f, 100.0f, 2, &log);
    EXPECT_EQ(Effects().size(), 2u);
    EXPECT_NE(log.find("does not generate an effect"), std::string::npos) << log;
    // A lost section's effects leave the count.
    m_pManager->OnSectionLost(0);
    EXPECT_EQ(m_pManager->GetLevelStates()[0].m_Count, 1);
    Hit(0.1f, 100.0f, 2);
    EXPECT_EQ(Effects().size(), 2u);
    // The effect of section 1 moved to the front when section 0 was lost; the new one is appended
    // behind it.
    EXPECT_EQ(Effects()[1]->m_SectionIndex, 2);
}

TEST_F(DamageEffectManagerTest, EffectsShowTheirRecordsSystemsOnTheHitFrame)
{
    Create(0, true);
    ParticleSystemManager* particles = m_pWorld->GetParticleSystems();
    // Four points, which is below 10, so the small fire of the first sub-level is shown.
    Hit(0.3f, 10.0f);
    ParticleSystem* first = SystemOf(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), &m_Hull);
    // The hull's 1000 plus the hit's 10, so the transform was taken as relative to the frame.
    EXPECT_FLOAT_EQ(first->GetToRootMatrix()(3, 0), 1010.0f);
    EXPECT_EQ(particles->GetInstanceCount("effects/DamageFireSmall.effect"), 1);
    // 12 points: the second sub-level's effect takes over.
    Hit(0.3f, 10.0f);
    Hit(0.3f, 10.0f);
    // The old system is stopped and not yet gone: the particle manager has not been updated since,
    // so its pointer can still be read.
    EXPECT_FALSE(first->IsPlaying());
    ASSERT_NE(SystemOf(0), nullptr);
    EXPECT_TRUE(SystemOf(0)->IsPlaying());
    EXPECT_EQ(particles->GetInstanceCount("effects/DamageFireLarge.effect"), 1);

    // A blown-off turret smokes on its mount, pointing along the mount's z.
    Frame mount;
    m_pManager->OnTurretDestroyed(0, &mount);
    ASSERT_EQ(m_pManager->GetTurretEffects().size(), 1u);
    const ParticleSystem* smoke = m_pManager->GetTurretEffects().begin()->second->GetSystem();
    EXPECT_EQ(smoke->GetParent(), &mount);
    // Rows are the effect's own axes seen from the mount: its y runs along the mount's z, and its
    // z along the mount's x.
    EXPECT_FLOAT_EQ(smoke->GetToParentMatrix()(1, 2), 1.0f);
    EXPECT_FLOAT_EQ(smoke->GetToParentMatrix()(2, 0), 1.0f);
    mount.SetParent(nullptr);
    SafeRelease(m_pManager); // before the mount goes
}

TEST_F(DamageEffectManagerTest, HidingReachesEveryEmitterOnlyOnAChange)
{
    Create(0, true);
    Frame mount;
    Hit(0.3f, 0.0f);
    m_pManager->OnTurretDestroyed(1, &mount);
    ParticleSystem* turret = m_pManager->GetTurretEffects().begin()->second->GetSystem();
    // The effect must be shown to begin with, or the check after hiding it would prove nothing.
    ASSERT_TRUE(Shown(SystemOf(0)));
    m_pManager->SetVisible(false);
    EXPECT_TRUE(m_pManager->IsHidden());
    EXPECT_FALSE(Shown(SystemOf(0)));
    EXPECT_FALSE(Shown(turret));
    // New effects start hidden while the manager is.
    Hit(0.8f, 100.0f);
    EXPECT_FALSE(Shown(SystemOf(1)));
    // The same visibility again changes nothing.
    SystemOf(0)->GetEmitter(0)->SetFlag(ParticleEmitter::FLAG_SHOWN, true);
    m_pManager->SetVisible(false);
    EXPECT_TRUE(Shown(SystemOf(0)));
    // A real change reaches the effects made while hidden as well as those made before.
    m_pManager->SetVisible(true);
    EXPECT_TRUE(Shown(SystemOf(1)));
    EXPECT_TRUE(Shown(turret));
    // The turret's smoke hangs on a mount local to this test, so the manager must let go before
    // the mount is destroyed.
    SafeRelease(m_pManager);
}

TEST_F(DamageEffectManagerTest, ALostSectionStopsOnlyItsOwnEffectsAndLetsItsTurretsSmokeOut)
{
    Create(0, true);
    Frame mounts[3];
    for (int32_t s = 0; s < 3; ++s) {
        Hit(0.8f, 100.0f * static_cast<float>(s), s);
        m_pManager->OnTurretDestroyed(s, &mounts[s]);
    }
    // Both systems are fetched before the loss, because afterwards index 1 means section 2 and the
    // turret entry is gone.
    ParticleSystem* lost = SystemOf(1);
    ParticleSystem* lostTurret = m_pManager->GetTurretEffects().find(1)->second->GetSystem();
    m_pManager->OnSectionLost(1);
    ASSERT_EQ(Effects().size(), 2u);
    EXPECT_EQ(Effects()[0]->m_SectionIndex, 0);
    EXPECT_EQ(Effects()[1]->m_SectionIndex, 2);
    EXPECT_TRUE(SystemOf(0)->IsPlaying());
    EXPECT_TRUE(SystemOf(1)->IsPlaying());
    EXPECT_FALSE(lost->IsPlaying());
    EXPECT_EQ(m_pManager->GetTurretEffects().count(0), 1u);
    EXPECT_EQ(m_pManager->GetTurretEffects().count(1), 0u);
    EXPECT_EQ(m_pManager->GetTurretEffects().count(2), 1u);
    // The hull effect of the lost section stops at once, but the smoke plays on with no handle
    // left to it and has to end by itself.
    EXPECT_TRUE(lostTurret->IsPlaying());
    EXPECT_EQ(lostTurret->GetHandleCount(), 0);
    // The lost turret's smoke ends with its pass and leaves the particle
    // manager; the others loop on while their sections stand.
    ParticleSystemManager* particles = m_pWorld->GetParticleSystems();
    const char* const smoke = DamageEffectManager::kDestroyedTurretEffect;
    ASSERT_EQ(particles->GetInstanceCount(smoke), 3);
    // The length is in the effect's own time, so dividing by the time scale gives seconds. Half a
    // second on top makes sure the pass is over.
    const float pass = lostTurret->GetLength() / ParticleSystemManager::kTimeScale;
    for (float t = 0.0f; t < pass + 0.5f; t += 0.1f)
        particles->Update(0.1f);
    EXPECT_EQ(particles->GetInstanceCount(smoke), 2);
    for (const auto& [section, handle] : m_pManager->GetTurretEffects())
        EXPECT_TRUE(handle->GetSystem()->IsPlaying()) << "section " << section;
    std::string log;
    {
        LogCapture capture(4);
        SafeRelease(m_pManager);
        log = capture.Text();
    }
    EXPECT_NE(log.find(" [DamageEffectManager] 2 effects at destruction.\n"), std::string::npos) << log;
    // The manager's end stops its turrets' smoke at once.
    particles->Update(0.1f);
    // One update is enough to clear systems that were stopped, whereas the released smoke above
    // needed its whole pass.
    EXPECT_EQ(particles->GetInstanceCount(smoke), 0);
    // The total includes the hull effects, so nothing of the manager's outlives it in the particle
    // manager.
    EXPECT_EQ(particles->GetTotalInstanceCount(), 0);
}

// ---- Ships feeding their damage effects ----

// Player indices of the launch: 0 and 1 allied, 2 hostile to both.
constexpr int32_t kOwner = 0;
// Used as the attacker of the owner's ships, and the owner as the attacker of this player's.
constexpr int32_t kEnemy = 2;

// The sections go in as mission, command and engine, which gives them the indices 0, 1 and 2 that
// the tests below use.
ShipLaunchParams HumanShip(int32_t player, const char* mission, const char* command, const char* engine)
{
    ShipLaunchParams record;
    record.m_DesignName = "Hull";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* name : {mission, command, engine}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = std::string("Species/Human/sections/") + name + ".shipsection";
        record.m_Sections.push_back(entry);
    }
    return record;
}

// Classes 0, 1 and 2 are destroyer, cruiser and dreadnought. The class indexes the table
// unchecked.
ShipLaunchParams ShipOfClass(int32_t shipClass, int32_t player)
{
    static const char* const kSections[3][3] = {{"DEScout", "DECommand", "DEFusion"},
                                                {"CRArmor", "CRCommand", "CRFusion"},
                                                {"DNArmor", "DNCommand", "DNFusion"}};
    const char* const* s = kSections[shipClass];
    return HumanShip(player, s[0], s[1], s[2]);
}

// Uses real ships with the shipped definitions. These are loaded once for the suite and shared,
// while each test builds its own battle.
class ShipDamageEffectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        // The result is kept instead of asserted here, so that SetUp() stops each test of the
        // suite if the loading failed.
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
    }
    void TearDown() override
    {
        {
            // Ending the battle destroys the ships' effect managers, which log as they go. It
            // comes before the tables are released because those managers' levels point into them.
            LogCapture quiet(0);
            m_pBattle.reset();
        }
        SetCombatSimServicesFactory(nullptr);
        ReleaseDamageEffectTables();
    }

    // A battle, drawn or headless, with or without the shipped tables.
    void Build(bool drawn, bool tables)
    {
        {
            LogCapture quiet(0);
            // The old battle goes before the old tables for the same reason as in TearDown(),
            // since a test may build more than once.
            m_pBattle.reset();
            ReleaseDamageEffectTables();
            if (tables) {
                ASSERT_TRUE(LoadDamageEffectTables());
            }
            // Tables and factory are both in place before the battle is created, as that is when
            // it takes up its services. The factory stays installed until the next Build() or
            // TearDown().
            SetCombatSimServicesFactory(drawn ? &CreateBattleRenderServices : nullptr);
            m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), kOwner);
        }
        ASSERT_NE(m_pBattle, nullptr);
    }

    Ship* Make(const ShipLaunchParams& record, const Vec3& at = Vec3(3000.0f, 3000.0f, 0.0f))
    {
        LogCapture quiet(0);
        auto* ship = static_cast<Ship*>(m_pBattle->SpawnShip(record, at, Quat()));
        // Not an assertion that returns, because those work only in functions without a result; a
        // caller gets the null back.
        EXPECT_NE(ship, nullptr);
        if (ship)
            ship->ClearArriving();
        return ship;
    }

    // The ship's scene objects of that section.
    static std::vector<SceneObject*> PartsOf(const ShipBase& ship, int32_t section)
    {
        std::vector<SceneObject*> parts;
        for (SceneObject* object = ship.FirstObject(); object; object = ship.NextObject(object)) {
            // Parts of a section carry the section's index as their code. Turrets are addressed by
            // 100000 plus their slot and are not matched here.
            if (object->m_PartCode == section)
                parts.push_back(object);
        }
        return parts;
    }

    static float MaxHealth(const ShipBase& ship, int32_t section)
    {
        // The full health from the definition, not what the ship has left.
        return ship.GetSection(section)->GetDefinition()->m_Health;
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
};
std::unique_ptr<GameDefinitions> ShipDamageEffectTest::s_pDefinitions;
bool ShipDamageEffectTest::s_bLoaded = false;

// Counting this line in a log counts the point hits that were processed.
constexpr const char* kPointHitLine = "Damage effect processing point hit.\n";

TEST_F(ShipDamageEffectTest, OnlyShipsOfABattleWithTheTablesGetDamageEffects)
{
    Build(false, false);
    // Without the tables a ship has no manager at all, so code that uses it must check for null.
    EXPECT_EQ(Make(ShipOfClass(0, kOwner))->GetDamageEffects(), nullptr);
    Build(false, true);
    Ship* ship = Make(ShipOfClass(0, kOwner));
    ASSERT_NE(ship->GetDamageEffects(), nullptr);
    EXPECT_EQ(ship->GetDamageEffects()->GetLevelStates().size(),
              GetDamageEffectTables()->GetClassLevels(0)->size());
    std::string log;
    {
        LogCapture capture(4);
        // Three sections make 2 the last valid index. Both calls are turned away before any point
        // hit is processed, as the last count shows.
        ship->GetDamageEffects()->SectionHit(0.1f, ship, 3);
        ship->GetDamageEffects()->SectionHit(0.1f, nullptr, 0);
        log = capture.Text();
    }
    EXPECT_EQ(CountOf(log, "No ship passed to damage section hit, or section index exceeds max.\n"), 2u)
        << log;
    EXPECT_EQ(CountOf(log, kPointHitLine), 0u) << log;
}

TEST_F(ShipDamageEffectTest, ASpawningShipShowsOneEffectPerSeventyMissingPoints)
{
    Build(false, true);
    ShipLaunchParams record = ShipOfClass(0, kOwner);
    // Definition health 400, 300 and the engine's: missing 150 gives two
    // effects, 139 gives one, none missing none.
    const SectionDictionary::Section* engine = nullptr;
    {
        // A whole ship of the same design is made just to read the engine's full health. Make()
        // keeps its spawning out of the log counted below.
        Ship* probe = Make(ShipOfClass(0, kOwner));
        engine = probe->GetSection(2)->GetDefinition();
        ASSERT_NE(engine, nullptr);
    }
    // A missing 150 holds two full seventies, and each effect is placed as if its seventy had just
    // been lost: 400 - 70 = 330, then 260. A missing 139 falls one short of the second and gives
    // only 300 - 70 = 230.
    record.m_Health.Set(0, 400.0f - 150.0f);
    record.m_Health.Set(1, 300.0f - 139.0f);
    record.m_Health.Set(2, engine->m_Health);
    std::string log;
    {
        // The effects appear during the spawn itself, so the capture covers that call and nothing
        // else.
        LogCapture capture(4);
        auto* ship = m_pBattle->SpawnShip(record, Vec3(3000.0f, 0.0f, 0.0f), Quat());
        ASSERT_NE(ship, nullptr);
        log = capture.Text();
    }
    EXPECT_EQ(CountOf(log, "[0.82%] " + std::string(kPointHitLine)), 1u) << log; // 330 / 400
    EXPECT_EQ(CountOf(log, "[0.65%] " + std::string(kPointHitLine)), 1u) << log; // 260 / 400
    EXPECT_EQ(CountOf(log, "[0.77%] " + std::string(kPointHitLine)), 1u) << log; // 230 / 300
    // Two and one make three, so the engine at full health added none.
    EXPECT_EQ(CountOf(log, kPointHitLine), 3u) << log;
}

TEST_F(ShipDamageEffectTest, HitsLandOnTheHitPartAndLostSectionsBurnByClass)
{
    Build(false, true);
    for (int32_t shipClass = 0; shipClass < 3; ++shipClass) {
        Ship* ship = Make(ShipOfClass(shipClass, kOwner), Vec3(3000.0f, 1000.0f * shipClass, 0.0f));
        ASSERT_NE(ship->GetDamageEffects(), nullptr);
        const std::vector<SceneObject*> parts = PartsOf(*ship, 1);
        ASSERT_FALSE(parts.empty());
        DamageInfo hit;
        hit.attacker = m_pBattle->GetPlayer(kEnemy);
        // Leaves 0.4 of the section's health: enough damage for an effect without losing the
        // section.
        hit.amount = 0.6f * MaxHealth(*ship, 1);
        hit.hitPart = parts[0];
        ship->Damage(hit);
        // A reference to the live list, so the check after the section is lost sees what it holds
        // by then.
        const auto& effects = ship->GetDamageEffects()->GetActiveEffects();
        ASSERT_EQ(effects.size(), 1u) << "class " << shipClass;
        Frame* hitFrame = parts[0]->m_Model.m_pFrame;
        EXPECT_EQ(effects[0]->m_pParentFrame, hitFrame);
        EXPECT_EQ(effects[0]->m_SectionIndex, 1);

        // The point hits logged at zero health when the section goes, by class: 2 for a destroyer,
        // 7 for a cruiser and 13 for a dreadnought.
        static const size_t kBurns[3] = {2, 7, 13};
        std::string log;
        {
            LogCapture capture(4);
            // Called directly, so the log holds the effects of the loss and not those of a hit
            // that caused it.
            ship->OnSectionLost(1);
            log = capture.Text();
        }
        EXPECT_EQ(CountOf(log, "[0.00%] " + std::string(kPointHitLine)), kBurns[shipClass])
            << "class " << shipClass << "\n"
            << log;
        // A lost destroyer or cruiser section shows its wreck: nothing is
        // left on the model that was hit.
        if (shipClass != ShipBase::kClassDreadnought) {
            for (const auto& effect : effects)
                EXPECT_NE(effect->m_pParentFrame, hitFrame) << "class " << shipClass;
        }
    }
}

TEST_F(ShipDamageEffectTest, ABlownTurretSmokesAgainWhenTheShipReturnsAndEffectsHideWithTheEngineGlow)
{
    Build(true, true);
    Ship* ship = Make(ShipOfClass(0, kOwner));
    DamageEffectManager* effects = ship->GetDamageEffects();
    ASSERT_NE(effects, nullptr);
    size_t index = 0;
    // Slots without a turret are null, so the first one that holds a turret is searched for.
    while (index < ship->GetTurrets().size() && !ship->GetTurrets()[index])
        ++index;
    ASSERT_LT(index, ship->GetTurrets().size()) << "the destroyer carries guns";
    const int32_t section = ship->GetTurrets()[index]->GetSectionIndex();
    SceneObject turret;
    // The ship finds the turret by this part code, 100000 plus its slot, so a bare scene object is
    // enough to aim the blast.
    turret.m_PartCode = 100000 + static_cast<int32_t>(index);
    DamageInfo blast;
    blast.attacker = m_pBattle->GetPlayer(kEnemy);
    blast.amount = 1.0e6f;
    blast.hitPart = &turret;
    {
        LogCapture quiet(0);
        ship->Damage(blast);
    }
    // A blown turret leaves a null slot behind and does not shift the others, so slot numbers stay
    // valid.
    ASSERT_EQ(ship->GetTurrets()[index], nullptr);
    ASSERT_EQ(effects->GetTurretEffects().size(), 1u);
    EXPECT_EQ(effects->GetTurretEffects().begin()->first, section);

    ParticleSystemManager* particles = m_pBattle->GetParticleSystems();
    ASSERT_NE(particles, nullptr);
    const char* const smoke = DamageEffectManager::kDestroyedTurretEffect;
    EXPECT_EQ(particles->GetInstanceCount(smoke), 1);

    // Leaving stops every section's effects and the smoke with them (none is
    // left drifting off the field); coming back shows the lost turret once.
    {
        LogCapture quiet(0);
        ship->Unspawn();
    }
    EXPECT_TRUE(effects->GetTurretEffects().empty());
    // The stopped smoke leaves the particle manager at its next update, so the count is taken
    // after one.
    particles->Update(1.0f / 30.0f);
    EXPECT_EQ(particles->GetInstanceCount(smoke), 0);
    {
        LogCapture quiet(0);
        ship->Spawn();
    }
    ASSERT_EQ(effects->GetTurretEffects().size(), 1u);
    EXPECT_EQ(effects->GetTurretEffects().begin()->first, section);
    // Several updates show that the smoke keeps playing after the return and is there once, not
    // once more for each spawn.
    for (int i = 0; i < 3; ++i)
        particles->Update(1.0f / 30.0f);
    EXPECT_EQ(particles->GetInstanceCount(smoke), 1);

    // The step is what passes the glow's state on to the effects, so one is run before each of the
    // two checks.
    ship->Step();
    EXPECT_FALSE(effects->IsHidden());
    ship->m_bEngineGlowOn = false;
    ship->Step();
    EXPECT_TRUE(effects->IsHidden());
}

// Still on the field: a destroyed ship's pointer is never read.
bool OnField(GameCombatSim& battle, const Ship* ship)
{
    const std::vector<ShipBase*>& field = battle.GetFieldShips();
    // The pointer is looked up by value first. HasDied() is reached only when it was found, so a
    // ship already deleted is not dereferenced.
    return std::find(field.begin(), field.end(), ship) != field.end() && !ship->HasDied();
}

// Hits on every section of four ships, a turret shot away, a section lost,
// the ships' own fire: the sums of each frame, and the most effects one
// ship showed.
std::vector<uint32_t> DamagedBattleSums(GameCombatSim& battle, const std::vector<Ship*>& ships,
                                        int32_t* effects)
{
    std::vector<uint32_t> sums;
    *effects = 0;
    for (int frame = 0; frame < 90; ++frame) {
        // Hits fall on every third frame, with the ship chosen by the frame modulo 4 and the
        // section by the hit modulo 3. Frames 0, 3, 6 and 9 strike ships 0, 3, 2 and 1; after
        // twelve hits, or 36 frames, each section of each ship has had its turn.
        Ship* ship = ships[static_cast<size_t>(frame) % ships.size()];
        if (frame % 3 == 0 && OnField(battle, ship)) {
            const int32_t section = (frame / 3) % 3;
            // Target and part follow from the frame number and the ship's own parts, with no
            // random draw, so two runs get the same blows.
            std::vector<SceneObject*> parts;
            for (SceneObject* object = ship->FirstObject(); object; object = ship->NextObject(object)) {
                if (object->m_PartCode == section)
                    parts.push_back(object);
            }
            DamageInfo hit;
            // The attacker comes from the other side of the ship that is struck.
            hit.attacker = battle.GetPlayer(ship->GetPlayerIndex() == kEnemy ? kOwner : kEnemy);
            hit.amount = 40.0f;
            // Every other hit has no part: the section takes it.
            if (!parts.empty() && frame % 2 == 0)
                hit.hitPart = parts[static_cast<size_t>(frame) % parts.size()];
            ship->Damage(hit);
        }
        if (frame == 30 && OnField(battle, ships[0])) {
            // The first turret still standing at this frame is shot away and then the loop ends,
            // as one is enough.
            for (size_t t = 0; t < ships[0]->GetTurrets().size(); ++t) {
                if (!ships[0]->GetTurrets()[t])
                    continue;
                SceneObject turret;
                turret.m_PartCode = 100000 + static_cast<int32_t>(t);
                DamageInfo blast;
                blast.attacker = battle.GetPlayer(kEnemy);
                blast.amount = 1.0e6f;
                blast.hitPart = &turret;
                ships[0]->Damage(blast);
                break;
            }
        }
        if (frame == 45 && OnField(battle, ships[1])) {
            DamageInfo cut;
            cut.attacker = battle.GetPlayer(kOwner);
            // Taken from the health left at this frame plus one, so the section is lost whatever
            // earlier hits did to it.
            cut.amount = ships[1]->GetSection(0)->GetHealth() + 1.0f;
            SceneObject mission;
            mission.m_PartCode = 0;
            cut.hitPart = &mission;
            ships[1]->Damage(cut);
        }
        battle.Update(1.0f / 30.0f, true);
        // Taken after the update, so the frame's damage and all that followed from it are in the
        // sum.
        sums.push_back(battle.SyncLogState());
        for (Ship* s : ships) {
            // Checked again because the update may have destroyed a ship. The manager is null in
            // the run without tables, which leaves the highest count at 0.
            if (OnField(battle, s) && s->GetDamageEffects()) {
                const DamageEffectManager& manager = *s->GetDamageEffects();
                *effects = std::max(*effects, static_cast<int32_t>(manager.GetActiveEffects().size() +
                                                                   manager.GetTurretEffects().size()));
            }
        }
    }
    return sums;
}

TEST_F(ShipDamageEffectTest, ADamagedBattleSumsTheSameWithAndWithoutItsEffects)
{
    std::vector<uint32_t> runs[2];
    int32_t effects[2] = {0, 0};
    // The first run is headless and has no tables, the second is drawn and has them, so a
    // difference in either would show in the sums.
    for (int run = 0; run < 2; ++run) {
        const bool shown = run == 1;
        Build(shown, shown);
        // The ships are made in the order listed, the same in both runs, since elements of a
        // braced list are evaluated from left to right.
        std::vector<Ship*> ships = {Make(ShipOfClass(0, kOwner), Vec3(2000.0f, 2000.0f, 0.0f)),
                                    Make(ShipOfClass(1, kEnemy), Vec3(2300.0f, 2000.0f, 0.0f)),
                                    Make(ShipOfClass(0, kEnemy), Vec3(2000.0f, 2300.0f, 0.0f)),
                                    Make(ShipOfClass(2, kOwner), Vec3(2300.0f, 2300.0f, 0.0f))};
        LogCapture quiet(0);
        runs[run] = DamagedBattleSums(*m_pBattle, ships, &effects[run]);
    }
    EXPECT_EQ(effects[0], 0);
    // Without this, equal sums could simply mean that no effects were there to disturb anything.
    EXPECT_GT(effects[1], 0) << "the shown battle carries effects";
    ASSERT_EQ(runs[0].size(), runs[1].size());
    // Stops at the first frame that differs, which is where the search for a cause has to begin;
    // later frames would only repeat it.
    for (size_t frame = 0; frame < runs[0].size(); ++frame)
        ASSERT_EQ(runs[0][frame], runs[1][frame]) << "frame " << frame;
}

} // namespace damageeffecttest
