// The result of a real battle: ships fielded under the strategy ids of the
// encounter's fleets, one destroyed and one short of a section, collected
// into the record the strategy host receives.
#include "game/app/BattleResultCollector.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/sim/SceneObject.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ShipLaunchParams.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"

#include "../combat/session/BattleTestSupport.h"
#include "RealBattleRig.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace battlerealresulttest {

using battletest::LogCapture;

// Battle time per update in seconds; 30 updates make one second.
constexpr float kFrame = 1.0f / 30.0f;

// The encounter and the battle are joined by ship ids alone: the constructor adds star ships under
// fixed ids, the test fields combat ships under the same ids, and the collector has to match them
// up.
class BattleRealResultTest : public realbattlerig::RealBattleRig {
protected:
    // Player 11 brings two ships, 13 one.
    BattleRealResultTest()
    {
        // The first argument is a position among the players, not an id: 0 is player 11 and 2 is
        // player 13. The same positions are used for fielding, for the attackers and for the
        // participant entries.
        for (uint32_t id : {kDamagedId, kWholeId})
            AddStarShip(0, id);
        AddStarShip(2, kDestroyedId);
    }

    // All three ships are fielded with the same last argument. The test relies on this when it
    // takes the damaged ship's starting healths as the expected values for the whole one.
    Ship* Field(int32_t player, uint32_t id, const Vec3& at)
    {
        return RealBattleRig::Field(player, id, at, "Picket");
    }

    // Returns a pointer into the record, valid only as long as the record lives, or null when the
    // ship has no damage state.
    static const ShipDamageState* DamageOf(const CombatResultRecord& result, uint32_t id)
    {
        for (const ShipDamageState& state : result.m_DamageStates)
            if (state.m_ShipId == static_cast<int32_t>(id))
                return &state;
        return nullptr;
    }

    static constexpr uint32_t kDamagedId = 1101;
    static constexpr uint32_t kWholeId = 1102;
    static constexpr uint32_t kDestroyedId = 1301;
};

