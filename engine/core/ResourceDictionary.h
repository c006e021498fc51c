#pragma once
// The shared, keyed, reference-counted cache behind every loaded render and
// sound resource (textures, models, meshes, fonts, animation sets, sounds).
// The first Acquire of a key creates the resource through the instance's
// CreateResource; later Acquires of an equal key share it; the Release that
// brings the count to 0 destroys it through DestroyResource. Entries still held
// when the dictionary is destroyed are reported (in key order) and dropped
// without unloading: that is how leaks show up in the log.
//
// The key type provides operator< (the map order) and a ToString() text for
// log lines. Main thread only.
#include "engine/core/Log.h"

#include <cstdint>
#include <map>
#include <string>

template <typename Key, typename Resource> class ResourceDictionary {
public:
    explicit ResourceDictionary(const char* name) : m_Name(name ? name : "<unnamed instance dictionary>") {}
    ResourceDictionary(const ResourceDictionary&) = delete;
    ResourceDictionary& operator=(const ResourceDictionary&) = delete;

    virtual ~ResourceDictionary()
    {
        if (!m_Entries.empty()) {
            LogWarning("Potential memory leak: %s has unfreed entries!\n", m_Name.c_str());
            ListEntries();
        }
        // Leftovers are dropped, not unloaded: their holders may still point at them.
        m_Entries.clear();
    }

    // Shares the resource of an equal key or creates it; null (and a count of
    // 0) when creation fails, with nothing added.
    Resource* Acquire(const Key& key, intptr_t param, int* refcountOut)
    {
        auto it = m_Entries.find(key);
        if (it == m_Entries.end()) {
            Resource* resource = CreateResource(key, param);
            if (!resource) {
                if (refcountOut)
                    *refcountOut = 0;
                return nullptr;
            }
            it = m_Entries.emplace(key, Entry{0, resource}).first;
        }
        ++it->second.m_RefCount;
        if (m_bTrace)
            LogDebug("%s: ASSIGNED [%i]%s\n", m_Name.c_str(), it->second.m_RefCount, key.ToString().c_str());
        if (refcountOut)
            *refcountOut = it->second.m_RefCount;
        return it->second.m_pResource;
    }

    // Gives one reference back; false for a key that is not held.
    bool Release(const Key& key)
    {
        auto it = m_Entries.find(key);
        if (it == m_Entries.end())
            return false;
        if (m_bTrace)
            LogDebug("%s: RELEASING [%i]%s\n", m_Name.c_str(), it->second.m_RefCount, key.ToString().c_str());
        if (--it->second.m_RefCount <= 0) {
            Resource* resource = it->second.m_pResource;
            m_Entries.erase(it);
            DestroyResource(resource);
        }
        return true;
    }

    bool Contains(const Key& key) const { return m_Entries.find(key) != m_Entries.end(); }

    // One warning line per entry, in key order.
    void ListEntries() const
    {
        for (const auto& [key, entry] : m_Entries)
            LogWarning("  %s\n", key.ToString().c_str());
    }

    const std::string& GetName() const { return m_Name; }
    void SetTrace(bool trace) { m_bTrace = trace; }
    size_t GetEntryCount() const { return m_Entries.size(); }
    // The count of an entry, 0 when the key is not held.
    int GetRefCount(const Key& key) const
    {
        auto it = m_Entries.find(key);
        return it == m_Entries.end() ? 0 : it->second.m_RefCount;
    }

protected:
    virtual Resource* CreateResource(const Key& key, intptr_t param) = 0;
    virtual void DestroyResource(Resource* resource) = 0;

private:
    struct Entry {
        int32_t m_RefCount = 0;
        Resource* m_pResource = nullptr;
    };

    bool m_bTrace = false;
    std::string m_Name;
    std::map<Key, Entry> m_Entries;
};
