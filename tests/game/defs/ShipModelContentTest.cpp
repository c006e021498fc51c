// The shipped ship, turret and barrel models against the definitions that
// name them: every section's model and destroyed model loads and holds the
// nodes the battle looks up in it (sockets, mounts, thrusters, runways), and
// every turret has its barrel node and every barrel its muzzles. Models load
// without a draw device.
#include "ConstLoadSupport.h"
#include "LoggedCall.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/render/Model.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Frames named so, compared as the battle compares them (case ignored).
int CountModelNodes(const Model& model, const std::string& name)
{
    int count = 0;
    for (const auto& frame : model.GetFrames())
        if (strcasecmp(frame->m_Name.c_str(), name.c_str()) == 0)
            ++count;
    return count;
}

// A model file and what must be in it; the owner names the definition that
// asks for it in failure messages.
struct ModelUse {
    std::string m_Owner;
    std::string m_Path;
    std::vector<std::string> m_Nodes;
    std::unique_ptr<Model> m_pModel;
    bool m_bLoaded = false;
};

// Loads every model in one go, the log kept apart from gtest's output.
// Without a draw device every material says that there is no effect library;
// the other lines are faults of the files and are returned.
std::string LoadModels(std::vector<ModelUse>& uses)
{
    const std::string text = qvtest::Logged([&] {
        for (ModelUse& use : uses) {
            use.m_pModel = std::make_unique<Model>();
            use.m_bLoaded = use.m_pModel->Load(use.m_Path.c_str());
        }
    });
    std::istringstream lines(text);
    std::string log;
    for (std::string line; std::getline(lines, line);)
        if (line.find("no effect library") == std::string::npos && line.rfind("# console", 0) != 0)
            log += line + "\n";
    return log;
}

// Each node once in the model; failures name the owner, the model and the node.
void ExpectNodes(const ModelUse& use)
{
    ASSERT_TRUE(use.m_bLoaded) << use.m_Owner << ": model " << use.m_Path << " does not load";
    for (const std::string& node : use.m_Nodes)
        EXPECT_EQ(CountModelNodes(*use.m_pModel, node), 1)
            << use.m_Owner << ": " << use.m_Path << " lacks node " << node;
}

// The node's position along the forward axis, in the model's own space.
float ModelNodeForward(const Model& model, const std::string& name)
{
    const NamedFrame* frame = model.FindFrame(name.c_str(), 4);
    return frame ? model.GetFrameToModel(frame)(3, 1) : 0.0f;
}

class ShipModelContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        ShipClassEdict::Init();
        const unsigned verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(2);
        qvtest::CaptureFd err(2);
        StringTable::Load("Locale/English/Strings.csv");
        GlobalConsts::LoadAll();
        s_pDefinitions = new GameDefinitions();
        s_pDefinitions->LoadGameDefinitions();
        err.Restore();
        SetConsoleVerbosity(verbosity);
    }
    static void TearDownTestSuite()
    {
        delete s_pDefinitions;
        s_pDefinitions = nullptr;
        FileSystem::Shutdown();
    }

    static GameDefinitions* s_pDefinitions;
};
GameDefinitions* ShipModelContentTest::s_pDefinitions = nullptr;

TEST_F(ShipModelContentTest, EverySectionModelHoldsItsNodes)
{
    const SectionDictionary& sections = *s_pDefinitions->GetSectionDictionary();
    ASSERT_GT(sections.GetCount(), 200u);
    std::vector<ModelUse> uses;
    for (const auto& section : sections.GetSections()) {
        ModelUse& use = uses.emplace_back();
        use.m_Owner = section->m_FilePath;
        use.m_Path = section->m_Model;
        for (const std::string& socket : {section->m_SocketFore, section->m_SocketAft})
            if (!socket.empty())
                use.m_Nodes.push_back(socket);
        for (const SectionMount& mount : section->m_Mounts)
            use.m_Nodes.push_back(mount.m_Node);
        for (const SectionThruster& thruster : section->m_Thrusters)
            use.m_Nodes.push_back(thruster.m_Node);
        if (section->m_Flags & SECTIONFLAG_LAUNCHER)
            use.m_Nodes.insert(use.m_Nodes.end(), {"Runway01", "Runway02"});
    }
    EXPECT_EQ(LoadModels(uses), "");

    for (size_t i = 0; i < uses.size(); ++i) {
        const ModelUse& use = uses[i];
        ExpectNodes(use);
        if (!use.m_bLoaded)
            continue;
        // Ships are joined fore to aft along the forward axis: the fore socket
        // is the front end, the aft socket the back end, thrusters at the back.
        const SectionDictionary::Section& section = *sections.GetAt(i);
        const Model& model = *use.m_pModel;
        if (!section.m_SocketFore.empty())
            EXPECT_GT(ModelNodeForward(model, section.m_SocketFore), 0.0f) << use.m_Owner << ": fore socket";
        if (!section.m_SocketAft.empty())
            EXPECT_LT(ModelNodeForward(model, section.m_SocketAft), 0.0f) << use.m_Owner << ": aft socket";
        for (const SectionThruster& thruster : section.m_Thrusters)
            EXPECT_LT(ModelNodeForward(model, thruster.m_Node), 0.0f)
                << use.m_Owner << ": " << thruster.m_Node;
    }
}

