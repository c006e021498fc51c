#include "game/strategy/model/GameInfo.h"
#include "ModelTestSupport.h"
#include "game/strategy/model/GameStateWriters.h"

#include <gtest/gtest.h>

namespace {

using modeltest::kAllStreams;
using modeltest::StreamKind;

GameInfo MakeSummary()
{
    GameInfo info;
    info.m_GameName = "Outer Rim";
    info.m_Turn = 42;
    info.m_NumSystems = 120;
    info.m_Checksum = -77;
    info.m_Players.resize(3);
    info.m_Players[1].m_Rank = 2;
    info.m_MapShape = 4;
    info.m_IncomeModifier = 1.5f;
    info.m_ResearchModifier = 0.75f;
    info.m_bAlliances = true;
    info.m_bEncounters = true;
    return info;
}

TEST(GameInfo, SummaryRoundTripsInEveryStream)
{
    qvtest::ScopedTempDir dir;
    for (StreamKind kind : kAllStreams) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        GameInfo info = MakeSummary();
        GameInfo loaded;
        modeltest::RoundTrip(kind, info, loaded);
        EXPECT_EQ(modeltest::SaveText(loaded), modeltest::SaveText(info));
        EXPECT_EQ(loaded.m_Players.size(), 3u);
        EXPECT_EQ(loaded.m_Scenario, "");
    }
}

TEST(GameInfo, DamagedSummaryKeepsTheOldOne)
{
    qvtest::ScopedTempDir dir;
    GameInfo info = MakeSummary();
    const std::string text = modeltest::SaveText(info);
    const std::string cut = text.substr(0, text.find("MapShape"));
    GameInfo target;
    target.m_GameName = "kept";
    modeltest::LogCapture log(2);
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(cut.data(), cut.size()));
    target.Load(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_EQ(target.m_GameName, "kept");
    EXPECT_NE(log.Err().find("GameInfo::Load"), std::string::npos);
}

// The three lists written one after another and read back.
class ListsRecord : public ISerializable {
public:
    void Save(IDataStream& stream) override
    {
        WriteDesignList(stream, m_Designs);
        WriteKeyedRateList(stream, m_Rates);
        WriteKeyedIntVectorList(stream, m_Vectors);
    }
    void Load(IDataStream& stream) override
    {
        m_bRead = ReadDesignList(stream, m_Designs) && ReadKeyedRateList(stream, m_Rates) &&
                  ReadKeyedIntVectorList(stream, m_Vectors);
    }

    std::vector<DesignListEntry> m_Designs;
    KeyedRateList m_Rates;
    KeyedIntVectorList m_Vectors;
    bool m_bRead = false;
};

TEST(GameStateWriters, ListsRoundTrip)
{
    qvtest::ScopedTempDir dir;
    for (StreamKind kind : kAllStreams) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        ListsRecord lists;
        lists.m_Designs.resize(2);
        lists.m_Designs[0].m_Blueprint.m_Name = "Picket";
        lists.m_Designs[0].m_DesignId = 0x31;
        lists.m_Designs[1].m_Blueprint.m_Sections[2].m_GunBanks.push_back({"", 5});
        lists.m_Rates.push_back({9, SystemRateRecord()});
        lists.m_Rates[0].second.m_Values[5] = 0.25f;
        lists.m_Vectors.push_back({3, {4, 5, 6}});
        lists.m_Vectors.push_back({8, {}});
        ListsRecord loaded;
        modeltest::RoundTrip(kind, lists, loaded);
        EXPECT_TRUE(loaded.m_bRead);
        EXPECT_EQ(modeltest::SaveText(loaded), modeltest::SaveText(lists));
        EXPECT_EQ(loaded.m_Vectors[0].second, (std::vector<int32_t>{4, 5, 6}));
    }
}

TEST(GameStateWriters, BadCountsFail)
{
    qvtest::ScopedTempDir dir;
    std::vector<DesignListEntry> designs(1);
    modeltest::LogCapture log(2);
    BitStream out;
    out.WriteInt(nullptr, -4);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    EXPECT_FALSE(ReadDesignList(in, designs));
    EXPECT_EQ(designs.size(), 1u);

    // A count larger than the data: the list stays as it was.
    BitStream shortOut;
    shortOut.WriteInt(nullptr, 5000);
    shortOut.WriteInt(nullptr, 7);
    BitStream shortIn(static_cast<const void*>(shortOut.GetData()), shortOut.GetSize());
    KeyedRateList rates;
    EXPECT_FALSE(ReadKeyedRateList(shortIn, rates));
    EXPECT_TRUE(rates.empty());
}

} // namespace
