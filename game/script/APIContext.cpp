/*
 * Gives script functions their client and server and holds the requests they build up over several
 * calls. Four kinds of request live in one process-wide PendingStates, each following Begin, Get
 * and End, while the game setup is opened and closed through the server's own functions.
 * Replacing, ending or clearing a state destroys it, so pointers from the getters must not be kept
 * beyond that.
 */
#include "game/script/APIContext.h"

#include "engine/core/Log.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/ScriptGameSetup.h"
#include "game/strategy/server/ScriptObject.h"

#include <memory>

namespace {

struct PendingStates {
    std::unique_ptr<ScriptAllianceState> m_pAlliance;
    std::unique_ptr<ShipDesignState> m_pDesign;
    std::unique_ptr<ShipTransferState> m_pTransfer;
    std::unique_ptr<BuildFleetState> m_pFleet;
};

// Built on first use, so it does not depend on the order in which other static objects are set up.
PendingStates& Pending()
{
    static PendingStates s_States;
    return s_States;
}

APIContext::ServerSource s_ServerSource = nullptr;

// The kind text goes straight into the warning. The new state starts from its default member
// values; nothing is carried over from the old one.
template <typename T> void Replace(std::unique_ptr<T>& state, const char* kind)
{
    if (state)
        LogWarning("APIContext: Previous %s is lost.\n", kind);
    state = std::make_unique<T>();
}

} // namespace

// Also null when the top entry is a client of another type, because the cast is checked at run
// time.
StrategyClient* APIContext::GetTopClient()
{
    return dynamic_cast<StrategyClient*>(ScriptClientStack::Current());
}

int32_t APIContext::GetDepth()
{
    return ScriptClientStack::GetDepth();
}

void APIContext::SetServerSource(ServerSource source)
{
    s_ServerSource = source;
}

// The installed source is asked only when no server is dispatching, and until one is installed the
// answer is then null.
StrategyServer* GetScriptServer()
{
    // A script handling its own server's notification acts on that server.
    if (StrategyServer* dispatching = GetDispatchingServer())
        return dispatching;
    return s_ServerSource ? s_ServerSource() : nullptr;
}

// An open setup is closed before the server is looked up, so it is lost even if no new one can
// open.
void APIContext::BeginGameSetupState()
{
    if (IsScriptGameSetupOpen()) {
        LogWarning("APIContext: Previous GameSetupState is lost.\n");
        sv_EndGameSetupImpl();
    }
    // The setup belongs to a server: without a running one nothing opens.
    sv_BeginGameSetupImpl(GetScriptServer());
}

void APIContext::BeginAllianceState()
{
    Replace(Pending().m_pAlliance, "AllianceState");
}

void APIContext::BeginShipDesignState()
{
    Replace(Pending().m_pDesign, "ShipDesignState");
}

void APIContext::BeginShipTransferState(StarFleet* destination)
{
    Replace(Pending().m_pTransfer, "ShipTransferState");
    // Keeps the id instead of the pointer, so the state does not depend on the fleet staying
    // alive; null becomes 0.
    Pending().m_pTransfer->m_DestinationFleetId = destination ? destination->GetID() : 0u;
}

void APIContext::BeginBuildFleetState()
{
    Replace(Pending().m_pFleet, "BuildFleetState");
}

void APIContext::ClearStates()
{
    sv_EndGameSetupImpl();
    // Assigning an empty set destroys all four pending states at once, without the warning that
    // Replace gives.
    Pending() = PendingStates();
}

ScriptAllianceState* APIContext::GetAllianceState()
{
    return Pending().m_pAlliance.get();
}

ShipDesignState* APIContext::GetShipDesignState()
{
    return Pending().m_pDesign.get();
}

ShipTransferState* APIContext::GetShipTransferState()
{
    return Pending().m_pTransfer.get();
}

BuildFleetState* APIContext::GetBuildFleetState()
{
    return Pending().m_pFleet.get();
}

// Does nothing when no state is pending, so ending twice does no harm; the same goes for the other
// three.
void APIContext::EndAllianceState()
{
    Pending().m_pAlliance.reset();
}

void APIContext::EndShipDesignState()
{
    Pending().m_pDesign.reset();
}

void APIContext::EndShipTransferState()
{
    Pending().m_pTransfer.reset();
}

void APIContext::EndBuildFleetState()
{
    Pending().m_pFleet.reset();
}
