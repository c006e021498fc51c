// The AI rebellion of one player over a small server world: a rebel of the
// player's species waits, the player's colonies stand in a row from its home,
// and its fleets carry AI-driven and ordinary ships.
#include "ShipActionWorld.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTestSupport.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/AIRebellionRecord.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;
using servertest::Text;

// Checks how the server carries one player's AI rebellion from outbreak to end, using a world of
// three players and a row of colonies. Each test builds its own world, sets up the techs, ships or
// rebel flag that choose the outcome, then starts the rebellion and runs its update. Results are
// read from system ownership, the player's rebellion record and the events the player was sent.
// The outcomes covered are systems lost to the rebel, a virus that costs ships instead, slavery
// that wins systems back, and no rebel at all.
const char* const kRebellionTechs = R"(
tech { name CCC_Root
       allows "CCC_AI RP:1000"
       allows "CCC_AIVrus RP:1000"
       allows "CCC_AISlv RP:1000" }
tech { name CCC_AI }
tech { name CCC_AIVrus }
tech { name CCC_AISlv }
)";

// Player 0 rebels; player 1 is the rebel of its species; player 2 a bystander.
class RebellionWorld : public ShipActionWorld {
public:
    explicit RebellionWorld(int32_t colonies) : ShipActionWorld(3, colonies)
    {
        // The master tree has to be loaded first, because each player's tech tree below is built
        // on a pointer to it.
        techtest::LoadWarnings(kRebellionTechs, &m_pMaster);
        for (int32_t i = 0; i < 3; ++i) {
            ServerPlayer& player = Player(i);
            player.SetTechTree(std::make_unique<TechTree>(&player, m_pMaster.get()));
            player.GetTechTree()->Init(0, m_Server.GetRandom(), TechTree::BUILD_EVERYTHING);
        }
        Player(1).m_bRebelAI = true;
        Player(1).m_bNPC = true;
        // Every test therefore starts with player 0 already holding the AI tech.
        Player(0).GetTechTree()->AcquireTech(m_pMaster->FindTech("CCC_AI"), true, true);
        for (int32_t s = 0; s < colonies; ++s) {
            System(s).SetOwner(&Player(0));
            System(s).m_Population = 2000;
        }
        // A world without colonies has no System(0) to make the home.
        if (colonies > 0)
            Player(0).m_pHomeSystem = &System(0);
    }

    // The name must be one of those in kRebellionTechs, the only techs this world loads.
    void Acquire(int32_t player, const char* tech)
    {
        Player(player).GetTechTree()->AcquireTech(m_pMaster->FindTech(tech), true, true);
    }

    // Starts the player's rebellion and runs the turn's step of it.
    void Rebel()
    {
        // A failed ASSERT here leaves only this helper, not the calling test, so callers still
        // check the outcome themselves.
        ASSERT_TRUE(Player(0).StartAIRebellion());
        m_Server.UpdateAIRebellion(&Player(0), 1);
    }

    int32_t Owned(int32_t player) { return static_cast<int32_t>(Player(player).m_OwnedSystems.size()); }

    std::unique_ptr<MasterTechTree> m_pMaster;
};

// Keeps the events' order, so back() is the latest one and comparing the whole vector also rules
// out extra events.
std::vector<std::string> Labels(RebellionWorld& world, int32_t player)
{
    std::vector<std::string> labels;
    for (const PlayerEvent& event : world.Events(player))
        labels.push_back(event.m_Image);
    return labels;
}

