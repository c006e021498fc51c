#pragma once
// The AI rebellion record of a strategy player, saved with the player as "AIR": created
// for the player's game, bound to the first player that asks, and advanced each
// turn until it reaches its last stage, when the player deletes it.
#include "engine/core/ISerializable.h"

#include <cstdint>

class StrategyPlayer;

class AIRebellionRecord : public ISerializable {
public:
    static constexpr int32_t kFinalStage = 5;

    // Binds the player when none is bound yet; true when the player is the
    // bound one afterwards.
    bool BindPlayer(StrategyPlayer* player);
    StrategyPlayer* GetPlayer() const { return m_pPlayer; }

    // Moves the record on by amount stages, never below 0 nor past the last.
    void Advance(int32_t amount);
    // Puts the record at a stage (clamped to 0 to the last): research sets the
    // rebellion's stages directly.
    void SetStage(int32_t stage);
    int32_t GetStage() const { return m_Stage; }
    bool IsFinished() const { return m_Stage >= kFinalStage; }

    // "AIStg"; a saved stage outside 0 to the last is clamped.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

private:
    StrategyPlayer* m_pPlayer = nullptr;
    int32_t m_Stage = 0;
};
