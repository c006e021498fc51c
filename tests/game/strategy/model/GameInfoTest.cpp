/*
 * Saves game summaries and the keyed lists of the game state, then reads them back from current,
 * damaged and older data. Round trips go through the shared stream helpers and are mostly judged
 * by saving both objects as text and comparing. Damaged input is fed in as a text buffer or a
 * hand-written bit stream, and the target must keep its earlier content. Two small serializable
 * classes stand between the tests and the streams: one bundles three lists into a single record,
 * the other writes the older summary layout.
 */
#include "game/strategy/model/GameInfo.h"
#include "ModelTestSupport.h"
#include "engine/core/Serializers.h"
#include "game/strategy/model/GameStateWriters.h"

#include <gtest/gtest.h>

namespace {

using modeltest::kAllStreams;
using modeltest::StreamKind;

// Map shape 4 and the modifiers 1.5 and 0.75 differ from a fresh summary's 7, 1 and 1, so a load
// that skipped them could not pass by luck.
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
        // Comparing the saved texts covers whatever Save writes without naming the fields one by
        // one; a field that Save leaves out would go unnoticed here.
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
    // Cut inside the player list: an object that ends with the data.
    const std::string cut = text.substr(0, text.find("Rank"));
    GameInfo target;
    target.m_GameName = "kept";
    modeltest::LogCapture log(2);
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(cut.data(), cut.size()));
    target.Load(in);
    EXPECT_TRUE(in.HasFailed());
    // The game name comes before the player list, so "Outer Rim" had already gone by when the data
    // ended. The old name survives only if the load holds its values back until the whole summary
    // has been read.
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
        // The reads must follow the order used in Save, as the lists lie one behind another. A
        // failed read stops the chain, so the later lists are not read from a wrong position and
        // the flag stays false.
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
        // One gun bank in a middle section of the second design checks that nested lists come back
        // in their place, while the first design has none added.
        lists.m_Designs[1].m_Blueprint.m_Sections[2].m_GunBanks.push_back({"", 5});
        lists.m_Rates.push_back({9, PlayerRates()});
        lists.m_Rates[0].second.m_OverHarvest = 0.5f;
        lists.m_Vectors.push_back({3, {4, 5, 6}});
        // A key with no values must survive too; dropping it would shift or shorten the list.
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
    // A negative count has to be refused before it is used as a size. The one design already in
    // the list shows that the refusal leaves the target alone.
    out.WriteInt(nullptr, -4);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    EXPECT_FALSE(ReadDesignList(in, designs));
    EXPECT_EQ(designs.size(), 1u);

    // A count larger than the data: the list stays as it was.
    BitStream shortOut;
    // The stream promises 5000 entries but holds a single further integer.
    shortOut.WriteInt(nullptr, 5000);
    shortOut.WriteInt(nullptr, 7);
    BitStream shortIn(static_cast<const void*>(shortOut.GetData()), shortOut.GetSize());
    KeyedRateList rates;
    EXPECT_FALSE(ReadKeyedRateList(shortIn, rates));
    EXPECT_TRUE(rates.empty());
}

