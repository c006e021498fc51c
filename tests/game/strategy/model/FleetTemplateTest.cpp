/*
 * Saves fleet templates and loads them back, as text and through the other streams, to pin the
 * exact text of an empty one and the handling of a missing field. The sample has negative
 * coordinates and a negative squad, so a lost sign shows up.
 */
#include "game/strategy/model/FleetTemplate.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using modeltest::kAllStreams;
using modeltest::LoadText;
using modeltest::SaveText;
using modeltest::StreamName;

FleetTemplate MakeTemplate()
{
    FleetTemplate formation;
    formation.m_Positions = {{0x31, 0x21, -2, 0, 1}, {0x41, 0x21, 0, -3, 1}, {0x51, 0x71, 4, 5, -2}};
    return formation;
}

TEST(FleetTemplate, AnEmptyTemplateIsTheCountZero)
{
    qvtest::ScopedTempDir dir;
    FleetTemplate empty;
    EXPECT_EQ(SaveText(empty), "TXT\nFTPnts\n\tBEGIN\n\t\t 0\n\tEND\n");
    FleetTemplate loaded = MakeTemplate();
    LoadText(loaded, SaveText(empty));
    EXPECT_TRUE(loaded.m_Positions.empty());
}

TEST(FleetTemplate, ThreeEntriesWithNegativePositionsRoundTripThroughEveryStream)
{
    for (modeltest::StreamKind kind : kAllStreams) {
        SCOPED_TRACE(StreamName(kind));
        qvtest::ScopedTempDir dir;
        FleetTemplate saved = MakeTemplate();
        FleetTemplate loaded;
        // Seven stale entries go in, so a load that appended or left a tail would not match the
        // three saved ones.
        loaded.m_Positions.resize(7);
        modeltest::RoundTrip(kind, saved, loaded);
        EXPECT_EQ(loaded.m_Positions, saved.m_Positions);
    }
}

TEST(FleetTemplate, AnEntryWithoutItsSquadLoadsSquadZero)
{
    qvtest::ScopedTempDir dir;
    FleetTemplate saved = MakeTemplate();
    std::string text = SaveText(saved);
    const size_t squad = text.find("FTPSqd 1\n");
    ASSERT_NE(squad, std::string::npos);
    // Cuts the whole line, indentation included, and keeps the newline before it. The search
    // string is 9 characters long and its first match lies in entry 0, so entries 1 and 2 must
    // load unchanged.
    const size_t lineStart = text.rfind('\n', squad) + 1;
    text.erase(lineStart, squad + 9 - lineStart);
    FleetTemplate loaded;
    modeltest::LogCapture capture(0);
    LoadText(loaded, text);
    ASSERT_EQ(loaded.m_Positions.size(), 3u);
    EXPECT_EQ(loaded.m_Positions[0].m_X, -2);
    EXPECT_EQ(loaded.m_Positions[0].m_Squad, 0);
    EXPECT_EQ(loaded.m_Positions[1], saved.m_Positions[1]);
    EXPECT_EQ(loaded.m_Positions[2], saved.m_Positions[2]);
}

} // namespace
