#include "game/combat/munitions/Bolt.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/render/Model.h"
#include "game/defs/GameDefinitions.h"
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

// Every file a shipped bolt or siege payload names is in the data, and so is
// the planet's bolt decal.
TEST(MunitionsContentTest, EveryNameOfTheShippedBoltAndSiegePayloadsIsInTheData)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    SpeciesInfo::Init();
    GameDefinitions definitions;
    {
        qvtest::LogCapture quiet(0);
        GlobalConsts::LoadAll();
        ASSERT_TRUE(definitions.LoadGameDefinitions());
    }
    FileSystem* files = FileSystem::Get();
    ASSERT_NE(files, nullptr);
    int bolts = 0;
    int sieges = 0;
    auto expectFile = [&](const std::string& name, const std::string& weapon) {
        if (!name.empty())
            EXPECT_TRUE(files->Exists(name)) << weapon << ": " << name;
    };
    for (const std::unique_ptr<Weapon>& weapon : definitions.GetWeaponDictionary()->GetWeapons()) {
        const Payload* payload = weapon->m_pPayload.get();
        if (!payload || (payload->GetKind() != PAYLOAD_BOLT && payload->GetKind() != PAYLOAD_SIEGE))
            continue;
        const std::vector<const std::string*> common = {
            &payload->m_ImpactEffect,      &payload->m_ImpactSound,  &payload->m_PlanetImpactEffect,
            &payload->m_PlanetImpactSound, &payload->m_ExpireEffect, &payload->m_ExpireSound,
            &payload->m_ImpactDecal};
        for (const std::string* name : common)
            expectFile(*name, weapon->m_FilePath);
        if (payload->GetKind() == PAYLOAD_BOLT) {
            ++bolts;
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
    EXPECT_GE(bolts, 10);
    EXPECT_GE(sieges, 1);
    ASSERT_FALSE(PLANET_BOLT_IMPACT_DECALNAME.empty());
    EXPECT_TRUE(files->Exists(PLANET_BOLT_IMPACT_DECALNAME));
    EXPECT_GT(PLANET_BOLT_IMPACT_DECALWIDTHSCALE, 0.0f);
    EXPECT_GT(PLANET_BOLT_IMPACT_DECALHEIGHTSCALE, 0.0f);
    EXPECT_GT(PLANET_BOLT_IMPACT_DECALDEPTHSCALE, 0.0f);
}

} // namespace munitionscontenttest