TEST(GameInfo, FreshSummaryHasTheSettingsDefaults)
{
    qvtest::ScopedTempDir dir;
    GameInfo info;
    const std::string text = modeltest::SaveText(info);
    // The modifiers are matched without a line end, so "IncMod 1" also accepts digits after the 1.
    // The flags and the map shape must match to the end of their line.
    for (const char* line :
         {"MapShape 7\n", "IncMod 1", "ResMod 1", "Alliances TRUE\n", "Teams FALSE\n", "Encounters TRUE\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(info.m_Session.m_Timers.m_CombatLimit, 240.0f);
}

// An old summary: no player list, the slots alone, the flat limits and none
// of the later options.
class OldSummary : public ISerializable {
    // Works both ways: handed to WriteObject it becomes a nested block, and with Save called
    // directly its two values land in the surrounding record.
    class FlatLimits : public ISerializable {
    public:
        void Save(IDataStream& stream) override
        {
            stream.WriteFloat("STL", 90.0f);
            stream.WriteFloat("CTL", 120.0f);
        }
        void Load(IDataStream&) override {}
    };

public:
    void Save(IDataStream& stream) override
    {
        stream.WriteString("GameName", "Old Days");
        stream.WriteInt("Turn", 9);
        stream.WriteInt("NumSys", 50);
        stream.WriteInt("Checksum", 5);
        FlatLimits limits;
        if (m_bSession)
            stream.WriteObject("Session", &limits);
        else
            limits.Save(stream);
        stream.WriteInt("MapShape", 2);
        // The slots are written bare, with no player records around them, so the file carries no
        // rank and the loader has to supply it.
        std::vector<PlayerSlotSettings> slots(2);
        slots[0].m_bFixedName = true;
        slots[0].m_FixedName = "Ada";
        slots[0].m_Tag = 12;
        slots[1].m_bDead = true;
        RecordVectorSerializer<PlayerSlotSettings> list(slots);
        stream.WriteObject("Slots", &list);
    }
    void Load(IDataStream&) override {}

    bool m_bSession = true;
};

TEST(GameInfo, OldSummaryLoadsSlotsAndFlatLimits)
{
    qvtest::ScopedTempDir dir;
    // The limits flat inside "Session", and flat in the summary itself.
    for (bool session : {true, false}) {
        SCOPED_TRACE(session ? "in Session" : "flat");
        GameInfo info;
        OldSummary old;
        old.m_bSession = session;
        const std::string text = modeltest::SaveText(old);
        // Five players are present beforehand while the data has two slots, so the count of 2
        // below proves that the list is replaced and not merged.
        info.m_Players.resize(5);
        TextFileStream in;
        ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
        {
            modeltest::LogCapture log(1);
            info.Load(in);
        }
        EXPECT_FALSE(in.HasFailed());
        EXPECT_EQ(info.m_GameName, "Old Days");
        EXPECT_EQ(info.m_MapShape, 2);
        ASSERT_EQ(info.m_Players.size(), 2u);
        EXPECT_EQ(info.m_Players[0].m_Slot.m_FixedName, "Ada");
        EXPECT_EQ(info.m_Players[0].m_Slot.m_Tag, 12);
        EXPECT_EQ(info.m_Players[0].m_Rank, 0);
        EXPECT_TRUE(info.m_Players[1].m_Slot.m_bDead);
        EXPECT_EQ(info.m_Players[1].m_Rank, 0);
        // STL and CTL arrive as the strategy turn and combat limits. Timers that the old data
        // lacks take their defaults: no query limit and 10 extra.
        EXPECT_EQ(info.m_Session.m_Timers.m_StrategyTurnLimit, 90.0f);
        EXPECT_EQ(info.m_Session.m_Timers.m_CombatLimit, 120.0f);
        EXPECT_EQ(info.m_Session.m_Timers.m_QueryLimit, GameTimers::kNoLimit);
        EXPECT_EQ(info.m_Session.m_Timers.m_QueryExtraTime, 10.0f);
        EXPECT_FLOAT_EQ(info.m_IncomeModifier, 1.0f);
        EXPECT_TRUE(info.m_bAlliances);
        EXPECT_TRUE(info.m_bEncounters);
        EXPECT_EQ(info.m_Scenario, "");
    }
}

TEST(GameInfo, TooManyPlayersFailTheLoad)
{
    // The count is 100000 and no player follows. The log must name that count, which tells a
    // refusal of the number itself from a load that merely ran out of data.
    const std::string text =
        "TXT\nGameName \"X\"\nTurn 1\nNumSys 1\nChecksum 0\nPlayers\n\tBEGIN\n\t\t 100000\n\tEND\n";
    GameInfo info;
    info.m_GameName = "kept";
    modeltest::LogCapture log(2);
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    info.Load(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_EQ(info.m_GameName, "kept");
    EXPECT_NE(log.Err().find("element count 100000"), std::string::npos) << log.Err();
    EXPECT_NE(log.Err().find("GameInfo::Load"), std::string::npos);
}

} // namespace
