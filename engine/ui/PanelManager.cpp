#include "engine/ui/PanelManager.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/DialogManager.h"
#include "platform/Window.h"

PanelManager::PanelManager(platform::Window* window, DrawDevice* drawDevice)
    : m_pDialogManager(std::make_unique<DialogManager>()), m_hWnd(window), m_pDrawDevice(drawDevice)
{
    DialogManager::SetCurrent(m_pDialogManager.get());
    if (m_pDrawDevice)
        m_pDrawDevice->AddRef();
}

PanelManager::~PanelManager()
{
    SafeRelease(m_pDrawDevice);
}

bool PanelManager::Init()
{
    if (!m_hWnd || !m_pDrawDevice) {
        LogWarning("PanelManager::Init: no window or draw device\n");
        return false;
    }
    m_hWnd->GetClientSize(m_Width, m_Height);
    return true;
}

bool PanelManager::HandleInput(const InputEvent& event)
{
    if (event.type == InputEventType::Resized) {
        m_Width = event.rect.width;
        m_Height = event.rect.height;
        return true;
    }
    return false;
}

void PanelManager::Update()
{
}

void PanelManager::Render()
{
}

bool PanelManager::HasTextFocus() const
{
    return false;
}

bool CreatePanelManager(platform::Window* window, DrawDevice* drawDevice, PanelManager** out)
{
    if (!out)
        return false;
    *out = nullptr;
    auto* manager = new PanelManager(window, drawDevice);
    if (!manager->Init()) {
        manager->Release();
        return false;
    }
    *out = manager;
    return true;
}

void DestroyPanelManager(PanelManager*& manager)
{
    SafeRelease(manager);
}
