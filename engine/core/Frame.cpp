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

Frame::~Frame()
{
    // Detach from the last child to the first. Each child leaves the list before
    // it is told, so a handler that re-parents it cannot disturb this walk.
    while (m_Children.m_pNext != &m_Children) {
        Link* last = Previous(&m_Children);
        Frame* child = last->m_pFrame;
        Unlink(*last);
        child->m_pParent = nullptr;
        child->OnParentChanged(this);
    }
    if (m_pParent)
        Unlink(m_Sibling);
    m_pParent = nullptr;
}

void Frame::SetParent(Frame* parent)
{
    Frame* previous = m_pParent;
    if (m_pParent)
        Unlink(m_Sibling);
    m_pParent = parent;
    if (parent)
        Append(parent->m_Children, m_Sibling);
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
    if (m_pParent)
        MatrixMultiplyAffine(m_ToRoot, m_pParent->m_ToRoot, m_ToParent);
    else
        m_ToRoot = m_ToParent;
    UpdateWorldRecursive();
}

void Frame::UpdateWorldRecursive()
{
    for (Link* link = Previous(&m_Children); link != &m_Children; link = Previous(link))
        link->m_pFrame->UpdateWorld();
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
