#pragma once
// The immediate-mode painter for untextured, single-coloured lines, shapes and
// outlines. One painter, made by the engine start-up right after the fonts and
// kept by the application; start-up fails without it.
#include "engine/core/RefCounted.h"
#include "engine/render/DeviceClient.h"

class DrawDevice;

class SimplePainter : public RefCounted, public IDeviceClient {
public:
    SimplePainter() = default;
    ~SimplePainter() override;

    // Keeps the device and registers with it; each step logged at level 4.
    bool Create(DrawDevice* drawDevice);
    void OnLostDevice() override;
    bool OnResetDevice() override;
    DrawDevice* GetDrawDevice() const { return m_pDrawDevice; }

private:
    DrawDevice* m_pDrawDevice = nullptr;
    bool m_bRegistered = false;
};

// A created painter, or null when it could not be made.
SimplePainter* CreateSimplePainter(DrawDevice* drawDevice);
