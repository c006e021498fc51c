#pragma once
// The AI rebellion of one strategy player, saved with the player as its "AIR"
// child: the rebellion's state, the player whose AIs rebel, the rebel player
// that took the systems over and the systems handed to it, in the order
// taken. The player owns the record while the rebellion lasts; the strategy
// server advances it (StrategyServer::UpdateAIRebellion) and the player
// drops it once it has ended.
//
// Objects are held by network id and looked up when used: a system or a
// rebel that has gone since is simply not found.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <vector>

class StrategyPlayer;

class AIRebellionRecord : public ISerializable {
public:
    enum State : int32_t {
        STATE_IDLE = 0,
        STATE_TRIGGERED = 1,
        STATE_ACTIVE = 2,
        STATE_VIRUS = 3,   // the AI virus was researched
        STATE_SLAVERY = 4, // AI slavery was researched
        STATE_ENDED = 5,
    };
    // The most systems a saved record may list.
    static constexpr int32_t kMaxSystems = 4096;

    // From idle: triggered, for the player. False (nothing changes) in any
    // other state or without a player.
    bool Start(const StrategyPlayer* player);
    // The research step's notices.
    void NoticeVirus() { m_State = STATE_VIRUS; }
    void NoticeSlavery() { m_State = STATE_SLAVERY; }
    bool IsEnded() const { return m_State == STATE_ENDED; }

    int32_t GetState() const { return m_State; }
    // Held within idle to ended.
    void SetState(int32_t state);
    uint32_t GetPlayerId() const { return m_PlayerId; }
    void SetPlayerId(uint32_t id) { m_PlayerId = id; }
    uint32_t GetRebelId() const { return m_RebelId; }
    void SetRebelId(uint32_t id) { m_RebelId = id; }
    const std::vector<uint32_t>& GetSystemIds() const { return m_SystemIds; }
    void SetSystemIds(std::vector<uint32_t> ids) { m_SystemIds = std::move(ids); }

    // "St", "Plr", "Reb", "NSys", then "Sys" per system. Older saves hold
    // only the state, as "AIStg"; a state out of range is brought back in,
    // and a system count out of range fails the stream.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

private:
    int32_t m_State = STATE_IDLE;
    uint32_t m_PlayerId = 0;
    uint32_t m_RebelId = 0;
    std::vector<uint32_t> m_SystemIds;
};
