#pragma once
// A star map view for tests: display positions are the nodes' own positions,
// everything else is a field the test sets.
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/ui/starmap/StarMapViewAccess.h"

class FakeStarMapView : public StarMapViewAccess {
public:
    Vec3 GetNodeDisplayPosition(const StarMapNode* node) const override
    {
        return node ? node->GetPosition() : Vec3();
    }
    Vec3 GetCameraPosition() const override { return m_Camera; }
    // A straight look down the z axis: x and y scaled and moved onto the screen.
    bool ProjectToScreen(const Vec3& world, float& x, float& y) const override
    {
        x = m_ScreenOrigin[0] + world.x * m_ScreenScale;
        y = m_ScreenOrigin[1] - world.y * m_ScreenScale;
        return true;
    }
    int32_t GetMode() const override { return m_Mode; }
    StarMapNode* GetSelectedObject() const override { return m_pSelected; }
    StarMapNode* GetHoveredObject() const override { return m_pHovered; }
    int32_t GetRouteOption() const override { return m_RouteOption; }
    void GetSystemDisplayColor(const StrategyPlayer*, float out[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            out[i] = m_OwnerColour[i];
    }

    Vec3 m_Camera{0.0f, 0.0f, -50.0f};
    int32_t m_Mode = 0;
    StarMapNode* m_pSelected = nullptr;
    StarMapNode* m_pHovered = nullptr;
    int32_t m_RouteOption = 0;
    float m_OwnerColour[4] = {1, 1, 1, 1};
    float m_ScreenOrigin[2] = {0.0f, 0.0f};
    float m_ScreenScale = 1.0f;
};
