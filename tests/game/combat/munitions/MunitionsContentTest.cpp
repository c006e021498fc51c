/*
 * Loads the shipped game definitions and checks that the files, models, frames and classes named
 * by weapon payloads can be found. The fixture rebuilds the file system and the definitions before
 * each test, so no test relies on what another one loaded. Each test then walks the whole weapon
 * dictionary, picks payloads by kind, casts them to the matching type and looks their names up in
 * the file system. The payloads met are counted along the way, and the counts are checked after
 * the loop so that a walk that matched nothing cannot pass.
 */
#include "game/combat/munitions/Beam.h"
#include "game/combat/munitions/Bolt.h"
#include "game/combat/munitions/RiderBase.h"
#include "game/combat/munitions/Torpedo.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/render/Model.h"
#include "game/combat/entities/AssaultShuttleConstants.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/defs/WeaponPayload.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace munitionscontenttest {

// The shipped definitions, loaded from the data folder for each test.
class MunitionsContentTest : public ::testing::Test {
protected:
    // The order matters: the data folder has to be mounted before anything that reads definitions
    // from it. GoogleTest calls this before each test body and skips the body if the assertion at
    // the end fails, so the tests can take loaded definitions for granted.
    void SetUp() override
    {
        // Drops the file system left by an earlier test, so the next line starts from the data
        // folder alone.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        // Lives until the end of this method, so it covers the constants and the definitions but
        // not the two calls before it.
        qvtest::LogCapture quiet(0);
        GlobalConsts::LoadAll();
        ASSERT_TRUE(m_Definitions.LoadGameDefinitions());
    }

    // GoogleTest builds a new fixture object for each test, so these definitions start out
    // unloaded every time.
    GameDefinitions m_Definitions;
};

// Every file a shipped bolt or siege payload names is in the data, and so is
// the planet's bolt decal.
TEST_F(MunitionsContentTest, EveryNameOfTheShippedBoltAndSiegePayloadsIsInTheData)
{
    GameDefinitions& definitions = m_Definitions;
    FileSystem* files = FileSystem::Get();
    // The lambda below calls through this pointer, so a null one has to end the test here.
    ASSERT_NE(files, nullptr);
    int bolts = 0;
    int sieges = 0;
    // An empty name passes, because a payload may leave an effect or sound out; only a name that
    // is given must exist. The weapon's path is added to the message, since the same file name may
    // be used by several weapons.
    auto expectFile = [&](const std::string& name, const std::string& weapon) {
        if (!name.empty())
            EXPECT_TRUE(files->Exists(name)) << weapon << ": " << name;
    };
    for (const std::unique_ptr<Weapon>& weapon : definitions.GetWeaponDictionary()->GetWeapons()) {
        const Payload* payload = weapon->m_pPayload.get();
        // The null test comes first because the kind can only be asked of a payload that is there.
        if (!payload || (payload->GetKind() != PAYLOAD_BOLT && payload->GetKind() != PAYLOAD_SIEGE))
            continue;
        // Pointers into the payload, not copies; they stay valid because the dictionary owns the
        // weapon throughout the loop.
        const std::vector<const std::string*> common = {
            &payload->m_ImpactEffect,      &payload->m_ImpactSound,  &payload->m_PlanetImpactEffect,
            &payload->m_PlanetImpactSound, &payload->m_ExpireEffect, &payload->m_ExpireSound,
            &payload->m_ImpactDecal};
        for (const std::string* name : common)
            expectFile(*name, weapon->m_FilePath);
        if (payload->GetKind() == PAYLOAD_BOLT) {
            ++bolts;
            // The cast is unchecked and rests on the kind tested just above. A new kind let
            // through the filter would land in the siege branch, so it needs a branch of its own.
            const auto* bolt = static_cast<const BoltPayload*>(payload);
            for (const std::string* name : {&bolt->m_Effect, &bolt->m_RicochetEffect, &bolt->m_RicochetSound,
                                            &bolt->m_AreaImpactEffect})
                expectFile(*name, weapon->m_FilePath);
        } else {
            ++sieges;
            const auto* siege = static_cast<const SiegePayload*>(payload);
            for (const std::string* name :
                 {&siege->m_Model, &siege->m_CollisionEffect, &siege->m_CollisionSound})
                expectFile(*name, weapon->m_FilePath);
        }
    }
    // Lower bounds rather than exact counts: new weapons can be added freely, while an empty
    // dictionary or a broken kind filter still fails.
    EXPECT_GE(bolts, 10);
    EXPECT_GE(sieges, 1);
    // Unlike a payload's names, this one may not be empty.
    ASSERT_FALSE(PLANET_BOLT_IMPACT_DECALNAME.empty());
    EXPECT_TRUE(files->Exists(PLANET_BOLT_IMPACT_DECALNAME));
    EXPECT_GT(PLANET_BOLT_IMPACT_DECALWIDTHSCALE, 0.0f);
    EXPECT_GT(PLANET_BOLT_IMPACT_DECALHEIGHTSCALE, 0.0f);
    EXPECT_GT(PLANET_BOLT_IMPACT_DECALDEPTHSCALE, 0.0f);
}

