/*
 * Once a frame the battle-level pass gathers the players, brings the shadows and the jammer list
 * up to date, lets the players rebuild their cover from them, and writes who sees what into ships
 * and mines. The target grid is built last. Between passes other code adds and removes shadow
 * casters, shadows and mines, and asks whether a point lies in shadow. Apart from the lingering
 * shadows, which are owned here, the lists hold plain pointers, so an entity that goes must be
 * taken out through ForgetEntity or the matching remove call.
 */
#include "game/combat/session/BattleSensing.h"

#include "engine/core/Log.h"
#include "game/combat/entities/AsteroidField.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/TerrainConstants.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>

namespace battle_sensing {

// Compares squared distances, which spares a square root, and works in double so that large map
// coordinates lose less precision when squared. The boundary counts as inside: an offset of (3, 4,
// 0) with a reach of 5 gives 25 <= 25, which is true.
bool WithinSquared(const Vec3& a, const Vec3& b, float reach)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz <= static_cast<double>(reach) * reach;
}

} // namespace battle_sensing

void BattleSensing::RunVisibilityPass()
{
    if (!m_pBattle)
        return;
    // The scratch vector is a member so that its capacity carries over from frame to frame. Null
    // players are copied too, and the overload called below skips them.
    m_PlayerScratch.clear();
    for (int32_t i = 0; i < m_pBattle->GetPlayerCount(); ++i)
        m_PlayerScratch.push_back(m_pBattle->GetPlayer(i));
    RunVisibilityPass(m_PlayerScratch, m_pBattle->GetFieldShips(), m_pBattle->GetTime());
    BuildTargetGrid();
}

void BattleSensing::BuildTargetGrid()
{
    if (!m_pBattle) {
        LogPrint(2, "BattleSensing::BuildTargetGrid: no battle\n");
        return;
    }
    m_TargetGrid.Build(*m_pBattle);
}

void BattleSensing::RunVisibilityPass(const std::vector<CombatPlayer*>& players,
                                      const std::vector<ShipBase*>& ships, float now)
{
    // Shadows and jammers must be current before the cover is rebuilt, because RebuildCover is
    // handed this object and can read both.
    UpdateLingeringShadows(now);
    m_Jammers.clear();
    for (ShipBase* ship : ships) {
        if (ship && ship->HasLiveJammer())
            RegisterJammer(ship);
    }
    // This is a loop of its own: every player's cover is finished before the first visibility
    // answer is written.
    for (CombatPlayer* player : players) {
        if (player)
            player->RebuildCover(this);
    }
    for (CombatPlayer* player : players) {
        if (!player)
            continue;
        const int32_t index = player->m_PlayerIndex;
        for (ShipBase* ship : ships) {
            // Despite its name, IsIgnoredActor supplies the seen flag here, and the flag is
            // written on every pass, so a ship that drops out of view is cleared as well.
            if (ship)
                ship->SetSeen(index, player->IsIgnoredActor(ship));
        }
        for (MineRecord& record : m_Mines) {
            const bool seen = player->IsIgnoredActor(record.m_pMine);
            record.m_pMine->SetSeen(index, seen);
            // m_SeenBy has 32 bits, and shifting by a negative amount or by 32 or more is
            // undefined. Such a player still gets the seen flag above but no sighting note.
            if (index < 0 || index >= 32)
                continue;
            const uint32_t bit = 1u << index;
            // A mine counts as sighted when it comes into view, so its note
            // lasts from that moment rather than being renewed every frame.
            if (seen && !(record.m_SeenBy & bit))
                player->SpotMine(record.m_pMine);
            // Clearing the bit when the mine is lost from view lets a later sighting count as new.
            // For player 2 the bit is 4; with passes of unseen, seen, seen, unseen, seen, SpotMine
            // runs on the second and the fifth.
            record.m_SeenBy = seen ? (record.m_SeenBy | bit) : (record.m_SeenBy & ~bit);
        }
    }
    // Sensed enemies are noted by the battle's lazy checks, a few ships a frame.
}

void BattleSensing::RegisterJammer(ShipBase* ship)
{
    if (ship && std::find(m_Jammers.begin(), m_Jammers.end(), ship) == m_Jammers.end())
        m_Jammers.push_back(ship);
}

void BattleSensing::AddShadowCaster(const SensorShadowCaster* caster)
{
    if (caster && std::find(m_ShadowCasters.begin(), m_ShadowCasters.end(), caster) == m_ShadowCasters.end())
        m_ShadowCasters.push_back(caster);
}

void BattleSensing::RemoveShadowCaster(const SensorShadowCaster* caster)
{
    const auto it = std::find(m_ShadowCasters.begin(), m_ShadowCasters.end(), caster);
    if (it != m_ShadowCasters.end())
        m_ShadowCasters.erase(it);
}

