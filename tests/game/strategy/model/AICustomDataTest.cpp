// The key of a computer player's saved AI data and the reader that finds its
// entry among a saved game's custom data.
#include "game/strategy/model/AICustomData.h"
#include "ModelTestSupport.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/GZFileStream.h"
#include "game/strategy/model/StrategyAppLinks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using modeltest::LogCapture;

// An AI's data in the tests: one int.
class Memory : public ISerializable {
public:
    explicit Memory(int32_t value = -1) : m_Value(value) {}
    void Load(IDataStream& stream) override { stream.ReadInt("Mem", m_Value); }
    void Save(IDataStream& stream) override { stream.WriteInt("Mem", m_Value); }
    int32_t m_Value;
};

// Stands for the summary and the simulation: objects the reader must pass over.
class Filler : public ISerializable {
public:
    void Load(IDataStream&) override {}
    void Save(IDataStream& stream) override
    {
        stream.WriteInt("Turn", 12);
        Memory inner(5);
        stream.WriteObject("Inner", &inner);
    }
};

class Keys : public ISerializable {
public:
    explicit Keys(std::vector<std::string> keys) : m_Keys(std::move(keys)) {}
    void Load(IDataStream&) override {}
    void Save(IDataStream& stream) override
    {
        stream.WriteInt("NumIDs", static_cast<int32_t>(m_Keys.size()));
        for (const std::string& key : m_Keys)
            stream.WriteString("ID", key.c_str());
    }
    std::vector<std::string> m_Keys;
};

// A saved game's layout: summary, simulation, then (with keys) the table and
// one "CD" per key holding 100 + its position.
void WriteGame(IDataStream& stream, const std::vector<std::string>& keys, bool withTable = true)
{
    Filler filler;
    stream.WriteObject("Summary", &filler);
    stream.WriteObject("Sim", &filler);
    if (!withTable)
        return;
    Keys table(keys);
    stream.WriteObject("CDT", &table);
    for (size_t i = 0; i < keys.size(); ++i) {
        Memory data(100 + static_cast<int32_t>(i));
        stream.WriteObject("CD", &data);
    }
}

std::string GameText(const std::vector<std::string>& keys, bool withTable = true)
{
    TextFileStream out;
    EXPECT_TRUE(out.OpenWrite("game.txt"));
    WriteGame(out, keys, withTable);
    EXPECT_TRUE(out.Close());
    return qvtest::ReadFile("game.txt");
}

// Reads the key's entry from the text; the value read, or -1 when none was.
int32_t ReadFromText(const std::string& text, const std::string& key, bool* outFound = nullptr,
                     bool* outFailed = nullptr)
{
    TextFileStream in;
    EXPECT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    AICustomDataRequest request;
    request.m_Key = key;
    request.m_pData = std::make_unique<Memory>();
    const bool found = ReadAICustomData(in, request);
    if (outFound)
        *outFound = found;
    if (outFailed)
        *outFailed = in.HasFailed();
    return static_cast<Memory*>(request.m_pData.get())->m_Value;
}

class StubClient : public IStrategyClient {
public:
    uint32_t GetPlayerId() const override { return 0x1234; }
    StrategyPlayer* GetPlayer() const override { return nullptr; }
    void Update() override {}
    bool HasEndedTurn() const override { return false; }
    float GetTurnTimeLeft() const override { return 0.0f; }
    bool HandleEvent(int32_t, const StrategyEvent*) override { return false; }
    StrategyAIContext* GetAIContext() const override { return nullptr; }
    float GetEncounterTimeLimit() const override { return 0.0f; }
    float GetEncounterTimeLeft() const override { return 0.0f; }
    ClientUI* GetClientUI() const override { return nullptr; }
};

TEST(AICustomData, KeyIsMadeFromThePlayersNetworkId)
{
    EXPECT_EQ(AIAgentDataName(42), "Player.00000042.AIAgent");
    EXPECT_EQ(AIAgentDataName(123456789), "Player.123456789.AIAgent");
    char buffer[10] = "untouched";
    AIAgentDataName(42, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "Player.00");
    AIAgentDataName(42, buffer, 0);
    AIAgentDataName(42, buffer, 1);
    EXPECT_STREQ(buffer, "Player.00");
    char full[64];
    StubClient client;
    AIAgentDataName(&client, full, sizeof(full));
    EXPECT_STREQ(full, "Player.00004660.AIAgent");
    TurnCommandsDataName(&client, full, sizeof(full));
    EXPECT_STREQ(full, "Player.00004660.TurnCommands2");
    TurnCommandsDataName(static_cast<const IStrategyClient*>(nullptr), full, sizeof(full));
    EXPECT_STREQ(full, "Player.00004660.TurnCommands2");
}

