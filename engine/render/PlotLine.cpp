/*
 * Feeds the strips from BatchPlotSeries to a LineDrawer and ties both to the device's lifetime.
 * Without a device there is no line object, and every method then does nothing or reports failure.
 */
#include "engine/render/PlotLine.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/LineDrawer.h"

PlotLine::PlotLine(DrawDevice* drawDevice) : m_pDrawDevice(drawDevice)
{
    if (!m_pDrawDevice) {
        LogWarning("PlotLine: no draw device\n");
        return;
    }
    m_pDrawDevice->AddRef();
    m_pLine = std::make_unique<LineDrawer>(m_pDrawDevice);
    m_bRegistered = m_pDrawDevice->RegisterClient(this);
}

PlotLine::~PlotLine()
{
    // Unregistering comes first, so the device holds no registered client whose line is gone. The
    // line was built on the device and goes before the counted reference is given up.
    if (m_pDrawDevice && m_bRegistered)
        m_pDrawDevice->UnregisterClient(this);
    m_pLine.reset();
    SafeRelease(m_pDrawDevice);
}

void PlotLine::OnLostDevice()
{
    if (m_pLine)
        m_pLine->OnLostDevice();
}

bool PlotLine::OnResetDevice()
{
    return m_pLine && m_pLine->OnResetDevice();
}

void PlotLine::DrawSeries(const float rgba[4], const PlotSeries& series, const PlotRect& data,
                          const PlotRect& screen, const PlotLineStyle& style)
{
    if (!m_pLine)
        return;
    m_pLine->SetWidth(style.m_Width);
    m_pLine->SetPattern(style.m_Pattern);
    m_pLine->SetPatternScale(style.m_PatternScale);
    m_pLine->SetAntialias(style.m_bAntialias);
    // The GL state is saved and set once for all strips and shadow passes.
    if (!m_pLine->Begin())
        return;
    // The sink captures this and is called only while BatchPlotSeries runs, between Begin and End.
    BatchPlotSeries(rgba, series, data, screen, style, [this](const float* points, int count, uint32_t argb) {
        m_pLine->Draw(points, count, argb);
    });
    m_pLine->End();
}
