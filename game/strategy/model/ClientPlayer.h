#pragma once
// The player as a client's view of the game holds it: the base player with
// the special projects as plain records the server sends, the star systems
// the player knows (rebuilt when the client's sync is done), its own team
// record and the word the turn report clears. A client player is never saved.
#include "game/strategy/model/SpecialProjectInfo.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <cstdint>
#include <memory>
#include <vector>

class IStarSystem;

class ClientPlayer : public StrategyPlayer {
public:
    explicit ClientPlayer(IStrategySim* sim = nullptr);
    ~ClientPlayer() override;

    // The project view records; null out of range.
    int32_t GetSpecialProjectCount() const override;
    SpecialProjectInfo* GetSpecialProjectAt(int32_t index) const override;

    std::vector<std::unique_ptr<SpecialProjectInfo>> m_ProjectViews;
    std::vector<IStarSystem*> m_KnownSystems;
    AllianceState m_ClientTeam;
    int32_t m_TurnReportWord = 0;
};
