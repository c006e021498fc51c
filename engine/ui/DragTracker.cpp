#include "engine/ui/DragTracker.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelManager.h"

#include <cstdlib>

namespace {

// Moves in x or y of more than this many pixels turn a press into a drag.
constexpr int32_t kDragThreshold = 2;

// Takes over a reference a drag source handed out as the wanted role; an
// object of another class is released with a warning.
template <typename T> T* Adopt(RefCounted* object, const char* role)
{
    if (!object)
        return nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (!typed) {
        LogWarning("DragTracker: the drag source's %s is not a drag object of that role\n", role);
        object->Release();
    }
    return typed;
}

// Keeps an object alive across a call into game code that may end the drag.
template <typename T> class Hold {
public:
    explicit Hold(T* object) : m_pObject(object)
    {
        if (m_pObject)
            m_pObject->AddRef();
    }
    ~Hold()
    {
        if (m_pObject)
            m_pObject->Release();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    T* operator->() const { return m_pObject; }
    T* Get() const { return m_pObject; }

private:
    T* m_pObject;
};

} // namespace

DragTracker::DragTracker(PanelManager* manager) : m_pManager(manager)
{
}

DragTracker::~DragTracker()
{
    ReleaseHeld();
}

void DragTracker::Shutdown()
{
    ReleaseHeld();
    m_bPressed = m_bDragging = false;
    m_pSource = nullptr;
    m_pManager = nullptr;
}

void DragTracker::ReleaseHeld()
{
    SafeRelease(m_pVisual);
    SafeRelease(m_pTarget);
    SafeRelease(m_pPayload);
}

bool DragTracker::OnMouseButton(int32_t x, int32_t y, int32_t up, int32_t button, Panel* panel)
{
    m_CurrentX = x, m_CurrentY = y;
    if (up == 0) {
        // A press of another button while one is held is ignored.
        if (!m_bPressed) {
            m_bPressed = true;
            m_bDragging = false;
            m_Button = button;
            m_pSource = panel;
            m_PressX = x, m_PressY = y;
        }
    } else if (m_bPressed && button == m_Button) {
        const Point drop{x, y};
        EndDrag(&drop);
    }
    return true;
}

bool DragTracker::OnMouseMove(int32_t x, int32_t y, bool& started)
{
    m_CurrentX = x, m_CurrentY = y;
    started = false;
    if (!m_bPressed)
        return true;
    if (!m_bDragging) {
        m_bDragging = std::abs(x - m_PressX) > kDragThreshold || std::abs(y - m_PressY) > kDragThreshold;
        if (!m_bDragging)
            return true;
        if (m_pManager)
            m_pManager->CaptureWindowMouse(true);
        started = true;
        if (m_pSource) {
            RefCounted* visual = nullptr;
            RefCounted* payload = nullptr;
            m_pSource->BeginDrag(m_PressX, m_PressY, &visual, &payload);
            DragVisual* newVisual = Adopt<DragVisual>(visual, "visual");
            DragObject* newPayload = Adopt<DragObject>(payload, "payload");
            // BeginDrag may have ended the drag (or destroyed the source):
            // what it handed out then belongs to no drag.
            if (!m_bDragging || !m_pSource) {
                SafeRelease(newVisual);
                SafeRelease(newPayload);
                return true;
            }
            ReleaseHeld();
            m_pVisual = newVisual;
            m_pPayload = newPayload;
            if (m_pVisual) {
                Hold<DragVisual> visualHold(m_pVisual);
                visualHold->Move(x, y, 1);
            }
        }
    }
    // A source that started no drag leaves a drag without visual, payload or
    // targets until the release.
    if (!m_pVisual)
        return true;
    {
        Hold<DragVisual> visualHold(m_pVisual);
        if (visualHold->Move(x, y, 0) == 0) {
            DropTarget* target = m_pTarget;
            m_pTarget = nullptr;
            if (target) {
                target->DragLeave();
                target->Release();
            }
            if (m_pVisual == visualHold.Get())
                SafeRelease(m_pVisual);
            return true;
        }
    }
    if (!m_pVisual)
        return true;

    DropTarget* candidate = nullptr;
    if (Panel* panel = m_pManager ? m_pManager->FindPanelAt(x, y) : nullptr)
        candidate = dynamic_cast<DropTarget*>(panel->GetAttachedObject());
    Hold<DropTarget> candidateHold(candidate);
    // On the move that starts the drag the cursor is decided even where no
    // target is found, so a drag begun over nothing shows the no-drop cursor.
    if (candidate != m_pTarget || started) {
        if (DropTarget* old = m_pTarget) {
            m_pTarget = nullptr;
            old->DragLeave();
            old->Release();
        }
        if (candidate && m_bDragging) {
            Hold<DragObject> payloadHold(m_pPayload);
            if (candidate->DragEnter(payloadHold.Get(), x, y) && m_bDragging && !m_pTarget) {
                candidate->AddRef();
                m_pTarget = candidate;
                SetCursor(false);
            }
        }
        if (!m_pTarget && m_bDragging)
            SetCursor(true);
    } else if (m_pTarget) {
        // No longer accepted: let go quietly, the next move asks again.
        if (!m_pTarget->DragOver(x, y) && m_pTarget == candidate)
            SafeRelease(m_pTarget);
    }
    return true;
}

void DragTracker::EndDrag(const Point* dropPoint)
{
    m_bPressed = m_bDragging = false;
    m_Button = 0;
    m_pSource = nullptr;
    m_PressX = m_PressY = 0;
    if (DropTarget* target = m_pTarget) {
        m_pTarget = nullptr;
        if (dropPoint)
            target->Drop(m_pPayload, dropPoint->x, dropPoint->y);
        target->Release();
    }
    // Drop may have ended the drag again; what is left is released once.
    DragObject* payload = m_pPayload;
    DragVisual* visual = m_pVisual;
    m_pPayload = nullptr;
    m_pVisual = nullptr;
    if (payload)
        SetCursor(false);
    SafeRelease(visual);
    SafeRelease(payload);
    if (m_pManager)
        m_pManager->CaptureWindowMouse(false);
}

void DragTracker::Forget(Panel* panel)
{
    if (!panel || panel != m_pSource)
        return;
    m_pSource = nullptr;
    // The release then finds no payload, so the cursor goes back now.
    if (m_pPayload)
        SetCursor(false);
    ReleaseHeld();
}

void DragTracker::Draw()
{
    if (!m_pVisual)
        return;
    Hold<DragVisual> visual(m_pVisual);
    Hold<DragObject> payload(m_pPayload);
    visual->Draw(payload.Get(), m_CurrentX, m_CurrentY);
}

void DragTracker::SetCursor(bool noDrop)
{
    if (!m_pManager)
        return;
    if (DrawDevice* device = m_pManager->GetDrawDevice())
        device->SetCursor(m_pManager->GetDragCursor(noDrop));
}