// Every file a shipped missile, mine or torpedo payload names is in the
// data; every missile model loads with the thrust node its payload names,
// and the plasma torpedo's collision mesh loads with a mesh.
TEST_F(MunitionsContentTest, EveryNameOfTheShippedGuidedPayloadsIsInTheData)
{
    GameDefinitions& definitions = m_Definitions;
    FileSystem* files = FileSystem::Get();
    ASSERT_NE(files, nullptr);
    // Slot 0 counts missiles, slot 1 mines and slot 2 torpedoes.
    int counts[3] = {0, 0, 0};
    auto expectFile = [&](const std::string& name, const std::string& weapon) {
        if (!name.empty())
            EXPECT_TRUE(files->Exists(name)) << weapon << ": " << name;
    };
    for (const std::unique_ptr<Weapon>& weapon : definitions.GetWeaponDictionary()->GetWeapons()) {
        const Payload* payload = weapon->m_pPayload.get();
        // A weapon without a payload gets -1, which lets the one test below skip it too. This
        // relies on none of the three kinds having that value.
        const int32_t kind = payload ? payload->GetKind() : -1;
        if (kind != PAYLOAD_MISSILE && kind != PAYLOAD_MINE && kind != PAYLOAD_TORPEDO)
            continue;
        // The three kinds share this base, so their common names are checked once here and only
        // the names of their own in the branches.
        const auto* guided = static_cast<const GuidedPayload*>(payload);
        for (const std::string* name :
             {&guided->m_ImpactEffect, &guided->m_ImpactSound, &guided->m_PlanetImpactEffect,
              &guided->m_PlanetImpactSound, &guided->m_ImpactDecal, &guided->m_AreaImpactEffect,
              &guided->m_ThrustSound})
            expectFile(*name, weapon->m_FilePath);
        if (kind == PAYLOAD_MISSILE) {
            ++counts[0];
            const auto* missile = static_cast<const MissilePayload*>(payload);
            expectFile(missile->m_Model, weapon->m_FilePath);
            expectFile(missile->m_ThrustEffect, weapon->m_FilePath);
            Model model;
            {
                // The inner block ends the capture as soon as the model has loaded, before the
                // node checks. A failed load ends the whole test, not just this weapon's turn.
                qvtest::LogCapture quiet(0);
                ASSERT_TRUE(model.Load(missile->m_Model.c_str(), true)) << missile->m_Model;
            }
            // Checked apart from the lookup, so a payload that names no node is reported as such.
            EXPECT_FALSE(missile->m_ThrustNode.empty()) << weapon->m_FilePath;
            EXPECT_NE(model.FindFrame(missile->m_ThrustNode.c_str(), 1), nullptr)
                << missile->m_Model << ": " << missile->m_ThrustNode;
        } else if (kind == PAYLOAD_MINE) {
            ++counts[1];
            const auto* mine = static_cast<const MinePayload*>(payload);
            for (const std::string* name : {&mine->m_Model, &mine->m_TriggerEffect, &mine->m_TriggerSound})
                expectFile(*name, weapon->m_FilePath);
        } else {
            ++counts[2];
            // A torpedo payload names an effect and no model here; the collision mesh comes from a
            // class constant, so it is loaded once after the loop.
            expectFile(static_cast<const TorpedoPayload*>(payload)->m_Effect, weapon->m_FilePath);
        }
    }
    // Each kind has its own floor: counts of 9, 5 and 4 fail on the torpedoes alone, though 18
    // weapons were seen.
    EXPECT_GE(counts[0], 5);
    EXPECT_GE(counts[1], 5);
    EXPECT_GE(counts[2], 5);
    Model collision;
    ASSERT_TRUE(collision.Load(Torpedo::kCollisionModel, true));
    // A load can succeed on a model without geometry, so the mesh list is checked as well.
    EXPECT_FALSE(collision.GetMeshLists().empty());
}

