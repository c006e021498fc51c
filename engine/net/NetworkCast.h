#pragma once
// dynamic_cast from a NetworkObject to one of its classes, remembering the
// answer per dynamic type: the id lookups of every synchronisation cast
// thousands of objects of a few classes, and the full cast walks the class
// graph each time. For one complete class the offset from its NetworkObject
// to the target is fixed, so the remembered offset gives the same pointer.
// Every networked class holds a single NetworkObject base.
#include "engine/net/NetworkObject.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

template <typename T> T* NetworkCast(NetworkObject* object)
{
    if (!object)
        return nullptr;
    struct Entry {
        const std::type_info* m_pType = nullptr;
        std::ptrdiff_t m_Offset = 0;
        bool m_bCasts = false;
    };
    // Per thread, as servers and clients may run on threads of their own.
    thread_local Entry t_Entries[4];
    thread_local uint32_t t_Next = 0;
    const std::type_info* type = &typeid(*object);
    for (const Entry& entry : t_Entries)
        if (entry.m_pType == type)
            return entry.m_bCasts ? reinterpret_cast<T*>(reinterpret_cast<char*>(object) + entry.m_Offset)
                                  : nullptr;
    T* cast = dynamic_cast<T*>(object);
    Entry& slot = t_Entries[t_Next++ % 4];
    slot.m_pType = type;
    slot.m_bCasts = cast != nullptr;
    slot.m_Offset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(object) : 0;
    return cast;
}

template <typename T> const T* NetworkCast(const NetworkObject* object)
{
    return NetworkCast<T>(const_cast<NetworkObject*>(object));
}
