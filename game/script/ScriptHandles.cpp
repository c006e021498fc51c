/*
 * Turns game objects into ids for scripts and ids back into objects. Constructors store an id, or
 * 0 for no object, and each Get looks it up again through the top client or the running server, so
 * nothing here keeps a game object alive. System and fleet handles on the client side also check
 * the node kind, both when made and when resolved. The path type differs: it owns an array, which
 * is copied and freed here.
 */
#include "game/script/ScriptHandles.h"

#include "game/script/APIContext.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cstdlib>

namespace {

uint32_t IdOf(const NetworkObject* object)
{
    return object ? object->GetID() : 0u;
}

// A node of the wrong kind gives 0, the same as null, so a fleet passed to the cl_System
// constructor makes an empty handle.
uint32_t NodeIdOfKind(const StarMapNode* node, int32_t kind)
{
    return node && node->GetNodeKind() == kind ? node->GetID() : 0u;
}

// Id 0 is answered before any client is asked. With no client on the stack each id resolves to
// null, even one that was valid a moment ago.
template <typename T> T* InClient(uint32_t id)
{
    if (id == 0)
        return nullptr;
    StrategyClient* client = APIContext::GetTopClient();
    return client ? client->LookupObject<T>(id) : nullptr;
}

template <typename T> T* InServer(uint32_t id)
{
    if (id == 0)
        return nullptr;
    StrategyServer* server = GetScriptServer();
    return server ? server->LookupObject<T>(id) : nullptr;
}

// Repeats the kind check at lookup time, because m_Id is public and can be set without passing
// through a constructor.
template <typename T> T* OfKind(T* node, int32_t kind)
{
    return node && node->GetNodeKind() == kind ? node : nullptr;
}

} // namespace

cl_StarMapNode::cl_StarMapNode(const Game::StarMapNode* node) : m_Id(IdOf(node))
{
}

StarMapNode* cl_StarMapNode::Get() const
{
    return InClient<StarMapNode>(m_Id);
}

cl_Player::cl_Player(const Game::StrategyPlayer* player) : m_Id(IdOf(player))
{
}

StrategyPlayer* cl_Player::Get() const
{
    return InClient<StrategyPlayer>(m_Id);
}

cl_System::cl_System(const Game::StarMapNode* node) : m_Id(NodeIdOfKind(node, StarMapNode::KIND_STARSYSTEM))
{
}

// Copies the id without looking it up, so the conversion also works for a system that is gone; the
// new handle then resolves to null as well.
cl_StarMapNode cl_System::AsStarMapNode() const
{
    cl_StarMapNode node;
    node.m_Id = m_Id;
    return node;
}

StarSystem* cl_System::Get() const
{
    return OfKind(InClient<StarSystem>(m_Id), StarMapNode::KIND_STARSYSTEM);
}

cl_Fleet::cl_Fleet(const Game::StarMapNode* node) : m_Id(NodeIdOfKind(node, StarMapNode::KIND_FLEET))
{
}

cl_StarMapNode cl_Fleet::AsStarMapNode() const
{
    cl_StarMapNode node;
    node.m_Id = m_Id;
    return node;
}

StarFleet* cl_Fleet::Get() const
{
    return OfKind(InClient<StarFleet>(m_Id), StarMapNode::KIND_FLEET);
}

cl_Ship::cl_Ship(const Game::StarShip* ship) : m_Id(IdOf(ship))
{
}

StarShip* cl_Ship::Get() const
{
    return InClient<StarShip>(m_Id);
}

cl_ShipDesign::cl_ShipDesign(const Game::ShipDesign* design) : m_Id(IdOf(design))
{
}

ShipDesign* cl_ShipDesign::Get() const
{
    return InClient<ShipDesign>(m_Id);
}

StarSystem* cl_BuildOrder::GetSystem() const
{
    return OfKind(InClient<StarSystem>(m_SystemId), StarMapNode::KIND_STARSYSTEM);
}

// A null array or a count of zero or less leaves the defaults, null and 0. The pointer and count
// are set together, so other code can rely on one matching the other.
cl_Path::cl_Path(const PathWaypoint* waypoints, int32_t count)
{
    if (!waypoints || count <= 0)
        return;
    m_pWaypoints = new PathWaypoint[static_cast<size_t>(count)];
    std::copy(waypoints, waypoints + count, m_pWaypoints);
    m_Count = count;
}

// Delegates to the array constructor, which makes a separate copy; sharing the pointer would free
// it twice.
cl_Path::cl_Path(const cl_Path& other) : cl_Path(other.m_pWaypoints, other.m_Count)
{
}

cl_Path& cl_Path::operator=(const cl_Path& other)
{
    // Without this check, assigning a path to itself would free the very array it is about to
    // copy.
    if (this == &other)
        return *this;
    // The old array goes first and leaves the path empty, so if the allocation below throws, the
    // path is still valid and holds nothing.
    FreeScriptPath(*this);
    if (other.m_pWaypoints && other.m_Count > 0) {
        m_pWaypoints = new PathWaypoint[static_cast<size_t>(other.m_Count)];
        std::copy(other.m_pWaypoints, other.m_pWaypoints + other.m_Count, m_pWaypoints);
        m_Count = other.m_Count;
    }
    return *this;
}

cl_Path::~cl_Path()
{
    FreeScriptPath(*this);
}

// Resetting both fields makes a second call harmless. That matters because the destructor calls
// this again after the collector has already done so, and deleting null does nothing.
void FreeScriptPath(cl_Path& path)
{
    delete[] path.m_pWaypoints;
    path.m_pWaypoints = nullptr;
    path.m_Count = 0;
}

sv_Player::sv_Player(Game::ServerPlayer* player) : m_Id(IdOf(player))
{
}

ServerPlayer* sv_Player::Get() const
{
    return InServer<ServerPlayer>(m_Id);
}

sv_System::sv_System(Game::ServerSystem* system) : m_Id(IdOf(system))
{
}

ServerSystem* sv_System::Get() const
{
    return InServer<ServerSystem>(m_Id);
}

sv_Fleet::sv_Fleet(Game::StarFleet* fleet) : m_Id(IdOf(fleet))
{
}

StarFleet* sv_Fleet::Get() const
{
    return InServer<StarFleet>(m_Id);
}

sv_Ship::sv_Ship(const Game::StarShip* ship) : m_Id(IdOf(ship))
{
}

StarShip* sv_Ship::Get() const
{
    return InServer<StarShip>(m_Id);
}

sv_ShipDesign::sv_ShipDesign(const Game::ShipDesign* design) : m_Id(IdOf(design))
{
}

ShipDesign* sv_ShipDesign::Get() const
{
    return InServer<ShipDesign>(m_Id);
}

// Returns the system as its base node type, still subject to the kind check in Get.
StarMapNode* GetSystemNode(const cl_System& system)
{
    return system.Get();
}
