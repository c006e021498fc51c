#include "game/combat/entities/Debris.h"

#include "engine/render/Model.h"

void SpawnDebrisChunk(GameCombatSim& battle, uint32_t amalgamId, int32_t species, const Vec3& position,
                      const Vec3& direction)
{
    (void)battle, (void)amalgamId, (void)species, (void)position, (void)direction;
}

void SpawnDebrisFromModel(GameCombatSim& battle, uint32_t amalgamId, float mass, float speedScale,
                          float sparkInterval, std::unique_ptr<Model> model, const char* deathEffect,
                          const char* nodeEffect, float health, const Mat4& world, const Vec3& direction,
                          const Vec3& baseMomentum, const Vec3& baseAngularMomentum,
                          const Mat4* effectTransforms, const int32_t* nodeIndices, int32_t nodeCount)
{
    (void)battle, (void)amalgamId, (void)mass, (void)speedScale, (void)sparkInterval, (void)model,
        (void)deathEffect, (void)nodeEffect, (void)health, (void)world, (void)direction, (void)baseMomentum,
        (void)baseAngularMomentum, (void)effectTransforms, (void)nodeIndices, (void)nodeCount;
}

void SpawnDebrisFromFile(GameCombatSim& battle, uint32_t amalgamId, float mass, const Vec3& baseVelocity,
                         const Vec3& baseAngularVelocity, const char* modelName, const char* deathEffect,
                         const char* effect, const Mat4* effectTransform, float health, const Mat4& world,
                         const Vec3& addedVelocity, const Vec3& addedAngularVelocity)
{
    (void)battle, (void)amalgamId, (void)mass, (void)baseVelocity, (void)baseAngularVelocity, (void)modelName,
        (void)deathEffect, (void)effect, (void)effectTransform, (void)health, (void)world,
        (void)addedVelocity, (void)addedAngularVelocity;
}