void BattleSensing::AddLingeringShadow(std::unique_ptr<LingeringShadow> shadow)
{
    if (shadow)
        m_LingeringShadows.push_back(std::move(shadow));
}

const LingeringShadow* BattleSensing::GetLingeringShadow(int32_t index) const
{
    if (index < 0 || index >= GetLingeringShadowCount())
        return nullptr;
    return m_LingeringShadows[static_cast<size_t>(index)].get();
}

// Compacts the list in place: i reads every record while kept marks where the next survivor goes,
// so survivors stay in insertion order.
void BattleSensing::UpdateLingeringShadows(float now)
{
    const float duration = DYING_SHADOW_TIME;
    size_t kept = 0;
    for (size_t i = 0; i < m_LingeringShadows.size(); ++i) {
        LingeringShadow& record = *m_LingeringShadows[i];
        // A shadow is finished at exactly start plus duration. The negated test also drops a
        // record whose time is not a number, which would otherwise never expire.
        if (!(now < record.m_StartTime + duration))
            continue; // destroyed when overwritten or at the resize below
        const float elapsed = now - record.m_StartTime;
        // Computed from the start radius each time rather than added to the current one, so the
        // result does not depend on the frame rate. Halfway through its time a shadow has grown by
        // half of its start radius times the scale.
        record.m_Shadow.radius =
            record.m_StartRadius + (elapsed / duration) * record.m_StartRadius * DYING_SHADOW_RADIUS_SCALE;
        if (kept != i)
            m_LingeringShadows[kept] = std::move(m_LingeringShadows[i]);
        ++kept;
    }
    // The slots from kept onward hold expired records or pointers already moved from; cutting them
    // off destroys the former.
    m_LingeringShadows.resize(kept);
}

// A new record starts with no player bits set, so the first pass on which a player sees the mine
// counts as a sighting. Null is never stored, which is why the pass can use m_pMine unchecked.
void BattleSensing::AddMine(Actor* mine)
{
    for (const MineRecord& record : m_Mines) {
        if (record.m_pMine == mine)
            return;
    }
    if (mine)
        m_Mines.push_back(MineRecord{mine, 0});
}

void BattleSensing::RemoveMine(Actor* mine)
{
    for (auto it = m_Mines.begin(); it != m_Mines.end(); ++it) {
        if (it->m_pMine == mine) {
            m_Mines.erase(it);
            return;
        }
    }
}

// A moon set by SetMoon takes precedence. Without one the battle is asked on each call and the
// answer is not cached, so a change of the battle's moon shows at once.
Moon* BattleSensing::GetMoon() const
{
    if (m_pMoon || !m_pBattle)
        return m_pMoon;
    // The battle's current moon, the terrain's or the environment script's.
    return m_pBattle->GetMoon();
}

// Tests the casters, then the lingering shadows, then the moon, and stops at the first hit. Each
// shadow is a sphere around its body; for casters and the moon the shadow distance is added to the
// body's radius.
bool BattleSensing::IsPointInShadow(const Vec3& point) const
{
    for (const SensorShadowCaster* caster : m_ShadowCasters) {
        if (battle_sensing::WithinSquared(point, caster->m_Position,
                                          caster->m_Radius + caster->m_ShadowDistance))
            return true;
    }
    for (const std::unique_ptr<LingeringShadow>& record : m_LingeringShadows) {
        if (battle_sensing::WithinSquared(point, record->m_Shadow.center, record->m_Shadow.radius))
            return true;
    }
    if (const Moon* moon = GetMoon()) {
        const float radius = moon->GetLocalPickingSphere().radius;
        if (battle_sensing::WithinSquared(point, moon->GetPosition(), radius + MOON_SENSOR_SHADOW_DIST))
            return true;
    }
    return false;
}

// The address is only compared, never read through, so the entity behind it may already be gone.
// After a set moon is forgotten, GetMoon falls back to the battle's own.
void BattleSensing::ForgetEntity(const EntityBase* formerAddress)
{
    m_TargetGrid.Invalidate();
    m_Jammers.erase(
        std::remove_if(m_Jammers.begin(), m_Jammers.end(),
                       [&](ShipBase* ship) { return static_cast<EntityBase*>(ship) == formerAddress; }),
        m_Jammers.end());
    m_Mines.erase(std::remove_if(m_Mines.begin(), m_Mines.end(),
                                 [&](const MineRecord& record) {
                                     return static_cast<EntityBase*>(record.m_pMine) == formerAddress;
                                 }),
                  m_Mines.end());
    if (m_pMoon && static_cast<EntityBase*>(m_pMoon) == formerAddress)
        m_pMoon = nullptr;
}
