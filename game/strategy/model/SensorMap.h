#pragma once
// The sensor sources of every player for one turn, and which source covers a
// point: the sensors update builds it each turn.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

class StrategyPlayer;

struct SensorSource {
    float m_Range = 0.0f;
    Vec3 m_Position;
    uint8_t m_bPriority = 0;
};

class SensorMap {
public:
    static constexpr int32_t kMaxPlayers = 32;

    std::vector<SensorSource>& GetSources(int32_t playerIndex);
    const std::vector<SensorSource>* FindSources(int32_t playerIndex) const;

    // The first source exactly at the position, or the end.
    static std::vector<SensorSource>::const_iterator FindSourceAt(const std::vector<SensorSource>& sources,
                                                                  const Vec3& position);
    // The player's source that covers the position at reach factor x range:
    // a flagged source within half its reach wins over unflagged ones,
    // otherwise the nearest (the later on equal distances). Outputs may be null;
    // no source gives null and 3.4028235e38.
    void FindCoveringSource(const SensorSource** source, float* distance, const StrategyPlayer* player,
                            const Vec3& position, float reachFactor) const;

private:
    std::vector<SensorSource> m_Sources[kMaxPlayers];
};
