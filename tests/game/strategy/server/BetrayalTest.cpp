/*
 * Feeds a battle result in which player 0 betrays player 1 into ApplyEncounterResults and checks
 * the consequences. A table of cases varies the alliance switch and the members. The recording
 * manager shows which alliance and pact were left, and the event messages show who was told and at
 * what length.
 */
#include "ServerWorld.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using servertest::ServerWorld;

// The host's alliance manager as the diplomacy screens' negotiator will be:
// it writes down who leaves what.
class RecordingManager : public StrategyServer::AllianceManager {
public:
    void OnLeaveAlliance(StrategyPlayer* player) override { m_Left.push_back(player->GetPlayerIndex()); }
    void OnLeaveNonAggression(StrategyPlayer* player, StrategyPlayer* other) override
    {
        m_Pacts.emplace_back(player->GetPlayerIndex(), other->GetPlayerIndex());
    }
    std::vector<int32_t> m_Left;
    // Each pair holds the player who leaves first and the other party second, so {0, 1} means
    // player 0 left its pact with player 1.
    std::vector<std::pair<int32_t, int32_t>> m_Pacts;
};

// The messages of the betrayal events a player received.
std::vector<std::string> BetrayalMessages(StrategyPlayer& player)
{
    std::vector<std::string> out;
    if (const PlayerEventTurn* bucket = player.m_Events.FindTurn(player.GetCurrentTurn()))
        for (const PlayerEvent& event : bucket->m_Events)
            if (event.m_Image == "EVENT_BETRAYAL")
                out.push_back(event.m_Message);
    return out;
}

// Counts newline characters, so a last line without one is not counted.
int32_t Lines(const std::string& message)
{
    int32_t count = 0;
    for (char c : message)
        count += c == '\n';
    return count;
}

// Player 0 fires on player 1 in a battle at system 0, in a real application
// of the turn's encounter results; the alliance of 0 has the members given.
TEST(Betrayal, TheBetrayerLosesItsPactAndItsAllianceAndItsAlliesHear)
{
    struct Case {
        const char* m_Name;
        bool m_bAlliances;
        uint32_t m_AllianceMask; // player 0's alliance; 0: none
        int32_t m_BetrayerLines; // 0: no event at all
        std::vector<int32_t> m_Left;
        int32_t m_OtherAllyEvents;
    };
    // Mask bits are player indices: 0x3 is players 0 and 1, 0xF is all four. In the two-member
    // case the victim is therefore the betrayer's only ally.
    const Case cases[] = {
        {"alliances off", false, 0x3, 0, {}, 0},
        {"no alliance", true, 0, 2, {}, 0},
        {"two members", true, 0x3, 4, {0}, 0},
        {"four members", true, 0xF, 3, {0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        ServerWorld world(4, 1);
        StrategyServer& server = world.m_Server;
        server.SetAlliancesEnabled(c.m_bAlliances);
        RecordingManager manager;
        server.SetAllianceManager(&manager);
        for (int32_t p = 0; p < 4; ++p)
            if (c.m_AllianceMask & (1u << p)) {
                world.Player(p).m_Team.m_AllianceId = 1;
                world.Player(p).m_Team.m_AllianceMask = c.m_AllianceMask;
            }
        // The pact is set in every case, even with alliances off. An empty m_Pacts there shows
        // that the switch suppresses the whole betrayal, not just the alliance part.
        world.Player(0).m_Team.m_NonAggressionMask |= world.Player(1).GetPlayerBit();

        auto encounter = std::make_unique<TurnEncounter>();
        encounter->m_pSystem = &world.System(0);
        for (int32_t p = 0; p < 2; ++p) {
            TurnEncounter::Participant participant;
            participant.m_pPlayer = &world.Player(p);
            encounter->m_Participants.push_back(participant);
        }
        server.m_Encounters.push_back(std::move(encounter));
        // One result for the one encounter, with one stats entry for each of its two participants
        // in the same order. Entry 0 is thus player 0's view of the battle.
        std::vector<CombatResultRecord> results(1);
        results[0].m_ParticipantStats.resize(2);
        TacticalReport fired;
        fired.m_SubjectId = static_cast<int32_t>(world.Player(1).GetID());
        fired.m_ToThem.m_bBetrayal = true;
        // The report on player 1 sits at index 1, behind a default one, and names its subject by
        // object id rather than player index.
        results[0].m_ParticipantStats[0].m_TacticalReports = {TacticalReport(), fired};
        server.ApplyEncounterResults(results);

        const std::vector<std::string> betrayer = BetrayalMessages(world.Player(0));
        const std::vector<std::string> victim = BetrayalMessages(world.Player(1));
        if (c.m_BetrayerLines == 0) {
            EXPECT_TRUE(betrayer.empty());
            EXPECT_TRUE(victim.empty());
            EXPECT_TRUE(manager.m_Pacts.empty());
            continue;
        }
        ASSERT_EQ(betrayer.size(), 1u);
        EXPECT_EQ(Lines(betrayer[0]), c.m_BetrayerLines) << betrayer[0];
        // The victim receives exactly the betrayer's message, not a version of its own.
        EXPECT_EQ(victim, betrayer);
        EXPECT_EQ(manager.m_Left, c.m_Left);
        EXPECT_EQ(manager.m_Pacts, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
        // Players 2 and 3 hear of it only as members of the alliance. With mask 0x3 they are
        // outsiders and get nothing; with 0xF each gets one shorter message of two lines.
        for (int32_t p = 2; p < 4; ++p) {
            const std::vector<std::string> ally = BetrayalMessages(world.Player(p));
            ASSERT_EQ(static_cast<int32_t>(ally.size()), c.m_OtherAllyEvents) << p;
            if (!ally.empty())
                EXPECT_EQ(Lines(ally[0]), 2) << ally[0];
        }
    }
}

} // namespace
