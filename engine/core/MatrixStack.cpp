/*
 * A stack pointer over one array allocated in Init: pushes and pops move m_Count, and a popped
 * slot keeps its old value until a push overwrites it. Create hands out a stack only once Init has
 * succeeded.
 */
#include "engine/core/MatrixStack.h"

#include "engine/core/Log.h"

#include <new>

MatrixStack* MatrixStack::Create(uint32_t capacity)
{
    MatrixStack* stack = new MatrixStack();
    if (!stack->Init(capacity)) {
        // The count starts at 1, so this deletes the unfinished stack.
        stack->Release();
        return nullptr;
    }
    return stack;
}

bool MatrixStack::Init(uint32_t capacity)
{
    // Emptying first means a failed Init leaves Top null and both pushes refusing.
    m_Matrices.reset();
    m_Capacity = 0;
    m_Count = 0;
    if (capacity == 0)
        return false;
    m_Matrices.reset(new (std::nothrow) Mat4[capacity]);
    if (!m_Matrices) {
        LogWarning("MatrixStack::Init: no memory for %u matrices\n", capacity);
        return false;
    }
    m_Capacity = capacity;
    return Push(Mat4());
}

Mat4* MatrixStack::Top()
{
    return m_Count ? &m_Matrices[m_Count - 1] : nullptr;
}

bool MatrixStack::Push(const Mat4& m)
{
    if (m_Count >= m_Capacity)
        return false;
    m_Matrices[m_Count++] = m;
    return true;
}

bool MatrixStack::PushTop()
{
    if (m_Count == 0 || m_Count >= m_Capacity)
        return false;
    m_Matrices[m_Count] = m_Matrices[m_Count - 1];
    ++m_Count;
    return true;
}

bool MatrixStack::Pop()
{
    if (m_Count <= 1)
        return false;
    --m_Count;
    return true;
}
