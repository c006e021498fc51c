/*
 * Runs one machine's copy of the battle in step with the others. OnLoad builds the battle and
 * opens the first pending node, OnCommand files copies of relayed commands into the last node, and
 * ApplyUpdate closes that node and opens the next. OnUpdate takes closed nodes from the front,
 * executes their commands, runs their frames as real time passes and reports each finished update
 * to the server. From the load until Reset the list holds one open node at its end, and
 * m_ReadyUpdates counts the closed ones before it.
 */
#include "game/combat/session/CombatNetworkClient.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/net/BitStream.h"
#include "engine/net/SyncLog.h"
#include "engine/net/SyncMessages.h"
#include "game/combat/session/CombatCommand.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/combat/session/CombatLobbyHost.h"
#include "game/combat/session/CombatLobbyScreen.h"
#include "game/combat/session/CombatNetClock.h"
#include "game/combat/session/CombatNetworkMessages.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace {

// Frames the pump runs per elapsed frame step, by time compression level.
constexpr int32_t kFramesPerStep[] = {1, 2, 4, 8};

// The SSE control bits of MXCSR (rounding, flush-to-zero, denormals-are-zero
// and the exception masks). The six exception flags below them are sticky
// and set by whatever else the machine computed, so they stay out of the
// sum every machine must agree on.
uint32_t FloatingPointControlWord()
{
#if defined(__x86_64__)
    // A register of 0x1FA0, with the precision flag raised, gives 0x1F80, the same as on a machine
    // where no flag is set.
    constexpr uint32_t kExceptionFlags = 0x3F;
    return _mm_getcsr() & ~kExceptionFlags;
#else
    return 0;
#endif
}

} // namespace

CombatNetworkClient::CombatNetworkClient(bool selectShips) : m_bSelectShips(selectShips)
{
}

CombatNetworkClient::~CombatNetworkClient()
{
    // The base destructor can no longer reach Reset.
    Shutdown();
    m_pMessageHandler.reset();
    m_PendingCommands.clear();
}

bool CombatNetworkClient::OnStart()
{
    if (m_bSelectShips) {
        // The lobby host exists only on the hosting machine.
        CombatNetworkServer* server = GetCombatSessionLinks().GetCombatServer();
        // With no server in this process, or with a coordinator that is not the lobby host, the
        // cast gives null and the screen is built as a joined machine's.
        auto* host = server ? dynamic_cast<CombatLobbyHost*>(server->GetShipSelection()) : nullptr;
        m_pMessageHandler = std::make_unique<CombatLobbyScreen>(*this, host);
    }
    m_bEndRequested = false;
    m_bEndHandled = false;
    return true;
}

SyncLoadObject* CombatNetworkClient::CreateLoadParams()
{
    return new CombatLaunchParams;
}

bool CombatNetworkClient::RefuseSecondLoad()
{
    if (!m_pSim)
        return false;
    LogWarningLevel(2, "CombatNetworkClient: a battle is loaded already; the second load is refused.\n");
    return true;
}

bool CombatNetworkClient::OnLoad(SyncLoadObject* load, int32_t playerIndex)
{
    if (RefuseSecondLoad())
        return false;
    if (!load) {
        LogWarningLevel(2, "CombatNetworkClient::OnLoad(): no launch parameters.\n");
        return false;
    }
    // The lobby's screen goes before the battle is built; from here on its messages find no
    // handler in OnMessage.
    m_pMessageHandler.reset();
    LogDebug("CombatNetworkClient::OnLoad() called.\n");
    CNMLaunchAck ack;
    // Acknowledged before the load rather than after it: the server sends the next remote client
    // its launch only once this one has answered, so the machines can load side by side.
    SendToServer(ack);
    const bool loaded = GetCombatSessionLinks().LoadCombatGame(*load, playerIndex);
    if (loaded) {
        m_pSim = GameCombatSim::GetInstance();
        if (!m_pSim) {
            LogWarningLevel(2, "CombatNetworkClient::OnLoad(): the load built no battle.\n");
            return false;
        }
        // The pump takes an update only at exactly 0 frames remaining, so the -1 left by the
        // constructor or Reset keeps it idle until this point.
        m_FramesExecuted = 0;
        m_FramesRemaining = 0;
        // The first open node must exist before any command or update arrives, as both are refused
        // while the list is empty.
        m_PendingCommands.emplace_back();
        SyncFrame(-1);
    }
    return loaded;
}

