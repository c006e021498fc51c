#pragma once
// The numbered mouse pointers: images the application loads at start-up and the
// battle view switches between by what a click would do. Each loaded pointer
// holds its picture (A8R8G8B8 in system memory) and the system's standard
// pointer shown when the draw device does not draw the picture itself.
#include "engine/render/DrawDevice.h"

#include <cstdint>

enum MousePointerId : int32_t {
    MOUSE_POINTER_NONE = 0,
    MOUSE_POINTER_DEFAULT = 1,
    MOUSE_POINTER_INVALID = 2,
    MOUSE_POINTER_MOVE_PLANE = 3,
    MOUSE_POINTER_ROTATE_FORMATION = 4,
    MOUSE_POINTER_FORCE_FIRE = 5,
    MOUSE_POINTER_ADD_SELECTION = 6,
};
inline constexpr int32_t kMousePointerCount = 7;
// The current id while no pointer has been selected.
inline constexpr int32_t kNoMousePointer = 7;

class ImageSurface;

class MousePointer {
public:
    MousePointer();
    ~MousePointer();
    MousePointer(const MousePointer&) = delete;
    MousePointer& operator=(const MousePointer&) = delete;

    // Decodes the image file's bytes; false when they hold no image.
    bool LoadImage(const uint8_t* data, size_t size);
    ImageSurface* GetImage() const;
    // The picture, its hot spot and the system pointer as the draw device takes them.
    const CursorDesc& GetCursorDesc() const { return m_Desc; }
    // Makes the system's standard pointer of the given kind (none headless).
    void SetSystemPointer(bool notAllowed);

private:
    CursorDesc m_Desc; // holds one reference to the image
};

// Loads every row of the built-in pointer table into its slot (the image file
// through the file system); a row whose image cannot be read leaves its slot
// empty with the warning "Failed to load mouse pointer: file=%s, id=%i\n".
void LoadMousePointers();
// Hands the pointer of that slot (nothing for an empty slot) to the draw device
// and makes it current. Ids outside 0-6 are warned about; nothing happens
// before the application exists or when the id is already current.
void SetMousePointer(int32_t id);
// Deletes every loaded pointer and sets the current id to 7.
void ReleaseMousePointers();
// The current id, 7 while none has been selected.
int32_t GetMousePointerId();
// The pointer in a slot, or null for an empty slot or an id outside 0-6.
const MousePointer* GetMousePointer(int32_t id);
