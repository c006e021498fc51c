// The star map's distance, gate and move lines without a device: what each
// reads of Lines.script, the pieces each lays, the gate line's fades and
// animation, and the labels' rounding.
#include "TestSupport.h"
#include "engine/core/CommonLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/starmap/DistanceLine.h"
#include "game/ui/starmap/GateLine.h"
#include "game/ui/starmap/GateLineAnimation.h"
#include "game/ui/starmap/MoveLine.h"
#include "game/ui/starmap/TradeLineStyle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a scratch directory and a fresh file system. The directory is a member, so it is
// made before SetUp and removed only after TearDown has shut the file system down.
class StarMapLineObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        // The working directory comes before the shipped data, so a script written by a test is
        // found in place of a shipped one with the same name.
        FileSystem::Initialise({".", qvtest::DataDir().string()});
    }
    void TearDown() override
    {
        FileSystem::Shutdown();
        // The string table is global, so its loaded marks would otherwise carry over into the next
        // test.
        StringTable::ClearLoadedFlags();
    }

    qvtest::ScopedTempDir m_Dir;
};

TEST_F(StarMapLineObjectsTest, EachLineReadsItsOwnBlockAndKeepsItsDefaults)
{
    // Three different LineWidth values (9, 0.25 and 7) show which one was read: only the one
    // directly inside the MoveLine block may count.
    qvtest::WriteFile("Lines.script", "NodeLine { LineWidth 9 }\n"
                                      "MoveLine {\n"
                                      "  linewidth 0.25\n" // keys without case
                                      "  GreenRect \"16 0 16 8\"\n"
                                      "  Inner { LineWidth 7 }\n" // nested: skipped whole
                                      "  NoSuchKey 3\n"
                                      "  TailLength 0.5\n"
                                      "  DEBUG_LockDestination true\n"
                                      "}\n");
    MoveLine move(nullptr, nullptr, "Lines.script");
    EXPECT_FLOAT_EQ(move.m_LineWidth, 0.25f);
    EXPECT_FLOAT_EQ(move.m_TailLength, 0.5f);
    EXPECT_EQ(move.m_GreenRect[0], 16);
    EXPECT_EQ(move.m_GreenRect[3], 8);
    EXPECT_TRUE(move.m_bLockDestination);

    // Only a MoveLine block: the gate and distance lines keep their defaults.
    GateLine gate(nullptr, "Lines.script");
    // These are the values a line keeps when its block is missing from the file.
    EXPECT_FLOAT_EQ(gate.m_LineWidth, 0.0f);
    EXPECT_FLOAT_EQ(gate.m_EndFade, 1.0f);
    EXPECT_FLOAT_EQ(gate.m_LoopTime, 1.0f);
    EXPECT_FLOAT_EQ(gate.m_TileLength, 1.0f);
    EXPECT_FALSE(gate.m_bTiled);
    for (float c : gate.m_LineColour)
        EXPECT_FLOAT_EQ(c, 1.0f);
    DistanceLine distance(nullptr, "Lines.script");
    EXPECT_FLOAT_EQ(distance.m_LineWidth, 0.0f);

    // Both spellings set the one colour; the later wins. A component not given stays 1.
    qvtest::WriteFile("Gate.script", "GateLine {\n LineColour \"0.1 0.2 0.3 0.4\"\n LineColor \"0.5 0.6\"\n"
                                     " tiled TRUE\n tileLength 2\n BeginningFade 0.25\n}\n");
    GateLine coloured(nullptr, "Gate.script");
    EXPECT_FLOAT_EQ(coloured.m_LineColour[0], 0.5f);
    EXPECT_FLOAT_EQ(coloured.m_LineColour[1], 0.6f);
    // The second spelling gave only two numbers. The third component is 1 and not the 0.3 of the
    // earlier key, so each key replaces the whole colour.
    EXPECT_FLOAT_EQ(coloured.m_LineColour[2], 1.0f);
    EXPECT_TRUE(coloured.m_bTiled);
    EXPECT_FLOAT_EQ(coloured.m_TileLength, 2.0f);

    // A missing file changes nothing and says nothing.
    std::string logged;
    // Starts as true so that the false checked below can only come from LoadStyle.
    bool loaded = true;
    {
        qvtest::LogCapture log;
        loaded = coloured.LoadStyle("NoSuchFile.script");
        logged = log.Text();
    }
    EXPECT_FALSE(loaded);
    // The failed load left the value read from Gate.script in place instead of resetting it to the
    // default.
    EXPECT_FLOAT_EQ(coloured.m_TileLength, 2.0f);
    EXPECT_EQ(logged.find("Warning"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("NoSuchFile"), std::string::npos) << logged;
}

TEST_F(StarMapLineObjectsTest, TradeLineReadsItsBlockAndHandsOnKeysItDoesNotKnow)
{
    // Collects the names of unknown keys one after another, so the final string shows both which
    // keys were handed on and that none came twice.
    struct Recording : TradeLineStyle {
        using TradeLineStyle::TradeLineStyle;
        void OnUnknownKey(const char* key, const char*) override { m_Unknown += key; }
        std::string m_Unknown;
    };
    qvtest::WriteFile("Trade.script", "TradeLine {\n lineRECT \"1 2 3 4\"\n GapLength 0.5\n LineWidth 0.2\n"
                                      " LoopTime 3\n Inner { GapLength 9 }\n Colour 1\n}\n"
                                      "MoveLine { LineWidth 4 }\n");
    Recording style("", "");
    EXPECT_FLOAT_EQ(style.m_LoopTime, 1.0f);
    // Loading happens after construction, because a virtual call made from the base constructor
    // would not reach the override. The block name is matched without case.
    style.Load("Trade.script", "tradeline");
    EXPECT_EQ(style.m_LineRect[3], 4);
    EXPECT_FLOAT_EQ(style.m_GapLength, 0.5f);
    EXPECT_FLOAT_EQ(style.m_LineWidth, 0.2f);
    EXPECT_FLOAT_EQ(style.m_LoopTime, 3.0f);
    // Neither the nested block nor the keys of the MoveLine block are reported; only the one
    // unknown key at the block's own level is.
    EXPECT_EQ(style.m_Unknown, "Colour");

    // The shipped file has every block the star map's lines read.
    TradeLineStyle shipped;
    EXPECT_GT(shipped.m_LineWidth, 0.0f);
    MoveLine move(nullptr, nullptr);
    EXPECT_GT(move.m_LineWidth, 0.0f);
    GateLine gate(nullptr);
    // A gate line is untiled by default, so true here can only have come from the shipped file.
    EXPECT_TRUE(gate.m_bTiled);
    DistanceLine distance(nullptr);
    EXPECT_GT(distance.m_EndLength, 0.0f);
}

TEST_F(StarMapLineObjectsTest, DistanceLineDropsItsEndsWhenTooShortAndRoundsItsLabelUp)
{
    // No such script exists, so the line starts from its defaults and the test sets every measure
    // it relies on.
    DistanceLine line(nullptr, "none");
    line.m_SystemRadiusMod = 1.0f;
    line.m_EndLength = 0.5f;
    line.SetSystemRadius(0.5f);
    LinePiece pieces[3];
    // The line is inset by 1.0 x 0.5 at both centres. Over a length of 10 that gives a start from
    // 0.5 to 1, a middle from 1 to 9 and a mirrored end from 9 to 9.5.
    line.LayPieces(10.0f, pieces);
    EXPECT_FLOAT_EQ(pieces[0].m_From, 0.5f);
    EXPECT_FLOAT_EQ(pieces[0].m_To, 1.0f);
    EXPECT_FLOAT_EQ(pieces[1].m_To, 9.0f);
    EXPECT_FLOAT_EQ(pieces[2].m_To, 9.5f);
    EXPECT_TRUE(pieces[2].m_bMirror);
    EXPECT_EQ(pieces[1].m_pRect, line.m_LineRect);
    // Shorter than 2 x (0.5 + 0.5): one middle piece from centre to centre.
    line.LayPieces(1.5f, pieces);
    EXPECT_FLOAT_EQ(pieces[0].m_From, 0.0f);
    EXPECT_FLOAT_EQ(pieces[0].m_To, 0.0f);
    EXPECT_FLOAT_EQ(pieces[1].m_From, 0.0f);
    EXPECT_FLOAT_EQ(pieces[1].m_To, 1.5f);
    EXPECT_FLOAT_EQ(pieces[2].m_To, 1.5f);

    EXPECT_EQ(DistanceLine::FormatLabel("Kessa", 2.02f), "Kessa, 1.1"); // half of it is 1.01
    // Labels show half the world length, rounded up to a tenth: 24.68 / 2 = 12.34 becomes 12.4. An
    // empty or null name drops the comma too.
    EXPECT_EQ(DistanceLine::FormatLabel("", 24.68f), "12.4");
    // Half of 4 is exactly 2, and rounding up must leave an exact value alone.
    EXPECT_EQ(DistanceLine::FormatLabel(nullptr, 4.0f), "2.0");
}

TEST_F(StarMapLineObjectsTest, MoveLineSegmentsFollowTheirFourCases)
{
    MoveLine line(nullptr, nullptr, "none");
    line.m_SystemRadiusMod = 1.0f; // u = 0.5 with the system radius 0.5
    line.m_TailLength = 1.0f;
    line.m_HeadLength = 1.0f;
    line.m_TransitionLength = 2.0f;
    // The pieces have fixed places: tail, green body, transition, red body, head. An unused piece
    // has zero length.
    LinePiece p[5];
    // Reads the pieces as the latest LaySegment call left them. The lengths can be compared
    // exactly because the measures chosen here have exact binary values.
    auto lengths = [&p] {
        std::vector<float> out;
        for (const LinePiece& piece : p)
            out.push_back(piece.m_To - piece.m_From);
        return out;
    };
    // Too short for the pieces: one body, green when reachable, red when not.
    line.LaySegment(4.0f, 10.0f, p);
    EXPECT_EQ(lengths(), (std::vector<float>{0, 4, 0, 0, 0}));
    EXPECT_FLOAT_EQ(p[1].m_From, 0.0f);
    line.LaySegment(4.0f, 1.0f, p);
    EXPECT_EQ(lengths(), (std::vector<float>{0, 0, 0, 4, 0}));
    // Wholly within reach.
    line.LaySegment(20.0f, 20.0f, p);
    EXPECT_EQ(lengths(), (std::vector<float>{1, 17, 0, 0, 1}));
    EXPECT_EQ(p[0].m_pRect, line.m_GreenTailRect);
    EXPECT_EQ(p[4].m_pRect, line.m_GreenHeadRect);
    EXPECT_FLOAT_EQ(p[0].m_From, 0.5f);
    // Wholly out of reach.
    line.LaySegment(20.0f, 0.0f, p);
    EXPECT_EQ(lengths(), (std::vector<float>{1, 0, 0, 17, 1}));
    EXPECT_EQ(p[0].m_pRect, line.m_RedTailRect);
    EXPECT_EQ(p[4].m_pRect, line.m_RedHeadRect);
    // Partly: green to the reach, the transition, red to the head.
    line.LaySegment(20.0f, 8.0f, p);
    EXPECT_EQ(lengths(), (std::vector<float>{1, 6.5f, 2, 8.5f, 1}));
    EXPECT_EQ(p[0].m_pRect, line.m_GreenTailRect);
    EXPECT_EQ(p[2].m_pRect, line.m_TransitionRect);
    EXPECT_EQ(p[4].m_pRect, line.m_RedHeadRect);
    EXPECT_FLOAT_EQ(p[4].m_To, 19.5f);
    // Reach near the end: the red body would be negative and is taken from the green.
    line.LaySegment(20.0f, 19.0f, p);
    EXPECT_EQ(lengths(), (std::vector<float>{1, 15, 2, 0, 1}));
}

TEST_F(StarMapLineObjectsTest, MoveLineLabelNamesTheDestinationLengthAndArrival)
{
    // The expected text is built from string table entries, so they must be loaded before either
    // side is formed.
    ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    const std::string turns = std::string(g_strCommonRange) + ": 12.4\n" + g_strCommonEtaOneTurn;
    // A trip of 0.2 turns reads as one turn, just like the full turn below.
    EXPECT_EQ(MoveLine::FormatLabel("Kessa", 24.68f, 0.2f), "Kessa\n" + turns);
    EXPECT_EQ(MoveLine::FormatLabel("", 24.68f, 1.0f), turns);
    // 2.5 turns round up to 3, and the number must have replaced the format's placeholder.
    const std::string three = MoveLine::FormatLabel("Kessa", 2.0f, 2.5f);
    EXPECT_NE(three.find("3"), std::string::npos) << three;
    EXPECT_EQ(three.find("%d"), std::string::npos) << three;
}

// Two nodes joined along the x axis, so lengths and ends can be read from x alone.
class GateLineTest : public StarMapLineObjectsTest {
protected:
    void SetUp() override
    {
        StarMapLineObjectsTest::SetUp();
        m_A.m_Position = Vec3(0.0f, 0.0f, 0.0f);
        m_B.m_Position = Vec3(5.0f, 0.0f, 0.0f); // 10 apart in the world
        m_Line.SetSystems(&m_A, &m_B);
        // The default width is 0, so the line is given a visible one.
        m_Line.m_LineWidth = 0.5f;
    }
    // Each piece has four corners, and the first two span its length. Reading only x works because
    // the line runs towards positive x.
    std::vector<float> PieceLengths() const
    {
        std::vector<float> out;
        const auto& c = m_Line.GetCorners();
        for (int32_t i = 0; i < m_Line.GetPieceCount(); ++i)
            out.push_back(c[4 * i + 1].x - c[4 * i].x);
        return out;
    }

    // The nodes are declared before the line that points at them, so they are destroyed after it.
    StarMapNode m_A{StarMapNode::KIND_STARSYSTEM}, m_B{StarMapNode::KIND_STARSYSTEM};
    GateLine m_Line{nullptr, "none"};
    const Vec3 m_Eye{5.0f, 0.0f, 30.0f};
};

TEST_F(GateLineTest, UntiledIsOneQuadTiledLaysStartTilesAndAMirroredEnd)
{
    m_Line.Build(m_Eye, 0.0f, GateLineAnimation::PHASE_WHOLE);
    ASSERT_EQ(m_Line.GetPieceCount(), 1);
    EXPECT_EQ(PieceLengths(), (std::vector<float>{10.0f}));
    EXPECT_EQ(m_Line.GetRects()[0], m_Line.m_LineRect);

    m_Line.m_bTiled = true;
    // The offset is 1 at each end, and the start and end pieces take 1 each.
    m_Line.m_SystemRadiusMod = 1.0f; // off = 0.5 + 0.5
    m_Line.m_EndLength = 0.5f;
    m_Line.m_StartLineLength = 1.0f;
    m_Line.m_EndLineLength = 1.0f;
    m_Line.m_TileLength = 2.4f; // middle 10 - 2 - 2 = 6 = 2.5 tiles
    m_Line.Build(m_Eye, 0.0f, GateLineAnimation::PHASE_WHOLE);
    const std::vector<float> lengths = PieceLengths();
    ASSERT_EQ(lengths.size(), 5u); // start, three tiles, end
    EXPECT_NEAR(lengths[1], 2.4f, 1e-5f);
    // The middle of 6 holds two whole tiles of 2.4, and the third is cut to the remaining 1.2
    // rather than stretched.
    EXPECT_NEAR(lengths[3], 1.2f, 1e-5f);
    EXPECT_EQ(m_Line.GetRects()[3], m_Line.m_LineRect);
    EXPECT_EQ(m_Line.GetRects()[4], m_Line.m_EndRect);
    // There are two flags per piece, so index 9 is the second flag of the fifth piece, and index 1
    // that of the first.
    EXPECT_EQ(m_Line.GetFlags()[9], GateLine::kEndPiece);
    EXPECT_EQ(m_Line.GetFlags()[1], 0);
    EXPECT_NEAR(m_Line.GetCorners()[0].x, 1.0f, 1e-5f);

    // Too close: a start piece to the midpoint and a mirrored end piece from it.
    m_B.m_Position = Vec3(1.5f, 0.0f, 0.0f);
    m_Line.Build(m_Eye, 0.0f, GateLineAnimation::PHASE_WHOLE);
    EXPECT_EQ(PieceLengths(), (std::vector<float>{1.5f, 1.5f}));
    EXPECT_EQ(m_Line.GetFlags()[3], GateLine::kEndPiece);
}

TEST_F(GateLineTest, GrowingAndLeavingLinesMoveTheirEndsAndFade)
{
    m_Line.m_BeginningFade = 0.25f;
    // Half of the beginning fade has passed, 0.125 / 0.25 = 0.5, and the line has grown to 0.125 x
    // 10 = 1.25.
    m_Line.Build(m_Eye, 0.125f, GateLineAnimation::PHASE_GROWING);
    EXPECT_FLOAT_EQ(m_Line.GetAlpha(), 0.5f);
    EXPECT_NEAR(PieceLengths()[0], 1.25f, 1e-5f);
    m_Line.Build(m_Eye, 0.5f, GateLineAnimation::PHASE_GROWING);
    EXPECT_FLOAT_EQ(m_Line.GetAlpha(), 1.0f);
    // With EndFade 1 a leaving line never fades; its start moves on.
    m_Line.Build(m_Eye, 0.75f, GateLineAnimation::PHASE_LEAVING);
    EXPECT_FLOAT_EQ(m_Line.GetAlpha(), 1.0f);
    // While leaving, the start moves to 0.75 x 10 and the far end stays put.
    EXPECT_NEAR(m_Line.GetCorners()[0].x, 7.5f, 1e-5f);
    // The end fade starts at 0.8, so at 0.9 the alpha is (1 - 0.9) / (1 - 0.8) = 0.5.
    EXPECT_FLOAT_EQ(GateLine::FadeAlpha(3, 0.9f, 0.0f, 0.8f), 0.5f);
    // In this phase the beginning fade does not apply; otherwise the alpha would be 0.1 / 0.5 =
    // 0.2.
    EXPECT_FLOAT_EQ(GateLine::FadeAlpha(0, 0.1f, 0.5f, 0.0f), 1.0f);
}

class GateLineAnimationTest : public StarMapLineObjectsTest {
protected:
    void SetUp() override
    {
        StarMapLineObjectsTest::SetUp();
        // The index is set before the loop stores the player's bit in each system as its gate
        // mark.
        m_Player.m_PlayerIndex = 1;
        for (int i = 0; i < 3; ++i) {
            m_Systems[i].m_Position = Vec3(float(i), 0.0f, 0.0f);
            m_Systems[i].m_PlayerHasGate = m_Player.GetPlayerBit();
        }
        // These timings are globals shared by all gate lines, so they are set anew for each test.
        // With no finish delay and no random part, the first Update already ends the wait.
        g_GateLineTime = 1.0f;
        g_GateLineWholeLineDelay = 0.5f;
        g_GateLineFinishDelay = 0.0f;
        g_GateLineFinishRandom = 0.0f;
        // A fixed seed makes the random choice of systems repeatable.
        GateLineAnimation::SetSeed(12345u);
    }

    StrategyPlayer m_Player;
    StarSystem m_Systems[3];
};

TEST_F(GateLineAnimationTest, RunsItsFourPhasesBetweenGateSystems)
{
    // The animation is given the list's address; the list is declared first and so outlives it.
    std::vector<StarSystem*> list = {&m_Systems[0], &m_Systems[1], &m_Systems[2]};
    GateLineAnimation animation(nullptr, &m_Player, &list, "none");
    ASSERT_NE(animation.GetSource(), nullptr);
    ASSERT_NE(animation.GetDestination(), nullptr);
    EXPECT_NE(animation.GetSource(), animation.GetDestination());
    EXPECT_EQ(animation.GetPhase(), GateLineAnimation::PHASE_WAITING);
    // Kept aside because the next Update picks a new destination and overwrites this one.
    StarSystem* destination = animation.GetDestination();
    animation.Update(0.1f); // the wait is over: the destination becomes the source
    EXPECT_EQ(animation.GetPhase(), GateLineAnimation::PHASE_GROWING);
    EXPECT_EQ(animation.GetSource(), destination);
    EXPECT_NE(animation.GetDestination(), destination);
    animation.Update(0.5f);
    EXPECT_FLOAT_EQ(animation.GetProgress(), 0.5f);
    // 0.5 + 0.6 passes the line time of 1, so the line is complete.
    animation.Update(0.6f);
    EXPECT_EQ(animation.GetPhase(), GateLineAnimation::PHASE_WHOLE);
    animation.Update(0.3f); // the whole line stands while its delay runs
    EXPECT_EQ(animation.GetPhase(), GateLineAnimation::PHASE_WHOLE);
    // 0.3 + 0.3 passes the whole-line delay of 0.5, and the phase is checked after one more short
    // step.
    animation.Update(0.3f);
    animation.Update(0.1f);
    EXPECT_EQ(animation.GetPhase(), GateLineAnimation::PHASE_LEAVING);
    animation.Update(1.1f);
    EXPECT_EQ(animation.GetPhase(), GateLineAnimation::PHASE_WAITING);

    // A system that loses the player's gate stops the line until a reset.
    animation.GetSource()->m_PlayerHasGate = 0;
    // The gate is checked again during Update, so the loss takes effect at the next step and not
    // at once.
    animation.Update(0.1f);
    EXPECT_TRUE(animation.IsStopped());
    for (StarSystem& system : m_Systems)
        system.m_PlayerHasGate = m_Player.GetPlayerBit();
    animation.Reset();
    EXPECT_FALSE(animation.IsStopped());
}

TEST_F(GateLineAnimationTest, TooFewDistinctSystemsStopTheLineInsteadOfDrawingForever)
{
    std::vector<StarSystem*> one = {&m_Systems[0]};
    GateLineAnimation lonely(nullptr, &m_Player, &one, "none");
    // With a single system there is nothing to draw to. The constructor leaves the destination
    // null, and the line counts as stopped once Update has run.
    EXPECT_EQ(lonely.GetDestination(), nullptr);
    lonely.Update(0.1f);
    EXPECT_TRUE(lonely.IsStopped());

    // Every entry is the same system: the draw gives up and the line stops.
    std::vector<StarSystem*> same = {&m_Systems[1], &m_Systems[1], &m_Systems[1]};
    GateLineAnimation stuck(nullptr, &m_Player, &same, "none");
    EXPECT_EQ(stuck.GetDestination(), nullptr);
    stuck.Update(0.1f);
    EXPECT_TRUE(stuck.IsStopped());
}

} // namespace
