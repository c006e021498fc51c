#pragma once
// The particle systems of one scene. The manager caches one prototype per
// effect file (by exact name) and hands out live instances cloned from it,
// advances every instance at three quarters of real time, culls them against
// the camera of the last Render, and keeps the trackers in render buckets by
// shader effect and texture for drawing. A prototype lives as long as one of
// its instances; the next Load after the last one reads the file again.
//
// Particles are looks only: a battle's manager advances inside the battle's
// update but reads no lockstep state and draws only from the particle random
// sources. Main thread only.
#include "engine/core/CameraGeometry.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

class Camera;
class DrawDevice;
class ParticleQuadBuffer;
class ParticleSystem;
class ParticleSystemHandle;
class ParticleTracker;
class ShaderEffect;

// One texture of a bucket and the trackers that draw with it.
struct ParticleTextureEntry {
    unsigned m_TextureKey = 0;
    std::vector<ParticleTracker*> m_QuadList;
    std::vector<ParticleTracker*> m_OwnIndexList;
};

// The trackers of one shader effect (null: no shader).
struct ParticleRenderBucket {
    ShaderEffect* m_pEffectKey = nullptr;
    std::vector<ParticleTextureEntry> m_Entries;
};

class ParticleSystemManager {
public:
    // The file read when an effect's own file cannot be used.
    static constexpr const char* kFallbackEffect = "effects/temp.effect";
    static constexpr const char* kFallbackDirectory = "effects/";
    // Prototypes under this name are edited in place and updated themselves.
    static constexpr const char* kNewSystemName = "(New Particle System)";
    // Every system runs at this share of real time.
    static constexpr float kTimeScale = 0.75f;

    static ParticleSystemManager* Create();
    // Destroys the manager the holder points at, if any, and clears the holder.
    static void Destroy(ParticleSystemManager** holder);
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;
    ~ParticleSystemManager();

    // A new live instance of the effect, or null when neither the file nor
    // the fallback can be read.
    ParticleSystem* Load(const std::string& name);
    // Load, then a handle on the instance; null when Load fails.
    ParticleSystemHandle* Spawn(const char* name);
    void Update(float dt);
    // Takes the camera's frustum and position, runs every instance's
    // visibility test and, after StartUp, draws the buckets in creation order:
    // one effect begin per bucket (its first pass's program and states stay
    // while its trackers draw), the texture per entry on unit 0, the quad list
    // then the own-index list, flushing the quad buffer whenever the next
    // tracker might not fit and after each list. The camera reaches the
    // effects as the scene's shared parameters (VIEW, PROJECTION, VIEWINVERSE,
    // VIEWPROJECTION). A bucket without a shader, or whose shader is the empty
    // fallback, draws with a built-in program: texture times vertex colour,
    // alpha blended, depth tested without depth writes. GL state is put back.
    void Render(const Camera* camera);
    // Deletes a finished instance (and its prototype with the last one).
    void Remove(ParticleSystem* system);
    // For a holder that gave back its handle: removes the instance at once
    // when no handle on it is left; otherwise nothing.
    void Release(ParticleSystem* system);
    void RegisterTracker(ParticleTracker* tracker);
    void UnregisterTracker(ParticleTracker* tracker);

    // The program-wide quad buffer on the device (null meaning the texture
    // system's device, the application's); false when the buffer cannot be
    // made, which stops start-up.
    static bool StartUp(DrawDevice* device);
    static void ShutDown();
    // The buffer every tracker draws into; null before StartUp.
    static ParticleQuadBuffer* GetQuadBuffer();

    const Frustum& GetFrustum() const { return m_Frustum; }
    const Mat4& GetCameraMatrix() const { return m_CameraMatrix; }
    // For tests and tools that place the view without a camera.
    void SetView(const Frustum& frustum, const Mat4& cameraMatrix);
    const std::vector<ParticleRenderBucket>& GetBuckets() const { return m_Buckets; }
    int GetCacheEntryCount() const { return int(m_Cache.size()); }
    // The instances of a cached effect (0 when it is not cached).
    int GetInstanceCount(const std::string& name) const;
    ParticleSystem* GetPrototype(const std::string& name) const;
    int GetTotalInstanceCount() const;

private:
    ParticleSystemManager();
    struct CacheEntry {
        ParticleSystem* m_pPrototype = nullptr;
        std::vector<ParticleSystem*> m_Instances;
        std::string m_Name;
    };
    // A prototype read from the file (or the fallback); null when neither reads.
    ParticleSystem* ReadPrototype(const std::string& name);
    bool ReadInto(ParticleSystem* system, const char* path);
    void DrawBuckets(const Camera& camera);

    Mat4 m_CameraMatrix;
    Frustum m_Frustum;
    std::vector<CacheEntry> m_Cache;
    std::vector<ParticleRenderBucket> m_Buckets;
};
