#pragma once
// A scene-graph transform node. Each frame has a local matrix (to its parent)
// and a world matrix (to the root), world = local x parent world, refreshed
// top-down by UpdateWorld. Children are kept in an intrusive circular list in
// the order they were attached; frames never own their children.
//
// UpdateWorld refreshes the frame itself at once and its descendants when
// they are next asked for: a descendant's world matrix is worked out on the
// first GetToRootMatrix after its parent's changed, from the local matrix it
// had at the UpdateWorld. So a descendant whose world nobody reads costs
// nothing, and every world matrix read is the one a refresh of the whole
// subtree at the UpdateWorld would have given. The non-const
// GetToParentMatrix, a new parent and the frame's end first settle a pending
// world, so a local matrix written after the UpdateWorld takes effect at the
// next one, as before.
#include "engine/core/Math.h"

#include <cstdint>

class Frame {
public:
    Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    // Called after every SetParent with the parent before the call, and when the
    // parent is destroyed.
    virtual void OnParentChanged(Frame* previousParent) {}
    // Children become roots (each told through OnParentChanged); the frame also
    // leaves its own parent's list so that no dangling link is left behind.
    virtual ~Frame();

    // Leaves the current parent's list and, for a non-null parent, joins the end
    // of the new one. Matrices are not touched.
    void SetParent(Frame* parent);
    Frame* GetParent() const { return m_pParent; }
    // Children from the first attached to the last; null past the end.
    Frame* GetFirstChild() const;
    Frame* GetNextSibling() const;

    // Refreshes this frame's world matrix from its parent's, then every
    // descendant's (as they are read, see above).
    void UpdateWorld();
    // The product of the local matrices from this frame up to (not including)
    // ancestor; a null ancestor takes the whole chain. False when out is null or
    // ancestor is not on the way to the root.
    bool GetRelativeMatrix(Mat4* out, const Frame* ancestor) const;

    const Mat4& GetToRootMatrix() const
    {
        SettleWorld();
        return m_ToRoot;
    }
    // For writing: the world matrix of the local matrix as it was is settled
    // first, and the local stamp counts the access.
    Mat4& GetToParentMatrix()
    {
        SettleWorld();
        ++m_LocalStamp;
        return m_ToParent;
    }
    const Mat4& GetToParentMatrix() const { return m_ToParent; }
    // Changes whenever the local matrix may have been written or the parent
    // changed: the same stamp again means the same local matrix and parent.
    uint32_t GetLocalStamp() const { return m_LocalStamp; }

    void* GetUserData() const { return m_pUserData; }
    void SetUserData(void* data) { m_pUserData = data; }

private:
    // A list link: next element, and the address of the field that points at
    // this one (the previous element's next, or the list head's). The head of a
    // list is a link of its own whose next points at itself when empty.
    struct Link {
        Link* m_pNext;
        Link** m_ppBack;
        Frame* m_pFrame;
    };

    static void InitList(Link& head, Frame* frame);
    static void Unlink(Link& link);
    static void Append(Link& head, Link& link);
    static Link* Previous(Link* link) { return reinterpret_cast<Link*>(link->m_ppBack); }

    // Brings the world matrix up to date with the parent's, the parent's
    // first.
    void SettleWorld() const
    {
        if (m_pParent && m_SettledEpoch != s_Epoch)
            SettleChain();
    }
    void SettleChain() const;

    // Counts the refreshes and re-parentings of all frames: a frame settled
    // since the last of them is still settled.
    static uint64_t s_Epoch;

    // What a read looks at first, together.
    Frame* m_pParent = nullptr;
    mutable uint64_t m_SettledEpoch = 0;
    // Counts the changes of m_ToRoot; a child whose m_ParentVersion differs
    // from its parent's m_Version is pending.
    mutable uint32_t m_Version = 0;
    mutable uint32_t m_ParentVersion = 0;
    uint32_t m_LocalStamp = 0;
    Link m_Sibling;
    Link m_Children;
    mutable Mat4 m_ToRoot;
    Mat4 m_ToParent;
    void* m_pUserData = nullptr;
};
