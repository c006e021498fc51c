#pragma once
// A reference-counted stack of 4x4 matrices with a capacity fixed at Init. The
// base element is an identity that is never popped. Storage never moves, so a
// pointer from Top stays valid while its element is on the stack.
#include "engine/core/Math.h"
#include "engine/core/RefCounted.h"

#include <cstdint>
#include <memory>

class MatrixStack : public RefCounted {
public:
    // A new stack (count 1) holding the identity, or null when Init fails.
    static MatrixStack* Create(uint32_t capacity);

    MatrixStack() = default;
    ~MatrixStack() override = default;

    // Reserves exactly capacity matrices and pushes the identity; false for 0 or
    // when the memory cannot be had.
    virtual bool Init(uint32_t capacity);
    // The most recently pushed matrix; null before Init.
    virtual Mat4* Top();
    // False when full; otherwise appends a copy of m.
    virtual bool Push(const Mat4& m);
    // False when full; otherwise appends a copy of the top.
    virtual bool PushTop();
    // False when only the base matrix is left.
    virtual bool Pop();

    uint32_t GetCount() const { return m_Count; }
    uint32_t GetCapacity() const { return m_Capacity; }

private:
    std::unique_ptr<Mat4[]> m_Matrices;
    uint32_t m_Capacity = 0;
    uint32_t m_Count = 0;
};