void CombatNetworkClient::OnCommand(NetMessage* command)
{
    if (!command)
        return;
    if (m_PendingCommands.empty()) {
        LogWarning("CombatNetworkClient::OnCommand(): m_PendingCommands is empty.\n");
        return;
    }
    const char* name = command->GetType().m_pName;
    if (!AsCombatCommand(command)) {
        LogWarningLevel(2, "CombatNetworkClient::OnCommand(): %s is not a combat command, dropped.\n", name);
        return;
    }
    // The relayed message owns the command it carries: keep a copy of our own.
    bool read = false;
    std::unique_ptr<NetMessage> copy = CopyCommand(*command, kCommandBufferBytes, read);
    if (!copy) {
        if (read)
            LogWarningLevel(
                2, "CombatNetworkClient::OnCommand(): the copy of %s could not be read, dropped.\n", name);
        else
            LogWarningLevel(2, "CombatNetworkClient::OnCommand(): %s could not be copied, dropped.\n", name);
        return;
    }
    m_PendingCommands.back().m_Commands.push_back(std::move(copy));
}

bool CombatNetworkClient::ApplyUpdate(const CNMUpdate& update)
{
    // The pump divides by the step and counts frames down in a signed byte.
    const bool stepOk = std::isfinite(update.m_FrameStep) && update.m_FrameStep > 0.0f;
    const bool countOk = update.m_FrameCount >= 1 && update.m_FrameCount <= 127;
    if (!stepOk || !countOk) {
        LogWarningLevel(2,
                        "CombatNetworkClient: CNMUpdate %d with frame step %g and frame count %d refused.\n",
                        update.m_UpdateId, static_cast<double>(update.m_FrameStep), update.m_FrameCount);
        return false;
    }
    // The pump never removes the open node, so an empty list means that no battle has been loaded.
    if (m_PendingCommands.empty()) {
        LogWarningLevel(2, "CombatNetworkClient: CNMUpdate %d before the load refused.\n", update.m_UpdateId);
        return false;
    }
    // Commands filed so far belong to this update, later ones to the next. After an update with id
    // 12 and 4 frames, the last node holds 12 and 4, and a new empty node behind it collects what
    // the server relays from now on.
    UpdateRecord& record = m_PendingCommands.back().m_Update;
    record.m_UpdateId = update.m_UpdateId;
    record.m_FrameStep = update.m_FrameStep;
    record.m_FrameCount = static_cast<int8_t>(update.m_FrameCount);
    m_PendingCommands.emplace_back();
    ++m_ReadyUpdates;
    return true;
}

bool CombatNetworkClient::OnMessage(NetMessage* message)
{
    if (!message)
        return false;
    // Whatever the message is, it ends the server's silence; the return is logged only if the
    // silence was noted.
    if (m_bServerNotResponding && m_pSim)
        GameCombatSim::LogServerResponding(true);
    m_LastServerMessage = CombatNetClock::Now();
    m_bServerNotResponding = false;

    // Refused before the lockstep layer restarts its frame count and sync log for it.
    if (NetMessageAs<NMLoad>(message) && RefuseSecondLoad())
        return true;
    // The lockstep layer has the first say, then come the battle's own messages, and what is left
    // goes to the lobby's screen while it exists.
    if (SyncClient::OnMessage(message))
        return true;
    if (const CNMUpdate* update = NetMessageAs<CNMUpdate>(message)) {
        ApplyUpdate(*update);
        return true;
    }
    if (const CNMClientNotResponding* notice = NetMessageAs<CNMClientNotResponding>(message)) {
        GameCombatSim::LogPlayerResponding(notice->m_PlayerIndex, notice->m_bResponding);
        return true;
    }
    return m_pMessageHandler && m_pMessageHandler->HandleMessage(message);
}

