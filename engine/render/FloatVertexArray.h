#pragma once
// A vertex array over one buffer of interleaved float vertices, as the
// screen-space drawers use it: attribute i is m_Attributes[i], all taken from
// the same buffer with one stride.
#include <cstddef>
#include <initializer_list>

struct FloatAttribute {
    int m_Count = 0;     // floats in the attribute
    size_t m_Offset = 0; // bytes from the start of a vertex
};

class FloatVertexArray {
public:
    FloatVertexArray() = default;
    ~FloatVertexArray();
    FloatVertexArray(const FloatVertexArray&) = delete;
    FloatVertexArray& operator=(const FloatVertexArray&) = delete;

    // Makes the array and its buffer; the vertex array bound before stays bound.
    void Create(size_t stride, std::initializer_list<FloatAttribute> attributes);
    unsigned GetVertexArray() const { return m_VertexArray; }
    unsigned GetBuffer() const { return m_Buffer; }

private:
    unsigned m_VertexArray = 0;
    unsigned m_Buffer = 0;
};
