/*
 * Checks how a sighted fleet turns into a spoken cue: the ships' classes are weighed into a
 * strength, and the strength and what is known of the fleet choose the cue. Cues wait in several
 * sets, which can be merged, and playing them empties the sets while capping how many are heard.
 */
#include "game/strategy/client/ClientSpeechCues.h"

#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using modeltest::LogCapture;

// A fleet of ships of the given design classes (-1: a ship without design).
struct SightedFleet {
    // The ship holds a plain pointer to its design, so m_Designs owns the designs on the heap,
    // where they stay put as the vector grows.
    explicit SightedFleet(const std::vector<int32_t>& classes)
    {
        for (int32_t shipClass : classes) {
            ShipDesign* design = nullptr;
            if (shipClass >= 0) {
                m_Designs.push_back(std::make_unique<ShipDesign>());
                m_Designs.back()->m_ShipClass = shipClass;
                design = m_Designs.back().get();
            }
            m_Fleet.AddShip(std::make_unique<StarShip>(design));
        }
    }
    // Declared before the fleet so that it is destroyed after it, and no ship outlives its design.
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
    StarFleet m_Fleet;
};

TEST(ClientSpeechCues, FleetStrengthWeighsTheShipClasses)
{
    // Class 0 weighs 1, class 1 weighs 4 and class 2 weighs 16, so two of class 1 and one of class
    // 0 make 9. A ship without a design adds nothing.
    EXPECT_EQ(9, GetFleetSightingStrength(SightedFleet({1, 1, 0}).m_Fleet));
    EXPECT_EQ(16 + 4 + 1, GetFleetSightingStrength(SightedFleet({2, 1, 0, -1}).m_Fleet));
    EXPECT_EQ(0, GetFleetSightingStrength(SightedFleet({}).m_Fleet));
}

TEST(ClientSpeechCues, SightingCueFollowsStrengthAndKnowledge)
{
    struct Case {
        bool m_Unknown;
        bool m_Partial;
        int32_t m_Strength;
        int32_t m_Cue;
    };
    // The rows sit on both sides of each limit: 1 to 5 is small, 6 to 30 average, 31 to 70 bigger,
    // 71 and up really big, and 0 gives no cue. Partial knowledge turns strength 9 into the
    // unknown-size cue but leaves 71 as it is; an unknown fleet overrides both.
    const Case cases[] = {
        {false, false, 9, CLIENT_SPEECH_ENEMY_FLEET_AVERAGE}, // two cruisers and a destroyer
        {false, false, 6, CLIENT_SPEECH_ENEMY_FLEET_AVERAGE},
        {false, false, 5, CLIENT_SPEECH_ENEMY_FLEET_SMALL},
        {false, false, 1, CLIENT_SPEECH_ENEMY_FLEET_SMALL},
        {false, false, 0, -1},
        {false, false, 30, CLIENT_SPEECH_ENEMY_FLEET_AVERAGE},
        {false, false, 31, CLIENT_SPEECH_ENEMY_FLEET_BIGGER},
        {false, false, 70, CLIENT_SPEECH_ENEMY_FLEET_BIGGER},
        {false, false, 71, CLIENT_SPEECH_ENEMY_FLEET_REALBIG},
        {false, true, 9, CLIENT_SPEECH_ENEMY_FLEET_UNKNOWN},
        {false, true, 71, CLIENT_SPEECH_ENEMY_FLEET_REALBIG},
        {true, true, 0, CLIENT_SPEECH_UNKNOWN_FLEET},
        {true, false, 71, CLIENT_SPEECH_UNKNOWN_FLEET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_Strength) + (c.m_Unknown ? " unknown" : "") +
                     (c.m_Partial ? " partial" : ""));
        EXPECT_EQ(c.m_Cue, ChooseFleetSightingCue(c.m_Unknown, c.m_Partial, c.m_Strength));
    }
}

TEST(ClientSpeechCues, AtMostFiveCuesPlayInSetAndIdOrder)
{
    SpeechCueSets sets;
    sets[0] = {23, 14};
    sets[1] = {40, 38, 39};
    sets[2] = {2, 1};
    std::vector<int32_t> played;
    LogCapture log;
    // Seven cues wait. Sets 0 and 1 supply the five that play, each in ascending order, so both
    // cues of set 2 are skipped with one warning apiece.
    EXPECT_EQ(5, PlayQueuedSpeechCues(sets, [&](int32_t cue) { played.push_back(cue); }));
    EXPECT_EQ((std::vector<int32_t>{14, 23, 38, 39, 40}), played);
    const std::string line = "Skipping strategy speech event, too many queued already.\n";
    EXPECT_EQ(line + line, log.Warnings());
    // Skipped cues are dropped as well, not kept for the next call.
    for (const std::set<int32_t>& cues : sets)
        EXPECT_TRUE(cues.empty());
}

TEST(ClientSpeechCues, MergeAddsSetBySet)
{
    SpeechCueSets target;
    target[0] = {22};
    SpeechCueSets source;
    source[0] = {22, 23};
    source[2] = {5};
    // Cue 22 is in both and stays single, because the sets hold unique numbers.
    MergeSpeechCues(target, source);
    EXPECT_EQ((std::set<int32_t>{22, 23}), target[0]);
    EXPECT_TRUE(target[1].empty());
    EXPECT_EQ((std::set<int32_t>{5}), target[2]);
}

} // namespace
