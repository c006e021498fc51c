#pragma once
// Small services of the application's module: the models' level-of-detail
// distances, the path camera's scale, the chat line colours, the network
// error texts, the statistics graph's labels and the painter shape hook.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

class SimplePainter;

// The four distances (high, medium, low, lowest) of a kind of model: 1
// destroyer, 2 cruiser, 3 dreadnought, any other the default row (the
// battle's other models use kind 0, ships their class index + 1). Fills out
// and returns it.
std::vector<float>& GetLodDistances(std::vector<float>& out, int32_t kind);

// The chat logs' line colours of the game browser and the lobby.
extern float g_ChatMsgColorSystem[4];
extern float g_ChatMsgColorNormal[4];
// The statistics page's range and legend labels are game/ui/panels/StatisticsPage.cpp's.

// The localized message for a network error code; empty for the codes that
// show nothing (0, the local close 15).
const char* GetNetworkErrorText(int32_t code);

struct PainterShape {
    Vec3 m_Center;
    float m_Radius = 0.0f;
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
// Draws the shape with the simple painter under the transform.
void DrawPainterShape(SimplePainter* painter, const Mat4& transform, const PainterShape& shape,
                      int32_t segments);
