/*
 * Checks that a flight plan survives saving and loading in each stream kind, and that older text
 * forms still load. MakePlan supplies one plan with both a routed and an unrouted waypoint; it is
 * saved, loaded into a plan that already has contents, then compared field by field and again as
 * saved text. The last test feeds handwritten text to the loaders, including a count that has to
 * be refused.
 */
#include "game/strategy/galaxy/FlightPlan.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

FlightPlan MakePlan()
{
    FlightPlan plan;
    plan.m_Waypoints.push_back({0x110, 3, NodeRoute(7, 0x100, 0x110)});
    // No route is given, so this waypoint's path id is -1, which the UsesPath(-1) check relies on.
    plan.m_Waypoints.push_back({0x120, 1});
    plan.m_Speed = 2.5f;
    plan.m_ETA = 6;
    // These values are exact in binary, so they can be compared with plain equality after loading.
    plan.m_Origin = Vec3(1.0f, -2.0f, 3.5f);
    plan.m_DestinationPosition = Vec3(10.0f, 0.0f, 0.25f);
    plan.m_DepartureId = 0x100;
    return plan;
}

void ExpectSamePlan(const FlightPlan& a, const FlightPlan& b)
{
    // Differing sizes end this helper at once, before the loop could index past the shorter list.
    // Only the helper returns; the calling test carries on.
    ASSERT_EQ(a.m_Waypoints.size(), b.m_Waypoints.size());
    for (size_t i = 0; i < a.m_Waypoints.size(); ++i) {
        EXPECT_EQ(a.m_Waypoints[i].GetDestID(), b.m_Waypoints[i].GetDestID()) << i;
        EXPECT_EQ(a.m_Waypoints[i].GetTransport(), b.m_Waypoints[i].GetTransport()) << i;
        EXPECT_EQ(a.m_Waypoints[i].GetPathID(), b.m_Waypoints[i].GetPathID()) << i;
        EXPECT_EQ(a.m_Waypoints[i].m_Route.m_From, b.m_Waypoints[i].m_Route.m_From) << i;
        EXPECT_EQ(a.m_Waypoints[i].m_Route.m_To, b.m_Waypoints[i].m_Route.m_To) << i;
    }
    EXPECT_EQ(a.m_Speed, b.m_Speed);
    EXPECT_EQ(a.m_ETA, b.m_ETA);
    // One component stands for each vector here; the caller's comparison of the saved text covers
    // the others.
    EXPECT_EQ(a.m_Origin.z, b.m_Origin.z);
    EXPECT_EQ(a.m_DestinationPosition.x, b.m_DestinationPosition.x);
    EXPECT_EQ(a.m_DepartureId, b.m_DepartureId);
}

TEST(FlightPlan, StreamsInEveryForm)
{
    qvtest::ScopedTempDir dir;
    FlightPlan plan = MakePlan();
    const std::string text = modeltest::SaveText(plan);
    // Ids are written in decimal: 0x110 appears as 272 and 0x100 as 256. "nrt" is expected twice,
    // alone as a heading and with a number as the route's end.
    for (const char* label : {"wpts\n", "Wpt 272\n", "Tp 3\n", "nrt\n", "nrp 7\n", "nrf 256\n", "nrt 272\n",
                              "FPsp2 ", "FPeta2 6\n", "FPogn2\n", "FPdpos\n", "pnd 256\n"})
        EXPECT_NE(text.find(label), std::string::npos) << label;
    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        FlightPlan loaded;
        loaded.m_Waypoints.resize(5); // a longer list shrinks to the stored one
        modeltest::RoundTrip(kind, plan, loaded);
        ExpectSamePlan(plan, loaded);
        EXPECT_EQ(modeltest::SaveText(loaded), text) << modeltest::StreamName(kind);
    }

    EXPECT_TRUE(plan.HasWaypoint(0x120));
    // 0x100 is the departure point and the start of the first route, but not a waypoint.
    EXPECT_FALSE(plan.HasWaypoint(0x100));
    EXPECT_TRUE(plan.UsesPath(7));
    EXPECT_TRUE(plan.UsesPath(-1));
    EXPECT_FALSE(plan.UsesPath(8));
    EXPECT_FALSE(plan.IsEmpty());
}

TEST(FlightPlan, OlderFormsLoad)
{
    // The flat form: "NumWpt", then "Wpt", "Tp" and "path" per waypoint, and
    // the older origin id.
    FlightPlan old;
    modeltest::LoadText(old,
                        "TXT\nNumWpt 2\nWpt 272\nTp 3\npath 9\nWpt 288\nTp 1\npath -1\nFPsp2 1.5\n"
                        "FPeta2 4\nFPognid 77\nFPogn2\nBEGIN\n\t 1\n\t 2\n\t 3\nEND\nFPdpos\nBEGIN\n\t 4\n"
                        "\t 5\n\t 6\nEND\npnd 256\n");
    ASSERT_EQ(old.m_Waypoints.size(), 2u);
    EXPECT_EQ(old.m_Waypoints[0].GetDestID(), 272u);
    EXPECT_EQ(old.m_Waypoints[0].GetTransport(), 3);
    EXPECT_EQ(old.m_Waypoints[0].GetPathID(), 9);
    // The flat form stores only a path id, so the route's ends stay 0.
    EXPECT_EQ(old.m_Waypoints[0].m_Route.m_From, 0u);
    EXPECT_EQ(old.m_Waypoints[0].m_Route.m_To, 0u);
    EXPECT_EQ(old.m_Waypoints[1].GetDestID(), 288u);
    EXPECT_EQ(old.m_Waypoints[1].GetPathID(), -1);
    EXPECT_EQ(old.m_Speed, 1.5f);
    EXPECT_EQ(old.m_ETA, 4);
    // Reading the third component correctly shows that the older id line before it did not upset
    // the fields that follow.
    EXPECT_EQ(old.m_Origin.z, 3.0f);
    EXPECT_EQ(old.m_DestinationPosition.x, 4.0f);
    EXPECT_EQ(old.m_DepartureId, 256u);

    // A waypoint without its route child carries the path id alone.
    Waypoint waypoint;
    modeltest::LoadText(waypoint, "TXT\nWpt 5\nTp 3\npath 12\n");
    EXPECT_EQ(waypoint.GetDestID(), 5u);
    EXPECT_EQ(waypoint.GetPathID(), 12);
    EXPECT_EQ(waypoint.m_Route.m_From, 0u);

    // A count no plan can have fails the stream and leaves the plan empty.
    FlightPlan broken = MakePlan();
    modeltest::LogCapture log;
    // The stream is opened here by hand because its failure state is checked after the load.
    TextFileStream in;
    const std::string text = "TXT\nNumWpt -2\n";
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    broken.Load(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_TRUE(broken.IsEmpty());
    EXPECT_NE(log.Err().find("FlightPlan::Load:"), std::string::npos);
}

} // namespace
