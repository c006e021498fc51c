#pragma once
// The three roles of drag and drop, all reference counted: the visual that
// follows the mouse, the payload that says what is dragged, and the drop target
// a panel carries as its attached object (Panel::SetAttachedObject). The
// framework never reads a kind; game code compares kinds, for example to accept
// payloads of one kind only, and casts a payload by its kind.
#include "engine/core/RefCounted.h"

#include <cstdint>

class DragObject : public RefCounted {
public:
    // A number naming the object's class.
    virtual int32_t GetKind() const = 0;
};

class DragVisual : public DragObject {
public:
    // The visual's new position; first is 1 on the move that starts the drag.
    // 0 stops showing the visual for the rest of the drag.
    virtual int32_t Move(int32_t x, int32_t y, uint8_t first) = 0;
    virtual void Draw(DragObject* payload, int32_t x, int32_t y) = 0;
};

class DropTarget : public DragObject {
public:
    // The drag came over the target's panel; whether the target accepts it.
    virtual bool DragEnter(DragObject* payload, int32_t x, int32_t y) = 0;
    virtual void DragLeave() = 0;
    // A move over an accepting target; whether it still accepts.
    virtual bool DragOver(int32_t x, int32_t y) = 0;
    virtual void Drop(DragObject* payload, int32_t x, int32_t y) = 0;
};