// A step of 0.25 s on a clock of 1000000000 ticks per second gives 250000000. Until the first
// update is taken up the step is -1, so the result is negative; the pump then enters its frame
// step on every call, but has no frames to run and merely trims the accumulated time.
int64_t CombatNetworkClient::StepTicks() const
{
    // Bounded before the conversion; an update's step below one tick waits one tick.
    constexpr double kMaxTicks = 4.0e18;
    const double ticks =
        std::clamp(static_cast<double>(m_FrameStep) * static_cast<double>(CombatNetClock::GetFrequency()),
                   -kMaxTicks, kMaxTicks);
    const int64_t threshold = static_cast<int64_t>(ticks);
    return threshold != 0 ? threshold : 1;
}

// The order of the steps matters. The next update is taken up before the threshold is computed, so
// that its own frame step paces its frames, and the end is looked at after the frames, so that a
// battle is not left with released frames still to run.
void CombatNetworkClient::OnUpdate()
{
    const int64_t now = CombatNetClock::Now();
    // The launch screen's per-frame step while the lobby runs.
    if (auto* lobby = dynamic_cast<CombatLobbyScreen*>(m_pMessageHandler.get()))
        lobby->Update();

    // 1. The server's silence.
    if (m_pSim && !m_bServerNotResponding && m_LastServerMessage != 0 &&
        CombatNetClock::TicksToSeconds(now - m_LastServerMessage) > kServerSilenceSeconds) {
        // The flag keeps the silence from being logged on each pump; the next message from the
        // server clears it.
        m_bServerNotResponding = true;
        GameCombatSim::LogServerResponding(false);
    }

    // 2. The next update starts with the commands filed into it.
    if (m_FramesRemaining == 0 && m_ReadyUpdates > 0 && !m_PendingCommands.empty()) {
        // The commands run while no frame of the update has run yet. As every machine executes the
        // same commands at the same frame, the battles stay equal.
        PendingUpdate& node = m_PendingCommands.front();
        for (std::unique_ptr<NetMessage>& command : node.m_Commands) {
            if (m_pCommandLog)
                m_pCommandLog->WriteObject("Cmd", command.get());
            if (CombatCommand* combat = AsCombatCommand(command.get()); combat && m_pSim) {
                m_pSim->ExecuteCommand(*combat);
                ++m_ExecutedByType[command->GetType().m_pName];
            }
            command.reset();
        }
        node.m_Commands.clear();
        // The update's record follows its commands in the log.
        if (m_pCommandLog) {
            fieldwalk::FieldsObject<UpdateRecord> record(node.m_Update, {});
            m_pCommandLog->WriteObject("UD", &record);
        }
        m_FramesRemaining = node.m_Update.m_FrameCount;
        m_FrameStep = node.m_Update.m_FrameStep;
        m_CurrentUpdateId = node.m_Update.m_UpdateId;
        --m_ReadyUpdates;
        m_PendingCommands.pop_front();
    }

    // 3. Time spent waiting for frames.
    if (!m_bFirstPump) {
        // A wait lasts from the first pump without frames to the first one that has some again; -1
        // means none is running. Out of frames at tick 100 and supplied at tick 160, the client
        // adds 60.
        if (m_WaitStart == -1 && m_FramesRemaining == 0) {
            m_WaitStart = now;
        } else if (m_WaitStart != -1 && m_FramesRemaining > 0) {
            m_AccumulatedWait += now - m_WaitStart;
            m_WaitStart = -1;
        }
    }

    // 4. Real time.
    const int64_t threshold = StepTicks();
    // There is no earlier tick to measure from on the first pump, and the clock's whole reading
    // would otherwise count as elapsed time.
    if (m_bFirstPump)
        m_AccumulatedTime = 0;
    else
        m_AccumulatedTime += now - m_LastTick;
    m_LastTick = now;

    // 5. The frames one elapsed step releases.
    if (m_AccumulatedTime >= threshold) {
        // Only the part of a step is kept, so a long frame is not caught up: with a threshold of
        // 50 ms and 120 ms gathered, one step is released and 20 ms stay.
        m_AccumulatedTime %= threshold;
        bool run = m_FramesRemaining > 0 && m_pSim;
        if (run && m_pSim->IsPaused()) {
            // A single-step request lets a paused battle through once and is used up by it.
            if (m_pSim->IsSingleStepRequested())
                m_pSim->SetSingleStep(false);
            else
                run = false;
        }
        if (run) {
            const int32_t frames = kFramesPerStep[std::clamp(m_TimeCompression, 0, 3)];
            // Compression never runs past the end of an update: at level 2 with 3 frames
            // remaining, 3 run instead of 4. The next update's commands have to be executed before
            // its frames, which happens in a later pump.
            for (int32_t i = 0; i < frames && m_FramesRemaining > 0; ++i) {
                m_pSim->Update(m_FrameStep, true);
                ++m_FramesExecuted;
                --m_FramesRemaining;
                // Each frame gets its own sync check, also when several run in one pump.
                SyncFrame(-1);
            }
            // Reached once per update, since the count can only fall to 0 inside the loop above.
            // The server uses the report to free a place in its window.
            if (m_FramesRemaining == 0) {
                CNMUpdateComplete complete;
                complete.m_UpdateId = m_CurrentUpdateId;
                SendToServer(complete);
            }
        }
    }

    // 6. The end, once every released frame has run.
    if (m_bEndRequested && !m_bEndHandled && m_FramesRemaining == 0 && m_ReadyUpdates == 0) {
        m_bEndHandled = true;
        // A battle whose end is already decided is not left from here. Without a battle or an end
        // condition the request to leave goes out.
        const EndCondition* end = m_pSim ? m_pSim->GetEndCondition() : nullptr;
        if (!end || !end->IsDecided())
            GetCombatSessionLinks().RequestLeaveCombat();
    }

    // 7.
    m_bFirstPump = false;
}