TEST(AIRebellionCourse, TheRebelTakesAThirdOfTheSystemsFarthestFromHome)
{
    struct Case {
        int32_t m_BesidesHome;
        int32_t m_Lost;
    };
    // The third is taken of the colonies besides home and rounded down, but is at least one if
    // there are any: 7 / 3 gives 2, 2 / 3 would give 0 and becomes 1, and a lone home loses
    // nothing.
    for (const Case c : {Case{7, 2}, Case{2, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.m_BesidesHome);
        RebellionWorld world(c.m_BesidesHome + 1);
        world.Rebel();
        ASSERT_NE(world.Player(0).GetAIRecord(), nullptr);
        EXPECT_EQ(world.Player(0).GetAIRecord()->GetState(), AIRebellionRecord::STATE_ACTIVE);
        EXPECT_EQ(world.Owned(1), c.m_Lost);
        EXPECT_EQ(world.Owned(0), c.m_BesidesHome + 1 - c.m_Lost);
        // The rebel starts with 1000000 for each system it took, so 2000000 in the first case and
        // 0 in the last.
        EXPECT_EQ(world.Player(1).GetSavings(), c.m_Lost * 1000000);
        EXPECT_FALSE(world.Player(0).m_bAIBonus);
        // The farthest system goes first.
        if (c.m_Lost > 0)
            EXPECT_EQ(world.System(c.m_BesidesHome).GetOwner(), &world.Player(1));
        EXPECT_EQ(world.System(0).GetOwner(), &world.Player(0));
        ASSERT_EQ(Labels(world, 0), std::vector<std::string>{"EVENT_AIREBELLION"});
        const PlayerEvent event = world.Events(0)[0];
        EXPECT_EQ(event.m_Description, Text("EVENTSUM_AIREBELLION"));
        // rfind from position 0 can match only at the start, so the message must open with the
        // intro.
        EXPECT_EQ(event.m_Message.rfind(Text("EVENTMSG_AIREBELLION_INTRO"), 0), 0u) << event.m_Message;
        // Checked both ways: the singular text must appear for one lost system and be absent for
        // none or two.
        EXPECT_EQ(event.m_Message.find(Text("EVENTMSG_AIREBELLION_SYSTEMSLOST_ONE")) != std::string::npos,
                  c.m_Lost == 1)
            << event.m_Message;
        if (c.m_Lost > 0)
            EXPECT_NE(event.m_Message.find("(System " + std::to_string(c.m_BesidesHome)), std::string::npos)
                << event.m_Message;
        EXPECT_EQ(world.Player(0).GetAIRecord()->GetSystemIds().size(), static_cast<size_t>(c.m_Lost));
    }
}

TEST(AIRebellionCourse, AVirusAlreadyResearchedCostsOnlyTheAIDrivenShips)
{
    RebellionWorld world(4);
    // The virus must be held before the rebellion starts, since Rebel() settles the outcome in the
    // same call.
    world.Acquire(0, "CCC_AIVrus");
    ShipDesign* driven = world.MakeDesign(SECTIONFLAG_AICONTROL);
    ShipDesign* crewed = world.MakeDesign(0);
    StarFleet* fleet = world.AddFleet(0, 1);
    world.AddShip(fleet, driven);
    world.AddShip(fleet, driven);
    StarShip* kept = world.AddShip(fleet, crewed);

    world.Rebel();
    ASSERT_EQ(fleet->GetShipCount(), 1);
    EXPECT_EQ(fleet->GetShip(0), kept);
    EXPECT_EQ(world.Owned(0), 4);
    EXPECT_EQ(world.Owned(1), 0);
    ASSERT_EQ(Labels(world, 0), std::vector<std::string>{"EVENT_AIREBELLION_TERMBYVIRUS"});
    const std::string message = world.Events(0)[0].m_Message;
    EXPECT_NE(message.find(Text("EVENTMSG_AIREBELLION_TERMBYVIRUS_INTRO")), std::string::npos) << message;
    EXPECT_NE(message.find("2 ships"), std::string::npos) << message;
    // Despite the event's name the record stays, still active, after the virus has done its work.
    EXPECT_EQ(world.Player(0).GetAIRecord()->GetState(), AIRebellionRecord::STATE_ACTIVE);
}

TEST(AIRebellionCourse, SlaveryWinsBackWhatTheRebelStillHoldsAndEndsTheRebellion)
{
    RebellionWorld world(8);
    world.Rebel();
    ASSERT_EQ(world.Owned(1), 2);
    // Copied now because the record is gone once the rebellion ends, and the ids are needed after
    // that.
    const std::vector<uint32_t> taken = world.Player(0).GetAIRecord()->GetSystemIds();
    // The rebel lost one of its systems to someone else meanwhile.
    world.System(7).SetOwner(&world.Player(2));
    ASSERT_EQ(world.Owned(1), 1);
    for (IOwnedSystem* owned : world.Player(1).m_OwnedSystems)
        dynamic_cast<ServerSystem*>(owned)->m_Population = 4000;

    // Phase 1 leaves the notice for the results' phase.
    world.Acquire(0, "CCC_AISlv");
    // Acquiring the tech is enough to change the state; no update has run yet.
    ASSERT_EQ(world.Player(0).GetAIRecord()->GetState(), AIRebellionRecord::STATE_SLAVERY);
    world.m_Server.UpdateAIRebellion(&world.Player(0), 1);
    ASSERT_NE(world.Player(0).GetAIRecord(), nullptr);
    world.m_Server.UpdateAIRebellion(&world.Player(0), 0);

    EXPECT_EQ(world.Player(0).GetAIRecord(), nullptr);
    EXPECT_EQ(world.Owned(1), 0);
    // Of 8 colonies 2 were lost and 1 came back, which makes 7; system 7 stays with player 2.
    EXPECT_EQ(world.Owned(0), 7);
    EXPECT_EQ(world.System(7).GetOwner(), &world.Player(2));
    int32_t regained = 0;
    for (uint32_t id : taken) {
        const auto* system = world.m_Server.LookupObject<ServerSystem>(id);
        ASSERT_NE(system, nullptr);
        // Skips system 7, which is among the ids taken but now belongs to player 2.
        if (system->GetOwner() != &world.Player(0))
            continue;
        ++regained;
        // The regained system had 4000 before the update and returns with 500.
        EXPECT_EQ(system->GetPopulation(), 500);
    }
    EXPECT_EQ(regained, 1);
    EXPECT_TRUE(world.Player(0).m_bAIBonus);
    // The outbreak's own event is still in the list, so only the last one is compared.
    ASSERT_EQ(Labels(world, 0).back(), "EVENT_AIREBELLION_TERMBYSLAVE");
    const std::string message = world.Events(0).back().m_Message;
    EXPECT_NE(message.find(Text("EVENTMSG_AISLAVE_SYSTEMSREGAINED_ONE")), std::string::npos) << message;
    // A new rebellion could start again, but slavery makes its odds 0.
    EXPECT_EQ(world.Player(0).GetOutbreakOdds(world.m_pMaster->FindTech("CCC_AI")), 0.0f);
}

TEST(AIRebellionCourse, WithoutARebelTheRebellionEndsAtOnce)
{
    RebellionWorld world(4);
    // StartAIRebellion still succeeds without a rebel; it is the update that drops the record,
    // gives the bonus back and sends no event.
    world.Player(1).m_bRebelAI = false;
    world.Rebel();
    EXPECT_EQ(world.Player(0).GetAIRecord(), nullptr);
    EXPECT_EQ(world.Owned(0), 4);
    EXPECT_TRUE(world.Player(0).m_bAIBonus);
    EXPECT_TRUE(world.Events(0).empty());
}

} // namespace
