#pragma once
// The shared sprite batch behind every Sprite draw: one VertexBatch2D on the
// application's draw device, registered as a device client so that a reset
// drops any half-queued batch. One instance, from InitSpriteInterface to
// ShutdownSprites, reached through Get.
#include "engine/core/RefCounted.h"
#include "engine/render/DeviceClient.h"

#include <memory>

class DrawDevice;
class VertexBatch2D;

class SpriteInterfaceProxy : public RefCounted, public IDeviceClient {
public:
    // Registers with the device (a failure ends the program) and makes the batch.
    explicit SpriteInterfaceProxy(DrawDevice* drawDevice);
    ~SpriteInterfaceProxy() override;

    static SpriteInterfaceProxy* Get();
    // The batch, or null when its shaders did not build.
    VertexBatch2D* GetBatch() const;

    void OnLostDevice() override;
    bool OnResetDevice() override;

private:
    DrawDevice* m_pDrawDevice = nullptr; // counted
    std::unique_ptr<VertexBatch2D> m_pBatch;
};
