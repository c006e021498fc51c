#include "engine/core/Frame.h"

#include "engine/core/MathOps.h"

void Frame::InitList(Link& head, Frame* frame)
{
    head.m_pNext = &head;
    head.m_ppBack = &head.m_pNext;
    head.m_pFrame = frame;
}

void Frame::Unlink(Link& link)
{
    *link.m_ppBack = link.m_pNext;
    link.m_pNext->m_ppBack = link.m_ppBack;
    link.m_pNext = &link;
    link.m_ppBack = &link.m_pNext;
}

void Frame::Append(Link& head, Link& link)
{
    // head.m_ppBack is the last element's next field.
    link.m_pNext = &head;
    link.m_ppBack = head.m_ppBack;
    *head.m_ppBack = &link;
    head.m_ppBack = &link.m_pNext;
}

Frame::Frame()
{
    InitList(m_Sibling, this);
    InitList(m_Children, this);
}

uint64_t Frame::s_Epoch = 1;

Frame::~Frame()
{
    // Detach from the last child to the first. Each child leaves the list before
    // it is told, so a handler that re-parents it cannot disturb this walk. A
    // child keeps the world matrix it had: settled while this frame's is there.
    ++s_Epoch;
    while (m_Children.m_pNext != &m_Children) {
        Link* last = Previous(&m_Children);
        Frame* child = last->m_pFrame;
        child->SettleWorld();
        Unlink(*last);
        child->m_pParent = nullptr;
        ++child->m_LocalStamp;
        child->OnParentChanged(this);
    }
    if (m_pParent)
        Unlink(m_Sibling);
    m_pParent = nullptr;
}

void Frame::SetParent(Frame* parent)
{
    // The world matrix stays what it was until the next refresh: settled under
    // the old parent, and current under the new one as it stands.
    SettleWorld();
    if (parent)
        parent->SettleWorld();
    ++s_Epoch;
    ++m_LocalStamp;
    Frame* previous = m_pParent;
    if (m_pParent)
        Unlink(m_Sibling);
    m_pParent = parent;
    if (parent) {
        Append(parent->m_Children, m_Sibling);
        m_ParentVersion = parent->m_Version;
    }
    OnParentChanged(previous);
}

Frame* Frame::GetFirstChild() const
{
    const Link* first = m_Children.m_pNext;
    return first == &m_Children ? nullptr : first->m_pFrame;
}

Frame* Frame::GetNextSibling() const
{
    if (!m_pParent)
        return nullptr;
    const Link* next = m_Sibling.m_pNext;
    return next == &m_pParent->m_Children ? nullptr : next->m_pFrame;
}

void Frame::UpdateWorld()
{
    ++s_Epoch;
    if (m_pParent) {
        m_pParent->SettleWorld();
        MatrixMultiplyAffine(m_ToRoot, m_pParent->m_ToRoot, m_ToParent);
        m_ParentVersion = m_pParent->m_Version;
    } else {
        m_ToRoot = m_ToParent;
    }
    // The children see the new version and follow when read.
    ++m_Version;
    m_SettledEpoch = s_Epoch;
}

void Frame::SettleChain() const
{
    m_pParent->SettleWorld();
    if (m_ParentVersion != m_pParent->m_Version) {
        MatrixMultiplyAffine(m_ToRoot, m_pParent->m_ToRoot, m_ToParent);
        m_ParentVersion = m_pParent->m_Version;
        ++m_Version;
    }
    m_SettledEpoch = s_Epoch;
}

bool Frame::GetRelativeMatrix(Mat4* out, const Frame* ancestor) const
{
    if (!out)
        return false;
    Mat4Identity(*out);
    for (const Frame* p = this; p; p = p->m_pParent) {
        if (p == ancestor)
            return true;
        // world = local x parent: each step up multiplies on the right.
        Mat4Multiply(*out, p->m_ToParent, *out);
    }
    return ancestor == nullptr;
}
