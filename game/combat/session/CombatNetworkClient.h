#pragma once
// The lockstep client of a battle: every participating machine, the host's
// included, runs one. It builds the battle from the launch parameters the
// server sends, files every relayed combat command into the open pending
// update, and runs the battle's frames only as far as the server's CNMUpdate
// messages have released them, executing each update's commands before its
// first frame. It tells the server when an update's last frame has run and
// notes when the server (or another player) falls silent.
//
// All of it runs on the main thread: messages arrive through the lockstep
// layer's delivery, the pump (OnUpdate) from the application's frame.
#include "engine/net/SyncClient.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CNMUpdate;
class CombatCommand;
class GameCombatSim;
class IDataStream;

class CombatNetworkClient : public SyncClient {
public:
    // The update a pending node's commands belong to.
    struct UpdateRecord {
        int32_t m_UpdateId = 0;
        float m_FrameStep = 0.0f;
        int8_t m_FrameCount = 0;

        // Its form in the command log ("UD").
        template <class F> void Fields(F& f)
        {
            f.Int("UpdateId", m_UpdateId);
            f.Float("FrameStep", m_FrameStep);
            f.Int("FrameCount", m_FrameCount);
        }
    };
    // The last node is open (collects arriving commands); the nodes before
    // it are closed (their CNMUpdate arrived).
    struct PendingUpdate {
        UpdateRecord m_Update;
        std::vector<std::unique_ptr<NetMessage>> m_Commands;
    };

    static constexpr int32_t kCommandBufferBytes = 1024;
    static constexpr double kServerSilenceSeconds = 2.0;

    explicit CombatNetworkClient(bool selectShips);
    ~CombatNetworkClient() override;

    // SyncClient.
    bool OnStart() override;
    void OnShutdown() override { Reset(); }
    bool OnLoad(SyncLoadObject* load, int32_t playerIndex) override;
    // The pump, once per application frame: the lockstep layer's Update
    // delivers the received messages, then calls this.
    void OnUpdate() override;
    void OnCommand(NetMessage* command) override;
    bool OnMessage(NetMessage* message) override;
    uint32_t ComputeChecksum() override { return WriteSyncState(); }
    SyncLoadObject* CreateLoadObject() override { return CreateLoadParams(); }

    SyncLoadObject* CreateLoadParams();
    uint32_t WriteSyncState();
    void Reset();
    void RequestEnd() { m_bEndRequested = true; }
    // Clamped into 0 to 3 (1, 2, 4 or 8 frames per frame step), logged. The
    // battle's own keys (UI commands 53 and 54) step it.
    void SetTimeCompression(int32_t level);

    // A stream every executed command ("Cmd") and applied update ("UD") is
    // written to; null for none. Not owned.
    void SetCommandLog(IDataStream* stream);

    GameCombatSim* GetSim() const { return m_pSim; }
    const std::list<PendingUpdate>& GetPendingCommands() const { return m_PendingCommands; }
    int32_t GetReadyUpdates() const { return m_ReadyUpdates; }
    int32_t GetFramesExecuted() const { return m_FramesExecuted; }
    // Commands of the type (its message type name) this machine executed:
    // the same on every machine of the battle at the same frame.
    int32_t GetExecutedCount(const std::string& type) const
    {
        auto it = m_ExecutedByType.find(type);
        return it == m_ExecutedByType.end() ? 0 : it->second;
    }
    int32_t GetFramesRemaining() const { return m_FramesRemaining; }
    int32_t GetCurrentUpdateId() const { return m_CurrentUpdateId; }
    int32_t GetTimeCompression() const { return m_TimeCompression; }
    float GetFrameStep() const { return m_FrameStep; }
    int64_t GetAccumulatedWait() const { return m_AccumulatedWait; }
    bool IsServerNotResponding() const { return m_bServerNotResponding; }
    bool IsEndRequested() const { return m_bEndRequested; }
    bool IsEndHandled() const { return m_bEndHandled; }
    bool SelectsShips() const { return m_bSelectShips; }
    // The lobby's screen until the battle loads; null without ship selection.
    SyncMessageHandler* GetMessageHandler() const { return m_pMessageHandler.get(); }

private:
    // An NMLoad while the client has a battle is refused (logged): one client
    // builds one battle until it is reset.
    bool RefuseSecondLoad();
    // Closes the open node with the update's values; false (logged) for an
    // update the pump could not run.
    bool ApplyUpdate(const CNMUpdate& update);
    // Ticks one frame step takes: never 0, as the pump divides by it.
    int64_t StepTicks() const;

    GameCombatSim* m_pSim = nullptr;
    IDataStream* m_pCommandLog = nullptr;
    std::list<PendingUpdate> m_PendingCommands;
    std::map<std::string, int32_t> m_ExecutedByType;
    int32_t m_ReadyUpdates = 0;
    int32_t m_FramesExecuted = -1;
    int32_t m_FramesRemaining = -1;
    int32_t m_CurrentUpdateId = -1;
    int32_t m_TimeCompression = 0;
    float m_FrameStep = -1.0f;
    int64_t m_AccumulatedTime = 0;
    int64_t m_LastTick = 0;
    bool m_bFirstPump = true;
    int64_t m_WaitStart = -1;
    int64_t m_AccumulatedWait = 0;
    int64_t m_LastServerMessage = 0;
    bool m_bServerNotResponding = false;
    bool m_bEndRequested = false;
    bool m_bEndHandled = false;
    bool m_bSelectShips = false;
    std::unique_ptr<SyncMessageHandler> m_pMessageHandler;
};
