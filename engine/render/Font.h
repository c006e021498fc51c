#pragma once
// The font system: fonts shared through the Font Dictionary. Started by the
// engine start-up after the key map and before the simple painter.
class DrawDevice;

// False for a null device; keeps the device (counted).
bool InitFontSystem(DrawDevice* drawDevice);
void ShutdownFontSystem();
bool IsFontSystemReady();
