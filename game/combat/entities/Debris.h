#pragma once
// The tumbling chunks a destroyed ship or turret leaves behind, and the three
// ways ships throw them out.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>

class GameCombatSim;
class Model;

// A random chunk of the species' debris flung along the direction.
void SpawnDebrisChunk(GameCombatSim& battle, uint32_t amalgamId, int32_t species, const Vec3& position,
                      const Vec3& direction);
// A chunk made from a piece of the dying ship's own model (the chunk takes
// the model); effectTransforms and nodeIndices hold nodeCount entries.
void SpawnDebrisFromModel(GameCombatSim& battle, uint32_t amalgamId, float mass, float speedScale,
                          float sparkInterval, std::unique_ptr<Model> model, const char* deathEffect,
                          const char* nodeEffect, float health, const Mat4& world, const Vec3& direction,
                          const Vec3& baseMomentum, const Vec3& baseAngularMomentum,
                          const Mat4* effectTransforms, const int32_t* nodeIndices, int32_t nodeCount);
// A chunk made from a model file (a destroyed turret); effect and
// effectTransform may be null.
void SpawnDebrisFromFile(GameCombatSim& battle, uint32_t amalgamId, float mass, const Vec3& baseVelocity,
                         const Vec3& baseAngularVelocity, const char* modelName, const char* deathEffect,
                         const char* effect, const Mat4* effectTransform, float health, const Mat4& world,
                         const Vec3& addedVelocity, const Vec3& addedAngularVelocity);
