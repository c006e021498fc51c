#pragma once
// The sprite system: the shared sprite batch and the sprite table. Started by
// the engine start-up after the effect library and before the key map.

// Sets up the shared sprite on the application's draw device; false without one.
bool InitSprites();
bool InitSpriteInterface();
void ShutdownSprites();
bool AreSpritesReady();
