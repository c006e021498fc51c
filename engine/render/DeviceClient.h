#pragma once
// A render resource whose GL objects depend on the draw device's buffers or
// mode. The draw device tells every registered client to let go of them before
// a reset (a resize or a display mode change) and to make them again after it.

class IDeviceClient {
public:
    virtual ~IDeviceClient() = default;
    // Release the objects that do not survive a reset.
    virtual void OnLostDevice() = 0;
    // Recreate them; false when that failed.
    virtual bool OnResetDevice() = 0;
};