// Every file a shipped beam or lightning payload names is in the data, and so is the glow
// every beam leaves where it burns.
TEST_F(MunitionsContentTest, EveryNameOfTheShippedBeamAndLightningPayloadsIsInTheData)
{
    GameDefinitions& definitions = m_Definitions;
    FileSystem* files = FileSystem::Get();
    ASSERT_NE(files, nullptr);
    int beams = 0;
    int lightnings = 0;
    for (const std::unique_ptr<Weapon>& weapon : definitions.GetWeaponDictionary()->GetWeapons()) {
        const Payload* payload = weapon->m_pPayload.get();
        if (!payload || (payload->GetKind() != PAYLOAD_BEAM && payload->GetKind() != PAYLOAD_CHAINLIGHTNING))
            continue;
        // Both branches below set this, as the filter above lets only the two kinds through. It
        // gives the loop one list for two unrelated payload types.
        const std::string* effect = nullptr;
        if (payload->GetKind() == PAYLOAD_BEAM) {
            ++beams;
            effect = &static_cast<const BeamPayload*>(payload)->m_Effect;
        } else {
            ++lightnings;
            effect = &static_cast<const ChainLightningPayload*>(payload)->m_Effect;
        }
        for (const std::string* name : {effect, &payload->m_ImpactEffect, &payload->m_ImpactSound,
                                        &payload->m_PlanetImpactEffect, &payload->m_PlanetImpactSound}) {
            if (!name->empty())
                EXPECT_TRUE(files->Exists(*name)) << weapon->m_FilePath << ": " << *name;
        }
    }
    EXPECT_GE(beams, 10);
    EXPECT_GE(lightnings, 2);
    EXPECT_TRUE(files->Exists("Effects/BeamBurnIn.Effect"));
    // The decal name depends on the flag, so both variants are tried.
    for (bool heavy : {false, true}) {
        ASSERT_FALSE(GetBeamDecalName(heavy).empty()) << heavy;
        EXPECT_TRUE(files->Exists(GetBeamDecalName(heavy))) << heavy;
    }
}

// Every file a shipped node cannon or grapple payload names is in the data;
// a grapple's hook flies, and the tractor beam tethers.
TEST_F(MunitionsContentTest, EveryNameOfTheShippedNodeCannonAndGrapplePayloadsIsInTheData)
{
    GameDefinitions& definitions = m_Definitions;
    FileSystem* files = FileSystem::Get();
    ASSERT_NE(files, nullptr);
    int cannons = 0;
    int grapples = 0;
    auto expectFile = [&](const std::string& name, const std::string& weapon) {
        // Stricter than in the other tests: here an empty name is a failure. The test that follows
        // keeps it from being reported a second time as a missing file.
        EXPECT_FALSE(name.empty()) << weapon;
        if (!name.empty())
            EXPECT_TRUE(files->Exists(name)) << weapon << ": " << name;
    };
    for (const std::unique_ptr<Weapon>& weapon : definitions.GetWeaponDictionary()->GetWeapons()) {
        const Payload* payload = weapon->m_pPayload.get();
        if (payload && payload->GetKind() == PAYLOAD_NODECANNON) {
            ++cannons;
            const auto* cannon = static_cast<const NodeCannonPayload*>(payload);
            for (const std::string* name : {&cannon->m_BeamEffect, &cannon->m_ImpactEffect})
                expectFile(*name, weapon->m_FilePath);
            EXPECT_GT(cannon->m_ImpactRadius, 0.0f) << weapon->m_FilePath;
        } else if (payload && payload->GetKind() == PAYLOAD_GRAPPLE) {
            ++grapples;
            const auto* grapple = static_cast<const GrapplePayload*>(payload);
            for (const std::string* name :
                 {&grapple->m_HookEffect, &grapple->m_ImpactEffect, &grapple->m_ImpactSound,
                  &grapple->m_BreakSound, &grapple->m_ChainEffect, &grapple->m_ChainTexture})
                expectFile(*name, weapon->m_FilePath);
            // All three limits are strict. The last one comes to 2 * 10000 * 10 = 200000, so a
            // break force of exactly 200000 fails.
            EXPECT_GT(weapon->m_MuzzleSpeed, 0.0f) << weapon->m_FilePath;
            EXPECT_GT(weapon->m_Range, 0.0f) << weapon->m_FilePath;
            // The chain holds beyond half the range for a while before it breaks.
            EXPECT_GT(grapple->m_BreakForce, 2.0f * 10000.0f * 10.0f) << weapon->m_FilePath;
        } else if (payload && payload->GetKind() == PAYLOAD_BEAM &&
                   weapon->m_FilePath.find("bem_tractor") != std::string::npos) {
            // The tractor has the same payload kind as other beams, so it is picked out by its
            // file path.
            EXPECT_TRUE(static_cast<const BeamPayload*>(payload)->m_Grapple);
        }
    }
    EXPECT_GE(cannons, 1);
    EXPECT_GE(grapples, 1);
}

