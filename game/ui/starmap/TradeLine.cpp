/*
 * Draws one trade route: the route's kind picks a colour, and the style receives both end nodes
 * with it, so geometry, texture and the null-node check stay in TradeLineStyle.
 */
#include "game/ui/starmap/TradeLine.h"

#include "game/ui/starmap/StarMapLineLists.h"

void TradeRouteStatusColor(int32_t status, float out[4])
{
    // Grey is set first, so a status outside 1 to 5 still fills the output.
    float r = 96.0f / 255.0f, g = 96.0f / 255.0f, b = 96.0f / 255.0f;
    switch (status) {
    case 1:
        r = 0.0f, g = 0.0f, b = 1.0f;
        break;
    case 2:
        r = 1.0f, g = 0.0f, b = 0.0f;
        break;
    case 3:
        r = 0.0f, g = 1.0f, b = 0.0f;
        break;
    case 4:
    case 5:
        r = 1.0f, g = 1.0f, b = 1.0f;
        break;
    default:
        break;
    }
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = 1.0f;
}

TradeLine::TradeLine(DrawDevice* device) : m_Style(kStarMapLinesFile, "TradeLine", device)
{
}

void TradeLine::Draw(const StarMapScene& scene, const Camera& camera, const StarMapLineObject& route)
{
    float colour[4];
    TradeRouteStatusColor(route.m_Kind, colour);
    m_Style.Draw(scene, camera, route.m_pFrom, route.m_pTo, colour);
}
