#pragma once
// A real game for the AI's design and building tests: a strategy server
// with a Human and a Varu player, one client per player, and the Varu
// client's AI made by the AI runner. The Varu client stays on the script
// client stack for the test, as it is during an AI turn. Helpers turn the
// AI player into any playable species with a fully researched tree and
// every section of the species available, as the section survey would.
#include "AIRunnerRig.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/TechTree.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace aitest {

inline int CountLines(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class AIDesignRig : public AIRunnerRig {
protected:
    void SetUp() override
    {
        AIRunnerRig::SetUp();
        if (HasFatalFailure())
            return;
        m_pServer = std::make_unique<StrategyServer>(3);
        ASSERT_TRUE(m_pServer->InitGame(clienttest::HumanAndVaruSetup(2), nullptr));
        clienttest::JoinClients(*m_pServer, m_Clients);
        ASSERT_TRUE(Varu().CreateAI(false));
        ASSERT_NE(AI(), nullptr);
        PushScriptClient(&Varu());
    }
    void TearDown() override
    {
        PopScriptClient();
        AIRunnerRig::TearDown();
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
    }

    StrategyPlayer& Player() { return *AI()->GetOwnPlayer(); }
    static const SectionDictionary* Sections()
    {
        return modeltest::ShippedDefinitions()->GetSectionDictionary();
    }
    const SectionDictionary::Section* Section(const char* name)
    {
        return Sections()->FindSectionByName(name, Player().m_Species);
    }

    // The AI player becomes the species with every tech researched, every
    // listed section of the species available, and the engines set.
    void BecomeSpecies(int32_t species)
    {
        Player().m_Species = species;
        auto tree =
            std::make_unique<TechTree>(&Player(), modeltest::ShippedDefinitions()->GetMasterTechTree());
        RandomSource random(7);
        tree->Init(species, random, TechTree::BUILD_EVERYTHING);
        tree->AcquireAll();
        Player().SetTechTree(std::move(tree));
        MakeAllSectionsAvailable();
        const char* best[3] = {"DEAntimatter", "CRAntimatter", "DNAntimatter"};
        const char* cheapest[3] = {"DEFission", "CRFission", "DNFission"};
        for (int32_t c = 0; c < 3; ++c) {
            AI()->m_BestEngineSections[c] = Section(best[c]);
            AI()->m_CheapestEngineSections[c] = Section(cheapest[c]);
        }
    }
    void MakeAllSectionsAvailable()
    {
        std::vector<const SectionDictionary::Section*>& available = AI()->EditAvailableSections();
        available.clear();
        for (const auto& section : Sections()->GetSections())
            if (section->m_Species == Player().m_Species && section->m_Number > 0)
                available.push_back(section.get());
    }
    void MakeAvailable(std::initializer_list<const char*> names)
    {
        AI()->EditAvailableSections().clear();
        for (const char* name : names)
            AI()->EditAvailableSections().push_back(Section(name));
    }

    // Mounts the tests' folder before the shipped data and writes a file there.
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_Dir.Path() / name) << text;
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
    }
    // The runner's rule store from the given section rows.
    void UseRules(const std::string& rows)
    {
        Write("sections.csv", rows);
        Write("weapons.csv", "");
        m_pRunner->LoadAffinities("sections.csv", "weapons.csv");
    }

    qvtest::ScopedTempDir m_Dir;
};

} // namespace aitest
