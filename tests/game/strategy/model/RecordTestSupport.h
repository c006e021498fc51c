#pragma once
// Records that read an optional field last, or read until a field is missing,
// end at their object's end: this holder puts them inside a child object, as
// a saved game does.
#include "engine/core/IDataStream.h"
#include "engine/core/ISerializable.h"

namespace modeltest {

class ChildHolder : public ISerializable {
public:
    explicit ChildHolder(ISerializable& record) : m_Record(record) {}
    void Save(IDataStream& stream) override { stream.WriteObject("rec", &m_Record); }
    void Load(IDataStream& stream) override { stream.ReadObject("rec", &m_Record); }

private:
    ISerializable& m_Record;
};

} // namespace modeltest
