#include "ServerWorld.h"
#include "TestSupport.h"

#include "engine/core/IDataStream.h"
#include "engine/core/TextFileStream.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/server/NPCPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A script object that keeps one value.
class ValueScript : public ScriptObject {
public:
    explicit ValueScript(int32_t value = 0) : m_Value(value) {}
    void Save(IDataStream& stream) override { stream.WriteInt("val", m_Value); }
    void Load(IDataStream& stream) override { stream.ReadInt("val", m_Value); }
    int32_t m_Value = 0;
};

// The labels of the stream's top level, in order, after the file's header line.
std::vector<std::string> TopLabels(const std::string& text)
{
    std::vector<std::string> labels;
    std::istringstream in(text);
    int32_t depth = 0;
    std::string header;
    std::getline(in, header);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "BEGIN")
            ++depth;
        else if (word == "END")
            --depth;
        else if (depth == 0 && !word.empty())
            labels.push_back(word);
    }
    return labels;
}

class NPCPlayerSave : public ::testing::Test {
protected:
    std::string Save(NPCPlayer& actor)
    {
        const std::string path = (m_Dir.Path() / "Actor.txt").string();
        TextFileStream out;
        EXPECT_TRUE(out.OpenWrite(path.c_str()));
        actor.Save(out);
        EXPECT_TRUE(out.Close());
        return qvtest::ReadFile(path);
    }
    bool Load(NPCPlayer& actor, const std::string& text)
    {
        TextFileStream in;
        if (!in.OpenReadBuffer(text.data(), text.size()))
            return false;
        actor.Load(in);
        return !in.HasFailed();
    }

    qvtest::ScopedTempDir m_Dir;
};

TEST_F(NPCPlayerSave, AnEmptyActorSavesItsPlayerAndThreeZeros)
{
    NPCPlayer actor;
    const std::string text = Save(actor);
    EXPECT_EQ(TopLabels(text), (std::vector<std::string>{"NPCPlr", "ScnID", "numx", "NEncObjs"}));
    for (const char* zero : {"NPCPlr 0", "ScnID 0", "numx 0", "NEncObjs 0"})
        EXPECT_NE(text.find(zero), std::string::npos) << zero;
}

TEST_F(NPCPlayerSave, ObjectsInTheirOrderAndBackAgain)
{
    servertest::ServerWorld world(2, 1);
    NPCPlayer actor;
    actor.m_pPlayer = &world.Player(1);
    actor.m_ScenarioId = 9;
    actor.m_pScenarioObject = std::make_unique<ValueScript>(90);
    actor.SetExtraScript("traps", std::make_unique<ValueScript>(2));
    actor.SetExtraScript("crowdefs", std::make_unique<ValueScript>(1));
    actor.m_EncounterObjects.push_back({5, std::make_unique<ValueScript>(50)});
    actor.m_EncounterObjects.push_back({3, std::make_unique<ValueScript>(30)});
    const std::string text = Save(actor);
    EXPECT_EQ(TopLabels(text),
              (std::vector<std::string>{"NPCPlr", "ScnID", "ScnObj", "numx", "xscn", "xsc", "xscn", "xsc",
                                        "NEncObjs", "EncID", "EncObj", "EncID", "EncObj"}));
    EXPECT_LT(text.find("crowdefs"), text.find("traps"));

    // Read back into an actor holding the same objects; one it lacks is passed over.
    NPCPlayer loaded;
    loaded.m_pScenarioObject = std::make_unique<ValueScript>();
    loaded.SetExtraScript("traps", std::make_unique<ValueScript>());
    loaded.m_EncounterObjects.push_back({3, std::make_unique<ValueScript>()});
    SetStrategyIDMap(world.m_Server.GetNetworkIDMap());
    EXPECT_TRUE(Load(loaded, text));
    SetStrategyIDMap(nullptr);
    EXPECT_EQ(loaded.m_pPlayer, &world.Player(1));
    EXPECT_EQ(loaded.m_ScenarioId, 9);
    EXPECT_EQ(static_cast<ValueScript*>(loaded.m_pScenarioObject.get())->m_Value, 90);
    EXPECT_EQ(static_cast<ValueScript*>(loaded.FindExtraScript("traps"))->m_Value, 2);
    EXPECT_EQ(static_cast<ValueScript*>(loaded.FindScriptObject(3))->m_Value, 30);
    EXPECT_EQ(loaded.FindScriptObject(5), nullptr);

    // A count beyond any save fails the load.
    std::string broken = text;
    broken.replace(broken.find("NEncObjs 2"), 10, "NEncObjs 99999");
    NPCPlayer damaged;
    EXPECT_FALSE(Load(damaged, broken));
}

} // namespace