TEST_F(ShipModelContentTest, EveryDestroyedModelHoldsItsSockets)
{
    std::vector<ModelUse> uses;
    for (const auto& section : s_pDefinitions->GetSectionDictionary()->GetSections()) {
        if (section->m_DamagedModel.empty())
            continue;
        ModelUse& use = uses.emplace_back();
        use.m_Owner = section->m_FilePath;
        use.m_Path = section->m_DamagedModel;
        for (const std::string& socket : {section->m_DamagedSocketFore, section->m_DamagedSocketAft})
            if (!socket.empty())
                use.m_Nodes.push_back(socket);
        // The turrets of a broken destroyer or cruiser stay where they stood;
        // dreadnoughts never show their broken hull.
        if (section->m_ShipClass != SHIPCLASS_DREADNOUGHT) {
            for (const SectionMount& mount : section->m_Mounts)
                use.m_Nodes.push_back(mount.m_Node);
            EXPECT_NE(use.m_Path.find("_dam.X"), std::string::npos) << use.m_Owner << " names no broken hull";
        }
    }
    EXPECT_GT(uses.size(), 200u);
    EXPECT_EQ(LoadModels(uses), "");
    for (const ModelUse& use : uses)
        ExpectNodes(use);
}

TEST_F(ShipModelContentTest, TurretsHaveABarrelNodeAndBarrelsMuzzles)
{
    std::set<std::string> turrets{"Weapons/art/DummyTurret.X", "Weapons/art/DefaultTurret.X"};
    std::set<std::string> barrels{"Weapons/art/DummyBarrel.X", "Weapons/art/DefaultBarrel.X"};
    const DefaultWeaponTable* table = s_pDefinitions->GetDefaultWeaponTable();
    ASSERT_NE(table, nullptr);
    for (const TurretEntry& entry : table->GetTurrets())
        turrets.insert(entry.m_Model);
    for (const auto& weapon : s_pDefinitions->GetWeaponDictionary()->GetWeapons())
        for (int i = 0; i < 3; ++i) {
            if (!weapon->m_Models[i].empty())
                barrels.insert(weapon->m_Models[i]);
            if (!weapon->m_TurretModels[i].empty())
                turrets.insert(weapon->m_TurretModels[i]);
        }
    EXPECT_GT(turrets.size(), 50u);
    EXPECT_GT(barrels.size(), 100u);

    std::vector<ModelUse> uses;
    for (const std::string& path : turrets)
        uses.push_back({"turret", path, {"barrel"}, nullptr, false});
    for (const std::string& path : barrels)
        uses.push_back({"barrel", path, {}, nullptr, false});
    EXPECT_EQ(LoadModels(uses), "");
    for (const ModelUse& use : uses) {
        ExpectNodes(use);
        if (!use.m_bLoaded || use.m_Owner != "barrel")
            continue;
        const int muzzles = CountModelNodes(*use.m_pModel, "muzzle");
        EXPECT_GE(muzzles, 1) << use.m_Path;
        EXPECT_LE(muzzles, 3) << use.m_Path;
        // Shots leave along the muzzle's forward axis, out of the barrel's tip.
        EXPECT_GT(ModelNodeForward(*use.m_pModel, "muzzle"), 0.0f) << use.m_Path;
    }
}

} // namespace
