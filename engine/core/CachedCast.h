#pragma once
// dynamic_cast for the casts a frame makes by the thousand: each thread
// remembers, for the last few dynamic types it saw, whether the cast
// succeeds and by what offset, and asks dynamic_cast only for a type it has
// not seen. The key is the object's dynamic type as it is at the call, so
// an object under construction or destruction gets dynamic_cast's answer.
// The source type must be polymorphic and occur once in every dynamic type
// the cast meets (no repeated non-virtual base), as for the entity classes.
#include <cstddef>
#include <type_traits>
#include <typeinfo>

template <typename To, typename From> To* CachedCast(From* object)
{
    static_assert(std::is_polymorphic_v<From>, "CachedCast needs a polymorphic source");
    static_assert(std::is_const_v<To> || !std::is_const_v<From>, "CachedCast keeps the source's constness");
    if (!object)
        return nullptr;
    using Byte = std::conditional_t<std::is_const_v<To>, const char, char>;
    struct Entry {
        const std::type_info* m_pType;
        std::ptrdiff_t m_Offset;
        bool m_bCasts;
    };
    constexpr unsigned kEntries = 8;
    static thread_local Entry s_Seen[kEntries] = {};
    static thread_local unsigned s_Next = 0;
    const std::type_info* type = &typeid(*object);
    for (const Entry& entry : s_Seen) {
        if (entry.m_pType == type)
            return entry.m_bCasts ? reinterpret_cast<To*>(reinterpret_cast<Byte*>(object) + entry.m_Offset)
                                  : nullptr;
    }
    To* cast = dynamic_cast<To*>(object);
    Entry& entry = s_Seen[s_Next++ % kEntries];
    entry.m_pType = type;
    entry.m_bCasts = cast != nullptr;
    entry.m_Offset =
        cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(object) : 0;
    return cast;
}
