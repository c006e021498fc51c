// links: game_combat_session
#pragma once
// The proof battles' bench world, shared by the benches that fight the proof
// battle's designs (ProofBattleBench, SquadAIBench): the labels, the game's
// definitions loaded once from the data mounts (with the heavy platform
// sections the battle asks for), and a scratch folder made the current
// directory, where the battle's scripts are written and which goes with the
// world. m_bLoaded stays false, with a log line, when the data is missing.
#include "BenchData.h"
#include "engine/core/EngineCoreLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "game/combat/session/GameCombatSessionLabels.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameDefsLabels.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameStrategyModelLabels.h"
#include "tests/game/combat/session/ProofBattleScript.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct ProofBenchWorld {
    ProofBenchWorld()
    {
        SetConsoleVerbosity(0);
        RegisterEngineCoreLabels();
        RegisterGameDefsLabels();
        RegisterGameStrategyModelLabels();
        RegisterGameCombatSessionLabels();
        std::string pattern = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        m_Scratch = pattern;
        std::filesystem::current_path(m_Scratch);
        std::vector<std::string> mounts = {"."};
        for (const std::string& mount : benchdata::DataMounts()) {
            // A copy of the program away from its build finds no data there,
            // and its battle would run without the game's content.
            if (!std::filesystem::exists(mount)) {
                LogWarning("ProofBenchWorld: the data %s is missing (QV_DATA_DIR names the data folder)\n",
                           mount.c_str());
                return;
            }
            mounts.push_back(mount);
        }
        FileSystem::Shutdown();
        FileSystem::Initialise(mounts);
        SpeciesInfo::Init();
        GlobalConsts::LoadAll();
        m_pDefinitions = std::make_unique<GameDefinitions>();
        m_bLoaded = m_pDefinitions->LoadGameDefinitions();
        // The heavy platforms are not strategy sections: the battle asks for them.
        if (m_bLoaded)
            for (const char* path : proofbattle::kPlatformSections)
                m_pDefinitions->GetSectionDictionary()->CreateRequestedSection(path, 0);
    }
    ~ProofBenchWorld()
    {
        std::error_code ec;
        if (!m_Scratch.empty())
            std::filesystem::remove_all(m_Scratch, ec);
    }
    ProofBenchWorld(const ProofBenchWorld&) = delete;
    ProofBenchWorld& operator=(const ProofBenchWorld&) = delete;

    std::unique_ptr<GameDefinitions> m_pDefinitions;
    std::filesystem::path m_Scratch;
    bool m_bLoaded = false;
};
