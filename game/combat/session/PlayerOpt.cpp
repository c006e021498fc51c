/*
 * Turns one PlayerOpt script block into calls on the battle's option forwarders. ReadScriptBlock
 * gets the sink by casting the world, which gives null for a world that forwards no options;
 * ReadOptions parses the block either way. Technologies, species and planet handling go out during
 * the walk, role and angle after it.
 */
#include "game/combat/session/PlayerOpt.h"

#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/CombatSim.h"
#include "game/defs/GameEnums.h"
#include "game/defs/PlayerNumbers.h"
#include "game/defs/SpeciesInfo.h"

#include <strings.h>

#include <cstdlib>

namespace {

const EntityFactoryOf<PlayerOpt> s_PlayerOptFactory;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Case is ignored: "Role" and "role" are the same key.
bool IsKey(const ScriptEntry& entry, const char* key)
{
    return strcasecmp(entry.m_Key, key) == 0;
}

} // namespace

ClassDesc PlayerOpt::s_ClassDesc("PlayerOpt", "InfoEntity", &s_PlayerOptFactory);

bool PlayerOpt::ReadScriptBlock(ScriptReader& reader)
{
    return ReadOptions(reader, dynamic_cast<PlayerOptionSink*>(GetWorld()));
}

bool PlayerOpt::ReadOptions(ScriptReader& reader, PlayerOptionSink* sink)
{
    const int status = ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        if (IsKey(entry, "player")) {
            // Logged when outside 1 to 14 and stored all the same: the
            // forwarders ignore a player the battle does not have.
            ParsePlayerNumber(m_PlayerIndex, entry.m_Value);
        } else if (IsKey(entry, "role")) {
            PlayerRoleFromNameLogged(entry.m_Value, m_Role);
        } else if (IsKey(entry, "approach_angle")) {
            // atof gives 0 for text that is no number. An entry of 90 is stored as about 1.5708.
            m_ApproachAngle = static_cast<float>(atof(entry.m_Value) * kRadiansPerDegree);
        } else if (IsKey(entry, "tech")) {
            if (sink)
                sink->AcquirePlayerTech(m_PlayerIndex, entry.m_Value);
        } else if (IsKey(entry, "species")) {
            int32_t species = 0;
            // A name that is not recognised makes no call, so the block leaves the player's
            // species alone.
            if (SpeciesFromNameLogged(species, entry.m_Value) && sink)
                sink->SetPlayerSpecies(m_PlayerIndex, species);
        } else if (IsKey(entry, "ai_ignore_planet")) {
            bool ignore = false;
            ParseBool(entry.m_Value, ignore);
            if (sink)
                sink->SetPlayerAIIgnorePlanet(m_PlayerIndex, ignore);
        }
    });
    // Sent even when the block had neither key or ended in an error; a fresh entity then sends 0
    // for both.
    if (sink) {
        sink->SetPlayerRole(m_PlayerIndex, m_Role);
        sink->SetPlayerApproachTheta(m_PlayerIndex, m_ApproachAngle);
    }
    LogPrint(3, "Player %i options: %s @ %.1f degrees\n", m_PlayerIndex + 1, PlayerRoleName(m_Role),
             static_cast<double>(m_ApproachAngle) / kRadiansPerDegree);
    return status == SCRIPT_OK;
}
