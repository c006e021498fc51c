#pragma once
// The star map's trade route painter: one TradeLineStyle from the "TradeLine"
// block, drawing a route's band between its two systems in the colour of the
// route's status. The star map scene draws the local player's routes with it
// while its trade display is on, each only when its origin is the selected or
// the hovered system.
#include "game/ui/starmap/TradeLineStyle.h"

#include <cstdint>

class Camera;
class DrawDevice;
class StarMapScene;
struct StarMapLineObject;

// A route status's colour: 1 potential blue, 2 dead red, 3 new green,
// 4 developing and 5 active white, anything else grey.
void TradeRouteStatusColor(int32_t status, float out[4]);

class TradeLine {
public:
    explicit TradeLine(DrawDevice* device);

    // The route line (its kind is the route's status) from origin to destination.
    void Draw(const StarMapScene& scene, const Camera& camera, const StarMapLineObject& route);

    TradeLineStyle& GetStyle() { return m_Style; }

private:
    TradeLineStyle m_Style;
};
