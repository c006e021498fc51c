#pragma once
// The non-player actor of the strategy game this machine runs.

class NPCPlayer;

// Null without a running strategy game or when its server has no actor.
NPCPlayer* GetNPCPlayer();
