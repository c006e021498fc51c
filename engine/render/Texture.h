#pragma once
// The texture system: textures shared through one dictionary, with a built-in
// placeholder shown for images that do not load. Started by the engine start-up
// after the draw device.
class DrawDevice;

// False for a null device. Keeps the device (counted).
bool InitTextureSystem(DrawDevice* drawDevice);
void ShutdownTextureSystem();
// The device the texture system works on, or null while it is not started.
DrawDevice* GetTextureDevice();
