#pragma once
// The sprite system: the shared sprite batch and the sprite table. Started by
// the engine start-up after the effect library and before the key map.

class DrawDevice;

// Sets up the shared sprite on the given draw device; false without one.
bool InitSprites(DrawDevice* device);
bool InitSpriteInterface(DrawDevice* device);
void ShutdownSprites();
bool AreSpritesReady();
