#pragma once
// The part of a networked object that the id map and weak references use: its
// network id and a shared reference block through which NetworkObjectRef sees the
// object disappear.
#include "engine/core/CachedCast.h"

#include <cstdint>

class ScriptReader;
class NetworkObject;

constexpr uint32_t INVALID_NETWORK_ID = 0;

// Shared between an object and its weak references. The object holds one count;
// the block is freed when the count falls to 0 after the object is gone.
struct NetworkRefBlock {
    NetworkObject* m_pObject = nullptr;
    int32_t m_RefCount = 1;
};

class NetworkObject {
public:
    NetworkObject();
    virtual ~NetworkObject();
    NetworkObject(const NetworkObject&) = delete;
    NetworkObject& operator=(const NetworkObject&) = delete;

    // Entities read their own block of an environment script.
    virtual bool ReadScriptBlock(ScriptReader& reader) { return true; }

    // Writes m_id to the current sync log as an unsigned record "m_id"; returns it.
    uint32_t SyncLogId() const;

    uint32_t GetID() const { return m_id; }

    uint32_t m_id = INVALID_NETWORK_ID;

private:
    friend class NetworkObjectRef;
    NetworkRefBlock* m_pRefBlock = nullptr;
};

// A weak reference: Get yields null once the object has been destroyed. A
// reference to a destroyed object still holds its block and is not IsNull.
class NetworkObjectRef {
public:
    NetworkObjectRef() = default;
    explicit NetworkObjectRef(NetworkObject* object) { Assign(object); }
    NetworkObjectRef(const NetworkObjectRef& other) { Assign(other); }
    NetworkObjectRef& operator=(const NetworkObjectRef& other)
    {
        Assign(other);
        return *this;
    }
    ~NetworkObjectRef() { Reset(); }

    bool IsNull() const { return m_pBlock == nullptr; }
    NetworkObject* Get() const { return m_pBlock ? m_pBlock->m_pObject : nullptr; }
    template <typename T> T* GetAs() const { return CachedCast<T>(Get()); }

    void Assign(NetworkObject* object);
    void Assign(const NetworkObjectRef& other);
    void Reset();

private:
    void Hold(NetworkRefBlock* block);
    static void ReleaseBlock(NetworkRefBlock* block);

    NetworkRefBlock* m_pBlock = nullptr;
};
