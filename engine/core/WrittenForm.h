#pragma once
// The written form of a child object that is saved again and again without
// changing (a battle report an AI keeps for many turns): the bytes its fields
// took on a stream the first time, which later writes to a stream of the same
// kind copy instead of walking the fields again.
//
// Only streams that write a child's fields the same wherever the child stands
// keep forms (IDataStream::GetWrittenFormKind); on the others the object is
// walked every time. The owner stamps the form with whatever it may change
// (a flag, a turn): a form taken under another stamp, or on a stream of
// another kind, is dropped and taken again. Whoever edits the object in any
// other way clears the form. A copy of the owner starts without a form, since
// the copy may be edited while the original keeps its bytes.
//
// The bytes are shared and never change once taken, so a save handed to
// another thread may keep them while the owner drops or retakes its form.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class IDataStream;
class ISerializable;

class WrittenForm {
public:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;
    // Up to four words of what the owner may change while the rest stays.
    using Stamp = std::array<uint32_t, 4>;

    WrittenForm() = default;
    WrittenForm(const WrittenForm&) {}
    WrittenForm& operator=(const WrittenForm& other)
    {
        if (this != &other)
            Clear();
        return *this;
    }
    WrittenForm(WrittenForm&&) noexcept = default;
    WrittenForm& operator=(WrittenForm&&) noexcept = default;

    // Writes the object as the child "label" (IDataStream::WriteObject): from
    // the form when it was taken on a stream of this kind under this stamp,
    // else by walking the object and, where the stream can, taking the form.
    bool Write(IDataStream& stream, const char* label, ISerializable& object, const Stamp& stamp = {});
    void Clear();
    bool HasBytes() const { return m_pBytes != nullptr; }

    // For the streams: the bytes of the object's fields (null while none are
    // kept), and the taking of them.
    const Bytes& GetBytes() const { return m_pBytes; }
    void Keep(uint32_t kind, Bytes bytes);

private:
    Bytes m_pBytes;
    uint32_t m_Kind = 0;
    Stamp m_Stamp = {};
};
