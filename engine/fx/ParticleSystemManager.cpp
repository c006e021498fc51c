/*
 * Reads effects, clones live instances from them and looks after both until they end. Load finds
 * or reads the prototype in m_Cache and adds a clone to its entry; Update advances the instances
 * and passes finished ones to Remove, which drops the prototype with the last of them. Trackers
 * enter and leave m_Buckets by registering, and Render refreshes the view, then visibility, then
 * draws. The manager owns prototypes and instances, while the buckets hold borrowed pointers.
 */
#include "engine/fx/ParticleSystemManager.h"

#include "engine/core/Log.h"
#include "engine/core/TextFileStream.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleTracker.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace {

// Drive and directory of a path in the Windows convention (either separator).
std::string DirectoryOf(const std::string& path)
{
    // The separator is kept, so a file name can be appended directly: effects/fire.effect gives
    // effects/, C:fire.effect gives C:, and a bare file name gives an empty string.
    const size_t slash = path.find_last_of("/\\:");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

ParticleSystemManager::ParticleSystemManager() = default;

ParticleSystemManager* ParticleSystemManager::Create()
{
    return new ParticleSystemManager();
}

void ParticleSystemManager::Destroy(ParticleSystemManager** holder)
{
    if (holder && *holder) {
        delete *holder;
        *holder = nullptr;
    }
}

ParticleSystemManager::~ParticleSystemManager()
{
    // Instances borrow their prototype's curve keys: they go first.
    for (CacheEntry& entry : m_Cache) {
        for (ParticleSystem* system : entry.m_Instances) {
            if (system->GetHandleCount() > 0)
                LogWarning("ParticleSystemManager: %d handle(s) of %s still held at shutdown\n",
                           system->GetHandleCount(), entry.m_Name.c_str());
            // This also destroys the system's handles and lets its trackers unregister; m_Buckets
            // still exists for that, as members outlive the destructor's body.
            delete system;
        }
        entry.m_Instances.clear();
    }
    for (CacheEntry& entry : m_Cache)
        delete entry.m_pPrototype;
    m_Cache.clear();
}

bool ParticleSystemManager::ReadInto(ParticleSystem* system, const char* path)
{
    TextFileStream* stream = CreateTextFileStream(path, "rt");
    if (!stream)
        return false;
    // A failed read can leave the system partly filled, so the caller must discard it on false.
    system->Load(*stream);
    const bool whole = !stream->HasFailed();
    delete stream;
    return whole;
}

ParticleSystem* ParticleSystemManager::ReadPrototype(const std::string& name)
{
    ParticleSystem* prototype = new ParticleSystem(this);
    prototype->SetName(name);
    prototype->SetDirectory(DirectoryOf(name));
    prototype->MarkPrototype();
    if (ReadInto(prototype, name.c_str()))
        return prototype;
    // A file that is missing, not a text stream or broken gives the fallback.
    LogWarning("[%s] Load failed.\n", name.c_str());
    // The failed system may hold parts of the broken file, so the fallback is read into a new one.
    // It keeps the requested name and is cached under it, so the effect's own file is not tried
    // again while that entry lives.
    delete prototype;
    prototype = new ParticleSystem(this);
    prototype->SetName(name);
    prototype->SetDirectory(kFallbackDirectory);
    prototype->MarkPrototype();
    if (ReadInto(prototype, kFallbackEffect))
        return prototype;
    LogWarning("ParticleSystemManager::Load: the fallback %s cannot be read\n", kFallbackEffect);
    delete prototype;
    return nullptr;
}

ParticleSystem* ParticleSystemManager::Load(const std::string& name)
{
    // Names are compared character by character: one file written with a slash and with a
    // backslash makes two entries.
    auto found = std::find_if(m_Cache.begin(), m_Cache.end(),
                              [&](const CacheEntry& entry) { return entry.m_Name == name; });
    if (found == m_Cache.end()) {
        ParticleSystem* prototype = ReadPrototype(name);
        // Failure is not cached, so the next Load of this name tries the files again.
        if (!prototype)
            return nullptr;
        m_Cache.push_back(CacheEntry{prototype, {}, name});
        // push_back may move the entries, so the iterator is taken anew.
        found = m_Cache.end() - 1;
    }
    ParticleSystem* clone = found->m_pPrototype->Clone();
    if (clone)
        found->m_Instances.push_back(clone);
    return clone;
}

ParticleSystemHandle* ParticleSystemManager::Spawn(const char* name)
{
    ParticleSystem* system = Load(name ? name : "");
    return system ? system->CreateHandle() : nullptr;
}

void ParticleSystemManager::Update(float dt)
{
    // A real 0.1 seconds becomes a step of 0.075.
    const float step = dt * kTimeScale;
    std::vector<ParticleSystem*> finished;
    // The loops hold iterators into the cache and its instance lists, so finished systems are
    // collected here and removed afterwards. For the same reason nothing called from a system's
    // Update may Load or Remove.
    for (CacheEntry& entry : m_Cache) {
        // The prototype being edited plays itself; its result is ignored, so finishing does not
        // remove it. Other prototypes stand still.
        if (entry.m_Name == kNewSystemName)
            entry.m_pPrototype->Update(step);
        for (ParticleSystem* system : entry.m_Instances)
            if (!system->Update(step))
                finished.push_back(system);
    }
    for (ParticleSystem* system : finished)
        Remove(system);
}

void ParticleSystemManager::Remove(ParticleSystem* system)
{
    // Handles are not checked here: Update passes only systems without one, and Release tests
    // first. A system found in no entry is left alone.
    for (auto entry = m_Cache.begin(); entry != m_Cache.end(); ++entry) {
        const bool isPrototype = entry->m_Name == kNewSystemName && entry->m_pPrototype == system;
        auto instance = std::find(entry->m_Instances.begin(), entry->m_Instances.end(), system);
        const bool isInstance = instance != entry->m_Instances.end();
        if (!isPrototype && !isInstance)
            continue;
        if (isInstance) {
            entry->m_Instances.erase(instance);
            delete system;
        }
        // The instance went first because it borrows the prototype's curve keys. Erasing the entry
        // invalidates the loop's iterator, hence the return that follows.
        if (entry->m_Instances.empty()) {
            delete entry->m_pPrototype;
            m_Cache.erase(entry);
        }
        return;
    }
}

void ParticleSystemManager::Release(ParticleSystem* system)
{
    // The holder must fetch the system pointer before giving its handle back, since that destroys
    // the handle, and only then call this.
    if (system && system->GetHandleCount() == 0)
        Remove(system);
}

void ParticleSystemManager::SetView(const Frustum& frustum, const Mat4& cameraMatrix)
{
    m_Frustum = frustum;
    m_CameraMatrix = cameraMatrix;
}

void ParticleSystemManager::Render(const Camera* camera)
{
    // Without a camera the last view stays in force: visibility is still updated, but nothing is
    // drawn. The view is set first so that visibility is judged against this frame's camera.
    if (camera) {
        camera->ComputeFrustum(m_Frustum);
        m_CameraMatrix = camera->GetViewInverse();
    }
    for (CacheEntry& entry : m_Cache)
        for (ParticleSystem* system : entry.m_Instances)
            system->UpdateVisibility();
    if (camera && GetQuadBuffer() && !m_Buckets.empty())
        DrawBuckets(*camera);
}

void ParticleSystemManager::RegisterTracker(ParticleTracker* tracker)
{
    // Effect, texture and index kind together are the tracker's place in the buckets.
    // UnregisterTracker searches by their current values, so a tracker must unregister before one
    // of them changes and register again afterwards.
    ShaderEffect* effect = tracker->GetShaderEffect();
    const unsigned texture = tracker->GetTextureKey();
    auto bucket = std::find_if(m_Buckets.begin(), m_Buckets.end(),
                               [&](const ParticleRenderBucket& b) { return b.m_pEffectKey == effect; });
    if (bucket == m_Buckets.end()) {
        m_Buckets.push_back(ParticleRenderBucket{effect, {}});
        bucket = m_Buckets.end() - 1;
    }
    auto entry = std::find_if(bucket->m_Entries.begin(), bucket->m_Entries.end(),
                              [&](const ParticleTextureEntry& e) { return e.m_TextureKey == texture; });
    if (entry == bucket->m_Entries.end()) {
        bucket->m_Entries.push_back(ParticleTextureEntry{texture, {}, {}});
        entry = bucket->m_Entries.end() - 1;
    }
    (tracker->UsesQuadIndices() ? entry->m_QuadList : entry->m_OwnIndexList).push_back(tracker);
}

void ParticleSystemManager::UnregisterTracker(ParticleTracker* tracker)
{
    ShaderEffect* effect = tracker->GetShaderEffect();
    const unsigned texture = tracker->GetTextureKey();
    for (auto bucket = m_Buckets.begin(); bucket != m_Buckets.end(); ++bucket) {
        if (bucket->m_pEffectKey != effect)
            continue;
        for (auto entry = bucket->m_Entries.begin(); entry != bucket->m_Entries.end(); ++entry) {
            if (entry->m_TextureKey != texture)
                continue;
            std::vector<ParticleTracker*>& list =
                tracker->UsesQuadIndices() ? entry->m_QuadList : entry->m_OwnIndexList;
            auto found = std::find(list.begin(), list.end(), tracker);
            if (found == list.end())
                continue;
            // Emptied entries and buckets go too, so none stays without a tracker. Each erase
            // invalidates iterators in use here, so the function returns at once.
            list.erase(found);
            if (entry->m_QuadList.empty() && entry->m_OwnIndexList.empty()) {
                bucket->m_Entries.erase(entry);
                if (bucket->m_Entries.empty())
                    m_Buckets.erase(bucket);
            }
            return;
        }
    }
}

int ParticleSystemManager::GetInstanceCount(const std::string& name) const
{
    for (const CacheEntry& entry : m_Cache)
        if (entry.m_Name == name)
            return int(entry.m_Instances.size());
    return 0;
}

ParticleSystem* ParticleSystemManager::GetPrototype(const std::string& name) const
{
    // The pointer is good only until the effect's last instance is removed.
    for (const CacheEntry& entry : m_Cache)
        if (entry.m_Name == name)
            return entry.m_pPrototype;
    return nullptr;
}

int ParticleSystemManager::GetTotalInstanceCount() const
{
    int count = 0;
    for (const CacheEntry& entry : m_Cache)
        count += int(entry.m_Instances.size());
    return count;
}