TEST_F(BattleRealResultTest, TheDestroyedTheDamagedAndTheParticipantsOfARealBattle)
{
    ASSERT_TRUE(s_bLoaded);
    LogCapture quiet(0);
    m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
    ASSERT_NE(m_pBattle, nullptr);
    Ship* damaged = Field(0, kDamagedId, Vec3(6000.0f, 0.0f, 0.0f));
    Ship* whole = Field(0, kWholeId, Vec3(6000.0f, 600.0f, 0.0f));
    Ship* doomed = Field(2, kDestroyedId, Vec3(6000.0f, 1200.0f, 0.0f));
    ASSERT_TRUE(damaged && whole && doomed);
    // Read while the ship is still on the field. It serves as an index into the lost-ship counts
    // below, hence the two range checks.
    const int32_t lostClass = doomed->GetShipClass();
    ASSERT_GE(lostClass, 0);
    ASSERT_LT(lostClass, TacticalReport::kClassCount);
    m_pBattle->Update(kFrame, true);

    // Player 13 shoots away the damaged ship's first section, exactly; player
    // 11 destroys player 13's ship with one blow to the hull.
    const float full[3] = {damaged->GetSection(0)->GetHealth(), damaged->GetSection(1)->GetHealth(),
                           damaged->GetSection(2)->GetHealth()};
    // Part code 0 directs the hit to section 0; the checks on the other two sections show that it
    // went nowhere else.
    SceneObject firstSection;
    firstSection.m_PartCode = 0;
    DamageInfo hit;
    hit.attacker = m_pBattle->GetPlayer(2);
    // The exact health brings the section down to 0 with nothing left over, so the expected damage
    // figure is known exactly.
    hit.amount = full[0];
    hit.hitPart = &firstSection;
    hit.flags = DamageInfo::FLAG_COUNTED_HIT;
    damaged->Damage(hit);
    DamageInfo blow;
    blow.attacker = m_pBattle->GetPlayer(0);
    // Ten times the health, so that one blow is more than enough.
    blow.amount = 10.0f * doomed->GetHealth();
    blow.flags = DamageInfo::FLAG_COUNTED_HIT;
    doomed->Damage(blow);
    // Gives the battle one second to take the destroyed ship off the field. From here on doomed is
    // only compared as a pointer, not read through.
    for (int frame = 0; frame < 30; ++frame)
        m_pBattle->Update(kFrame, true);
    ASSERT_EQ(std::count(m_pBattle->GetFieldShips().begin(), m_pBattle->GetFieldShips().end(), doomed), 0);
    ASSERT_FALSE(damaged->GetSection(0)->IsAlive());

    const CombatResultRecord result = BattleResultCollector::Collect(&m_Encounter, m_pBattle.get());

    EXPECT_EQ(result.m_IdList1, std::vector<int32_t>{static_cast<int32_t>(kDestroyedId)}) << "destroyed";
    ASSERT_EQ(result.m_DamageStates.size(), 2u);
    const ShipDamageState* hurt = DamageOf(result, kDamagedId);
    ASSERT_NE(hurt, nullptr);
    EXPECT_EQ(hurt->m_Health.m_SectionHealth[0], 0.0f);
    EXPECT_EQ(hurt->m_Health.m_SectionHealth[1], full[1]);
    EXPECT_EQ(hurt->m_Health.m_SectionHealth[2], full[2]);
    const ShipDamageState* intact = DamageOf(result, kWholeId);
    ASSERT_NE(intact, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(intact->m_Health.m_SectionHealth[i], full[i]) << i;
    EXPECT_TRUE(result.m_Pairs.empty()) << "nothing captured";
    EXPECT_TRUE(result.m_Quads.empty()) << "nothing retreated";

    // Every player of the battle is a participant; the one looking on observes.
    ASSERT_EQ(result.m_ParticipantStats.size(), 4u);
    EXPECT_EQ(result.m_Observers, std::vector<int32_t>{14});
    // The entries are picked by position, 0 and 2, but FindReport takes the player id.
    const TacticalReport* elevenAboutThirteen = result.m_ParticipantStats[0].FindReport(13);
    const TacticalReport* thirteenAboutEleven = result.m_ParticipantStats[2].FindReport(11);
    ASSERT_TRUE(elevenAboutThirteen && thirteenAboutEleven);
    // The same hit is seen from both sides: what 13 did to 11 stands under m_ByThem in 11's report
    // about 13, and under m_ToThem in 13's report about 11.
    EXPECT_FLOAT_EQ(elevenAboutThirteen->m_ByThem.m_Damage, full[0]);
    EXPECT_EQ(elevenAboutThirteen->m_ByThem.m_FlaggedHits, 1);
    EXPECT_FLOAT_EQ(thirteenAboutEleven->m_ToThem.m_Damage, full[0]);
    // How much of the oversized blow is counted is left open; it has to be above zero and the same
    // in both reports.
    EXPECT_GT(elevenAboutThirteen->m_ToThem.m_Damage, 0.0f);
    EXPECT_FLOAT_EQ(thirteenAboutEleven->m_ByThem.m_Damage, elevenAboutThirteen->m_ToThem.m_Damage);
    // The loss is entered in 11's report about 13 and in 13's report about itself. 13's report
    // about 11 stays at 0, because the damaged ship survives.
    EXPECT_EQ(elevenAboutThirteen->m_ShipsLost[lostClass], 1);
    EXPECT_EQ(result.m_ParticipantStats[2].FindReport(13)->m_ShipsLost[lostClass], 1);
    EXPECT_EQ(thirteenAboutEleven->m_ShipsLost[lostClass], 0);

    // The ships that took part, the battle's length.
    std::vector<int32_t> present = result.m_IdList4;
    // Sorted on a copy, since the order of the ids is not part of what is checked.
    std::sort(present.begin(), present.end());
    EXPECT_EQ(present, (std::vector<int32_t>{1101, 1102, 1301}));
    EXPECT_FLOAT_EQ(result.m_Figure3, m_pBattle->GetTime());
    m_pBattle.reset();
}

} // namespace battlerealresulttest
