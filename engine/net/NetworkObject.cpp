/*
 * Keeps the count on the block that an object shares with its weak references, so that whichever
 * side lets go last frees it. The object starts with one count and clears the block's pointer as
 * it dies; references count in through Hold and out through ReleaseBlock.
 */
#include "engine/net/NetworkObject.h"

#include "engine/net/SyncLog.h"

NetworkObject::NetworkObject() : m_pRefBlock(new NetworkRefBlock{this, 1})
{
}

NetworkObject::~NetworkObject()
{
    // Cleared before the count, as ReleaseBlock frees only blocks without an object.
    m_pRefBlock->m_pObject = nullptr;
    if (--m_pRefBlock->m_RefCount <= 0)
        delete m_pRefBlock;
    m_pRefBlock = nullptr;
}

uint32_t NetworkObject::SyncLogId() const
{
    return SyncLog::LogUInt(m_id, "m_id");
}

void NetworkObjectRef::Hold(NetworkRefBlock* block)
{
    // Count the new block first, so assigning a reference to itself is safe.
    if (block)
        ++block->m_RefCount;
    NetworkRefBlock* old = m_pBlock;
    m_pBlock = block;
    ReleaseBlock(old);
}

void NetworkObjectRef::Assign(NetworkObject* object)
{
    Hold(object ? object->m_pRefBlock : nullptr);
}

void NetworkObjectRef::Assign(const NetworkObjectRef& other)
{
    Hold(other.m_pBlock);
}

void NetworkObjectRef::Reset()
{
    NetworkRefBlock* old = m_pBlock;
    m_pBlock = nullptr;
    ReleaseBlock(old);
}

void NetworkObjectRef::ReleaseBlock(NetworkRefBlock* block)
{
    if (!block)
        return;
    if (--block->m_RefCount <= 0 && !block->m_pObject)
        delete block;
}
