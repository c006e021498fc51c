/*
 * Keeps one owned pointer object per id in s_Slots, filled from kRows, and passes their cursor
 * descriptions by address to the draw device and the panel manager. LoadMousePointers builds the
 * slots and names the two drag pointers, SetMousePointer switches the device and records the id,
 * and ReleaseMousePointers withdraws the drag pointers before it destroys the slots.
 */
#include "game/app/MousePointers.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/app/Application.h"
#include "engine/render/ImageSurface.h"
#include "engine/ui/PanelManager.h"
#include "platform/Video.h"

#include <memory>

namespace {

struct PointerRow {
    int32_t m_Id;
    const char* m_pFile; // null: the slot holds no pointer
    bool m_bNotAllowed;  // the system's "not allowed" pointer, else its arrow
};

// Rows are applied in order and the id is the slot index, so a second row with the same id
// replaces the first with a warning, even if its own image then fails to load.
const PointerRow kRows[] = {
    {MOUSE_POINTER_NONE, nullptr, false},
    {MOUSE_POINTER_DEFAULT, "GUI/Mouse/mouse_default.tga", false},
    {MOUSE_POINTER_INVALID, "GUI/Mouse/mouse_invalid.tga", true},
    {MOUSE_POINTER_MOVE_PLANE, "GUI/Mouse/mouse_moveplane.tga", false},
    {MOUSE_POINTER_ROTATE_FORMATION, "GUI/Mouse/mouse_rotateformation.tga", false},
    {MOUSE_POINTER_FORCE_FIRE, "GUI/Mouse/mouse_forcefire.tga", false},
    {MOUSE_POINTER_ADD_SELECTION, "GUI/Mouse/mouse_addselection.tga", false},
};

std::unique_ptr<MousePointer> s_Slots[kMousePointerCount];
// Starts one past the last valid id, so it equals no id that can be asked for and the first
// SetMousePointer, even for id 0, is not skipped as a repeat.
int32_t s_CurrentId = kNoMousePointer;

bool IsValidId(int32_t id)
{
    return id >= 0 && id < kMousePointerCount;
}

bool LoadPointerImage(MousePointer& pointer, const char* fileName)
{
    MemoryFile* file = nullptr;
    if (!LoadDataFile(fileName, file))
        return false;
    const bool loaded = pointer.LoadImage(file->GetData(), file->GetSize());
    // Released whether or not the decoding succeeded, or a bad image would leak the file.
    file->Release();
    return loaded;
}

} // namespace

MousePointer::MousePointer() = default;

MousePointer::~MousePointer()
{
    // Both the image reference and the system cursor belong to this object; copying is deleted so
    // that they are given back once.
    SafeRelease(m_Desc.surface);
    platform::FreeStandardCursor(m_Desc.systemCursor);
}

bool MousePointer::LoadImage(const uint8_t* data, size_t size)
{
    // The new image is decoded before the old one is released, so a failed load keeps the present
    // picture.
    ImageSurface* image = ImageSurface::CreateFromMemory(data, size);
    if (!image)
        return false;
    SafeRelease(m_Desc.surface);
    m_Desc.surface = image;
    return true;
}

ImageSurface* MousePointer::GetImage() const
{
    // The cast down holds because LoadImage, which stores an ImageSurface, is what fills this
    // field.
    return static_cast<ImageSurface*>(m_Desc.surface);
}

void MousePointer::SetSystemPointer(bool notAllowed)
{
    // The old cursor is freed before it is overwritten, so the call can be repeated without losing
    // a handle.
    platform::FreeStandardCursor(m_Desc.systemCursor);
    m_Desc.systemCursor = platform::CreateStandardCursor(notAllowed ? platform::StandardCursor::NotAllowed
                                                                    : platform::StandardCursor::Arrow);
}

void LoadMousePointers()
{
    for (const PointerRow& row : kRows) {
        if (!IsValidId(row.m_Id)) {
            LogWarning("Mouse pointer ID out of range: id=%i\n", row.m_Id);
            continue;
        }
        std::unique_ptr<MousePointer>& slot = s_Slots[row.m_Id];
        if (!row.m_pFile) {
            if (slot) {
                LogWarning("Mouse pointer is being erased: id=%i\n", row.m_Id);
                slot.reset();
            }
            continue;
        }
        if (slot) {
            LogWarning("Mouse pointer is being overwritten: id=%i\n", row.m_Id);
            slot.reset();
        }
        slot = std::make_unique<MousePointer>();
        // A slot whose image fails is emptied again, so a filled slot has a picture and code using
        // it needs to test only for null.
        if (LoadPointerImage(*slot, row.m_pFile)) {
            slot->SetSystemPointer(row.m_bNotAllowed);
        } else {
            LogWarning("Failed to load mouse pointer: file=%s, id=%i\n", row.m_pFile, row.m_Id);
            slot.reset();
        }
    }
    // Slots 1 and 2 are the pointers a drag shows over an accepting target and
    // elsewhere.
    IApplication* application = IApplication::Get();
    if (PanelManager* panels = application ? application->GetPanelManager() : nullptr) {
        const MousePointer* normal = GetMousePointer(MOUSE_POINTER_DEFAULT);
        const MousePointer* refusal = GetMousePointer(MOUSE_POINTER_INVALID);
        // A pointer that failed to load is passed as null; the other one is still set.
        panels->SetDragCursors(normal ? &normal->GetCursorDesc() : nullptr,
                               refusal ? &refusal->GetCursorDesc() : nullptr);
    }
}

void SetMousePointer(int32_t id)
{
    if (!IsValidId(id)) {
        LogWarning("SetMousePointer: Mouse pointer ID out of range: id=%i\n", id);
        return;
    }
    IApplication* application = IApplication::Get();
    // Without an application the id is not recorded, so the same request made later still takes
    // effect.
    if (!application || id == s_CurrentId)
        return;
    if (DrawDevice* device = application->GetDrawDevice())
        device->SetCursor(s_Slots[id] ? &s_Slots[id]->GetCursorDesc() : nullptr);
    s_CurrentId = id;
}

void ReleaseMousePointers()
{
    // The drag copies name the system pointers that go with the slots.
    IApplication* application = IApplication::Get();
    if (PanelManager* panels = application ? application->GetPanelManager() : nullptr)
        panels->SetDragCursors(nullptr, nullptr);
    for (std::unique_ptr<MousePointer>& slot : s_Slots)
        slot.reset();
    // Back to the starting value, so after a new load the next SetMousePointer reaches the device
    // again, even for the id used last.
    s_CurrentId = kNoMousePointer;
}

int32_t GetMousePointerId()
{
    return s_CurrentId;
}

const MousePointer* GetMousePointer(int32_t id)
{
    return IsValidId(id) ? s_Slots[id].get() : nullptr;
}