// Each key finds its own object, whichever its place, in a text and a
// compressed saved game alike.
TEST(AICustomData, EachKeyReadsItsOwnEntry)
{
    qvtest::ScopedTempDir dir;
    const std::vector<std::string> keys = {"Player.00000011.TurnCommands2", "Player.00000021.AIAgent",
                                           "Player.00000031.AIAgent"};
    const std::string text = GameText(keys);
    for (size_t i = 0; i < keys.size(); ++i) {
        bool found = false, failed = true;
        EXPECT_EQ(ReadFromText(text, keys[i], &found, &failed), 100 + static_cast<int32_t>(i));
        EXPECT_TRUE(found);
        EXPECT_FALSE(failed);

        GZFileStream out;
        ASSERT_TRUE(out.SetFile("game.gz", "wb"));
        WriteGame(out, keys);
        ASSERT_TRUE(out.SetFile(nullptr, nullptr));
        GZFileStream in;
        ASSERT_TRUE(in.SetFile("game.gz", "rb"));
        AICustomDataRequest request;
        request.m_Key = keys[i];
        request.m_pData = std::make_unique<Memory>();
        EXPECT_TRUE(ReadAICustomData(in, request));
        EXPECT_FALSE(in.HasFailed());
        EXPECT_EQ(static_cast<Memory*>(request.m_pData.get())->m_Value, 100 + static_cast<int32_t>(i));
    }
}

// Without the key, without a table, or without an object to fill, nothing is
// read and the object stays as the AI made it.
TEST(AICustomData, NothingIsReadForAKeyTheGameDoesNotHold)
{
    qvtest::ScopedTempDir dir;
    const std::string twoKeys = GameText({"Player.00000021.AIAgent", "Player.00000031.AIAgent"});
    struct Case {
        const char* what;
        std::string text;
        std::string key;
    };
    const Case cases[] = {
        {"other key", twoKeys, "Player.00000041.AIAgent"},
        {"prefix of a key", twoKeys, "Player.00000021.AI"},
        {"other case", twoKeys, "player.00000021.aiagent"},
        {"no table", GameText({}, false), "Player.00000021.AIAgent"},
        {"empty table", GameText({}), "Player.00000021.AIAgent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool found = true, failed = true;
        LogCapture log;
        EXPECT_EQ(ReadFromText(c.text, c.key, &found, &failed), -1);
        EXPECT_FALSE(found);
        EXPECT_FALSE(failed);
        EXPECT_EQ(log.Err().find("ReadAICustomData"), std::string::npos);
    }

    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(twoKeys.data(), twoKeys.size()));
    AICustomDataRequest empty;
    empty.m_Key = "Player.00000021.AIAgent";
    EXPECT_FALSE(ReadAICustomData(in, empty));
}

// A table that does not match the objects after it is damage: the reader
// fails rather than hand one player's data to another.
TEST(AICustomData, ABrokenTableOrAMissingEntryFails)
{
    qvtest::ScopedTempDir dir;
    const std::string good = GameText({"Player.00000021.AIAgent", "Player.00000031.AIAgent"});
    // The first "CD" object cut out: the second key would find the first's data.
    const size_t first = good.find("CD\n");
    const size_t second = good.find("CD\n", first + 1);
    ASSERT_NE(second, std::string::npos);
    std::string missingEntry = good;
    missingEntry.erase(first, second - first);

    std::string badCount = good;
    badCount.replace(badCount.find("NumIDs 2"), 8, "NumIDs 9999");
    std::string negativeCount = good;
    negativeCount.replace(negativeCount.find("NumIDs 2"), 8, "NumIDs -1");
    std::string missingKey = good;
    missingKey.replace(missingKey.find("NumIDs 2"), 8, "NumIDs 3");
    std::string cut = good.substr(0, good.rfind("Mem"));

    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {{"missing entry", missingEntry},
                          {"huge count", badCount},
                          {"negative count", negativeCount},
                          {"more keys than written", missingKey},
                          {"cut file", cut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool found = true, failed = false;
        LogCapture log;
        ReadFromText(c.text, "Player.00000031.AIAgent", &found, &failed);
        EXPECT_FALSE(found);
        EXPECT_TRUE(failed);
        EXPECT_NE(log.Err().find("ReadAICustomData: "), std::string::npos);
    }
}

} // namespace
