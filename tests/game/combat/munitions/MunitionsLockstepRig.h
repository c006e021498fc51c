#pragma once
// What the munitions' two-process battles share: the shipped world loaded
// (the combat technologies put back afterwards), ships of our own design
// whose banks carry a list of shipped weapons, and the battle run from the
// same launch bytes on this process and a forked one, each returning its
// per-frame sync sums and then what it counted.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/net/BitStream.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/CombatTechVars.h"

#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"
#include "game/combat/session/ProofBattleScript.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace munitionsrig {

// The shipped definitions over the current directory and the data tree;
// the combat technologies come back as they were when it goes.
class LockstepWorld {
public:
    LockstepWorld() : m_Saved(CombatTechVars::GetVariables()) {}
    ~LockstepWorld() { CombatTechVars::SetVariables(m_Saved); }
    bool Load()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        SpeciesInfo::Init();
        m_pDefinitions = std::make_unique<GameDefinitions>();
        battletest::LogCapture quiet(0);
        GlobalConsts::LoadAll();
        if (!m_pDefinitions->LoadGameDefinitions())
            return false;
        CTInitStatic();
        battletest::RegisterCommandsOnce();
        return true;
    }

private:
    CombatTechVariables m_Saved;
    std::unique_ptr<GameDefinitions> m_pDefinitions;
};

inline std::string ShipSectionName(const char* prefix, int32_t i)
{
    return std::string(prefix) + "Ship" + std::to_string(i) + ".shipsection";
}

// Ship i of each side carries weapons 2i and 2i + 1 of the list (wrapping),
// so every weapon is aboard some ship of each side; the sides face each
// other sideX from the middle, in rows of five from y = 3000.
inline bool WriteWeaponShips(const char* environmentFile, const char* prefix, const char* const* weapons,
                             int32_t weaponCount, int32_t shipsPerSide, float sideX)
{
    bool ok = true;
    std::string environment = "CombatEnv\n{\n  local_star 0\n}\n\n";
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t i = 0; i < shipsPerSide; ++i) {
            const std::string first = weapons[(2 * i) % weaponCount];
            const std::string second = weapons[(2 * i + 1) % weaponCount];
            const proofbattle::ProofDesign design{"", {first.c_str(), second.c_str()}};
            const std::string section = ShipSectionName(prefix, i);
            ok = proofbattle::WriteProofFile(section.c_str(), proofbattle::ProofSectionText(design)) && ok;
            const float x = (side == 0 ? -1.0f : 1.0f) * sideX;
            const float y = 3000.0f + 150.0f * static_cast<float>(i % 5);
            const float z = 150.0f * static_cast<float>(i / 5) - 75.0f;
            environment += "Ship\n{\n  player " + std::to_string(side + 1) + "\n  species Human\n" +
                           "  section_mission " + section + "\n  section_command " +
                           proofbattle::kCommandSection + "\n  section_engine " +
                           proofbattle::kEngineSection + "\n  pos \"" + std::to_string(x) + " " +
                           std::to_string(y) + " " + std::to_string(z) + "\"\n  rot \"0 " +
                           (side == 0 ? "90" : "-90") + " 0\"\n}\n";
        }
    }
    return proofbattle::WriteProofFile(environmentFile, environment) && ok;
}

// One machine's battle from the launch bytes, as the local player given.
using MachineRun =
    std::function<std::vector<uint32_t>(const std::vector<uint8_t>& launch, int32_t localPlayer)>;

// Runs the battle here as player 0 and in a forked process as player 1;
// false when the other machine's sums did not arrive or it failed.
inline bool RunOnTwoMachines(const CombatLaunchParams& launch, const MachineRun& run,
                             std::vector<uint32_t>& ours, std::vector<uint32_t>& theirs)
{
    BitStream out;
    CombatLaunchParams copy = launch;
    copy.Save(out);
    const std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(fds[0]);
        const std::vector<uint32_t> sums = run(bytes, 1);
        const bool ok = battletest::WriteSums(fds[1], sums);
        close(fds[1]);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    ours = run(bytes, 0);
    const bool read = battletest::ReadSums(fds[0], theirs);
    close(fds[0]);
    int status = 0;
    const bool ended = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return read && ended;
}

// The first of the frames whose sums differ, -1 when all agree.
inline int32_t FirstDifference(const std::vector<uint32_t>& ours, const std::vector<uint32_t>& theirs,
                               int32_t frames)
{
    for (size_t i = 0; i < static_cast<size_t>(frames) && i < ours.size() && i < theirs.size(); ++i) {
        if (ours[i] != theirs[i])
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace munitionsrig
