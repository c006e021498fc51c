/*
 * Turns a system's owner or an influence item into the colours the political map shows. An owner
 * is first mapped to its alliance's colour player and only then to a display colour, so allied
 * systems match. Nothing here keeps state; results go into the caller's arrays or glow.
 */
#include "game/ui/starmap/PoliticalMapColours.h"

#include "engine/fx/HsvColor.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/starmap/PoliticalMapJob.h"
#include "game/ui/starmap/StarMapViewAccess.h"

#include <algorithm>
#include <cfloat>

const StrategyPlayer* PoliticalMapColourPlayer(const StrategyClient& client, const StrategyPlayer* owner)
{
    if (!owner || owner->m_Team.m_AllianceId < 0)
        return owner;
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i) {
        const StrategyPlayer* player = client.GetPlayer(i);
        if (player && player->m_Team.m_AllianceId == owner->m_Team.m_AllianceId)
            return player;
    }
    return owner;
}

void PoliticalMapSystemColour(const StrategyClient& client, const StrategyPlayer* owner, float out[4])
{
    GetSystemDisplayColor(PoliticalMapColourPlayer(client, owner), out);
}

void PoliticalMapSubduedColour(float out[4])
{
    for (int32_t i = 0; i < 4; ++i)
        out[i] = g_PolMapSysColorSubdued[i];
}

bool MakePoliticalMapGlow(const PoliticalMapPoint& item, float radius, const float ownerColour[4],
                          bool premultiplied, PoliticalMapGlow& out)
{
    // The negated comparisons make a NaN fail too. An item of the other side has a negative
    // weight, so it also ends here and leaves out untouched.
    if (!(item.m_Weight > FLT_EPSILON) || !(radius > 0.0f))
        return false;
    // Weight 50.5 gives t 0.5, alpha 0.55 and brightness 0.75; a weight of FLT_MAX is clamped to t
    // 1.
    const float t = std::clamp((item.m_Weight - 1.0f) / (100.0f - 1.0f), 0.0f, 1.0f);
    const float alpha = 0.3f + t * (0.8f - 0.3f);
    const float size = 0.5f + t * (1.0f - 0.5f);
    float hue = 0.0f, saturation = 0.0f, value = 0.0f;
    RgbToHsv(ownerColour[0], ownerColour[1], ownerColour[2], hue, saturation, value);
    saturation *= 1.0f;
    value *= 1.0f * size;
    HsvToRgb(out.m_Colour[0], out.m_Colour[1], out.m_Colour[2], hue, saturation, value);
    out.m_Colour[3] = alpha;
    if (premultiplied)
        for (int32_t i = 0; i < 3; ++i)
            out.m_Colour[i] *= alpha;
    out.m_Position = item.m_Position;
    out.m_Size = 4.0f * radius;
    return true;
}
