/*
 * Turns null address text into an empty string and hands both stream directions to the shared
 * field walk.
 */
#include "engine/net/StringTriple.h"

#include "engine/core/FieldWalk.h"

StringTriple::StringTriple(const char* address, int32_t port)
    : m_HostName(address ? address : ""), m_Port(port)
{
}

void StringTriple::Write(IDataStream& stream) const
{
    WriteFields(stream, *this);
}

bool StringTriple::Read(IDataStream& stream)
{
    return ReadFields(stream, *this);
}
