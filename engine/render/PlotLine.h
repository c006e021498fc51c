#pragma once
// Draws line graph series through the draw device: each series as connected,
// antialiased strips, with an optional drop shadow. Registered with the device
// for as long as it exists. Needs the device's GL context to be current.
#include "engine/core/RefCounted.h"
#include "engine/render/DeviceClient.h"
#include "engine/render/PlotGeometry.h"

#include <memory>

class DrawDevice;
class LineDrawer;

class PlotLine : public RefCounted, public IDeviceClient {
public:
    // Keeps the device (counted) and registers with it.
    explicit PlotLine(DrawDevice* drawDevice);
    ~PlotLine() override;

    void OnLostDevice() override;
    bool OnResetDevice() override;

    // rgba: red, green, blue, alpha (0 to 1).
    void DrawSeries(const float rgba[4], const PlotSeries& series, const PlotRect& data,
                    const PlotRect& screen, const PlotLineStyle& style);
    // The line object, for its settings.
    const LineDrawer* GetLineDrawer() const { return m_pLine.get(); }

private:
    DrawDevice* m_pDrawDevice = nullptr;
    std::unique_ptr<LineDrawer> m_pLine;
    bool m_bRegistered = false;
};
