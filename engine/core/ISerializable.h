#pragma once
// The load-and-save interface of every record that is saved or sent. Load reads
// the fields in the order Save wrote them; a field the stream lacks keeps its value.
class IDataStream;

class ISerializable {
public:
    virtual ~ISerializable() = default;
    virtual void Load(IDataStream& stream) = 0;
    virtual void Save(IDataStream& stream) = 0;
};
