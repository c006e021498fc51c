/*
 * Writes a child object through its kept bytes, dropping them first when the stream's kind or the
 * stamp differs; kind 0 writes the object directly.
 */
#include "engine/core/WrittenForm.h"

#include "engine/core/IDataStream.h"

#include <utility>

bool WrittenForm::Write(IDataStream& stream, const char* label, ISerializable& object, const Stamp& stamp)
{
    const uint32_t kind = stream.GetWrittenFormKind();
    if (kind == 0)
        return stream.WriteObject(label, &object);
    if (m_pBytes && (m_Kind != kind || m_Stamp != stamp))
        Clear();
    // Recorded here because Keep stores only the kind and the bytes.
    m_Stamp = stamp;
    return stream.WriteObjectForm(label, &object, *this);
}

void WrittenForm::Clear()
{
    m_pBytes.reset();
    m_Kind = 0;
    m_Stamp = {};
}

void WrittenForm::Keep(uint32_t kind, Bytes bytes)
{
    m_Kind = kind;
    m_pBytes = std::move(bytes);
}