// Sums the frame count, the floating-point control bits and the battle's state. The values are
// logged under their names in a fixed order, so a new one must be added identically on every
// machine or the sums differ.
uint32_t CombatNetworkClient::WriteSyncState()
{
    uint32_t sum = SyncLog::LogUInt(m_pSim ? m_pSim->GetFrameCount() : 0u, "m_pSim->GetFrameCount()");
    sum += SyncLog::LogUInt(FloatingPointControlWord(), "fpControlWord");
    if (m_pSim)
        sum += SyncLog::LogChild(&GameCombatSim::SyncLogState, m_pSim, "*m_pSim");
    SyncLog::LogText("\n\n");
    return sum;
}

void CombatNetworkClient::Reset()
{
    m_pCommandLog = nullptr;
    m_pMessageHandler.reset();
    m_pSim = nullptr;
    m_PendingCommands.clear();
    m_ReadyUpdates = 0;
    m_TimeCompression = 0;
    m_AccumulatedWait = 0;
    m_FramesExecuted = -1;
    m_FrameStep = -1.0f;
    // With -1 here the pump takes up no update until the next OnLoad sets 0.
    m_FramesRemaining = -1;
    m_CurrentUpdateId = -1;
}

void CombatNetworkClient::SetTimeCompression(int32_t level)
{
    // The level indexes kFramesPerStep, so it must stay from 0 to 3; a request for 5 becomes 3,
    // which is 8 frames per step.
    m_TimeCompression = std::clamp(level, 0, 3);
    LogDebug("Time compression: %s\n", GameCombatSim::TimeCompressionName(m_TimeCompression));
}

void CombatNetworkClient::SetCommandLog(IDataStream* stream)
{
    // The pump writes to this stream until another is set or Reset drops it, so it has to live
    // that long.
    m_pCommandLog = stream;
}
