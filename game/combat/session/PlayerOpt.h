#pragma once
// The scenario entity "PlayerOpt", with which a battle's script sets one
// player's role, approach angle, technologies, species and planet handling.
// Its block is read when the environment loads:
//
//   PlayerOpt { player 2  role defender  approach_angle 90  tech SLD_Clk
//               species Rezid  ai_ignore_planet true }
//
// "player" comes first: "tech", "species" and "ai_ignore_planet" go at once to
// the player read so far; role and angle are applied when the block ends. The
// options reach the players through the battle's option forwarders
// (PlayerOptionSink), which ignore a player index the battle does not have.
#include "engine/core/sim/Entity.h"

#include <cstdint>

// The battle's player option forwarders, by player index; each is false for
// an index outside the battle's players.
class PlayerOptionSink {
public:
    virtual ~PlayerOptionSink() = default;
    virtual bool SetPlayerRole(int32_t player, int32_t role) = 0;
    virtual bool SetPlayerApproachTheta(int32_t player, float radians) = 0;
    virtual bool SetPlayerSpecies(int32_t player, int32_t species) = 0;
    virtual bool AcquirePlayerTech(int32_t player, const char* techName) = 0;
    virtual bool SetPlayerAIIgnorePlanet(int32_t player, bool ignore) = 0;
};

class PlayerOpt : public InfoEntity {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Reads the keys up to the closing brace and applies them to the world's
    // players when the world forwards player options.
    bool ReadScriptBlock(ScriptReader& reader) override;
    // As ReadScriptBlock, applying to the given forwarders (null: none).
    bool ReadOptions(ScriptReader& reader, PlayerOptionSink* sink);

    int32_t GetPlayerIndex() const { return m_PlayerIndex; }
    int32_t GetRole() const { return m_Role; }
    float GetApproachAngle() const { return m_ApproachAngle; }

    static ClassDesc s_ClassDesc;

private:
    int32_t m_PlayerIndex = 0;
    int32_t m_Role = 0;
    float m_ApproachAngle = 0.0f; // radians
};