// Every shipped rider weapon names a rider class and a section whose model
// has the "dock" frame it meets its runway with; its effects are in the data.
TEST_F(MunitionsContentTest, EveryShippedRiderNamesARiderClassAndADockedSection)
{
    GameDefinitions& definitions = m_Definitions;
    // Done before the first lookup, since the loop asks whether one class descends from another.
    EntityClassRegistry::RelinkHierarchy();
    FileSystem* files = FileSystem::Get();
    ASSERT_NE(files, nullptr);
    int riders = 0;
    for (const std::unique_ptr<Weapon>& weapon : definitions.GetWeaponDictionary()->GetWeapons()) {
        const Payload* payload = weapon->m_pPayload.get();
        if (!payload || payload->GetKind() != PAYLOAD_RIDER)
            continue;
        ++riders;
        const auto* rider = static_cast<const RiderPayload*>(payload);
        // The class is named by a string in the data, so a misspelt name shows up only at this
        // lookup. A null result ends the test because the next check dereferences it.
        const ClassDesc* desc = EntityClassRegistry::FindByName(rider->m_EntityType.c_str());
        ASSERT_NE(desc, nullptr) << weapon->m_FilePath << ": " << rider->m_EntityType;
        EXPECT_TRUE(desc->IsA(&RiderBase::s_ClassDesc)) << weapon->m_FilePath << ": " << rider->m_EntityType;
        // The payload names a section file, not a model; the model's path is read from the section
        // found, which therefore must not be null.
        const SectionDictionary::Section* section =
            definitions.GetSectionDictionary()->GetSection(rider->m_SectionFile);
        ASSERT_NE(section, nullptr) << weapon->m_FilePath << ": " << rider->m_SectionFile;
        Model model;
        {
            qvtest::LogCapture quiet(0);
            ASSERT_TRUE(model.Load(section->m_Model.c_str())) << section->m_Model;
        }
        EXPECT_NE(model.FindFrame(RiderBase::kDockFrameName, 5), nullptr) << section->m_Model;
        for (const std::string* name :
             {&rider->m_PrefireEffect, &rider->m_DetachEffect, &rider->m_AttachEffect,
              &rider->m_BoardingEffect, &payload->m_ImpactEffect}) {
            if (!name->empty())
                EXPECT_TRUE(files->Exists(*name)) << weapon->m_FilePath << ": " << *name;
        }
    }
    // An exact count, unlike the floors in the other tests: adding or removing a shipped rider
    // weapon means changing this number.
    EXPECT_EQ(riders, 6);
    // These names are constants that belong to no payload, so they are checked once, outside the
    // loop, and without an exemption for empty names.
    for (const std::string* name :
         {&ASSAULTSHUTTLE_STRAFE_EXPLOSION_PSYS_NAME, &ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_NAME})
        EXPECT_TRUE(files->Exists(*name)) << *name;
}

} // namespace munitionscontenttest
