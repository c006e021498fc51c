/*
 * Gives every test its own window, device and manager, built in that order and taken down in
 * reverse. Tests hang panels under the root with Add, then drive them with Move, Button and Key,
 * whose result is what HandleInput returned. The rig owns the panels while the panel tree refers
 * to them by plain pointers, so their lifetime is tied to m_Panels.
 */
#pragma once
// A hidden window with a GL device and a real panel manager, and the input
// events a person makes, fed through PanelManager::HandleInput.
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelManager.h"
#include "platform/Window.h"

#include "HiddenWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qvtest {

class ManagerRig : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;

    void SetUp() override
    {
        m_Window = CreateHiddenWindow("panel manager rig", kWidth, kHeight);
        // A failed ASSERT leaves SetUp at once and gtest skips the test body, but TearDown still
        // runs.
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), kWidth, kHeight, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
        ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &m_Manager));
        m_Root = m_Manager->GetRootPanel();
    }
    void TearDown() override
    {
        // The panels go first, while the root they hang under still exists.
        m_Panels.clear();
        DestroyPanelManager(m_Manager);
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // A panel of type T under the root (or parent), owned by the rig.
    template <typename T, typename... Args> T* Add(Rect rect, Args&&... args)
    {
        auto panel = std::make_unique<T>(std::forward<Args>(args)...);
        panel->SetRect(rect);
        // The parent is m_Root in every case; for a deeper tree, call SetParent on the result.
        panel->SetParent(m_Root);
        T* raw = panel.get();
        m_Panels.push_back(std::move(panel));
        return raw;
    }
    // Destroys a panel the rig owns.
    void Destroy(Panel* panel)
    {
        for (auto it = m_Panels.begin(); it != m_Panels.end(); ++it)
            if (it->get() == panel) {
                // Erasing invalidates the iterator, so the loop must end here.
                m_Panels.erase(it);
                return;
            }
    }
    bool Move(int x, int y)
    {
        InputEvent event;
        event.type = InputEventType::MouseMove;
        event.mouseMove = PointEventData{x, y};
        return m_Manager->HandleInput(event);
    }
    bool Button(int x, int y, int up, int button = KEY_MOUSE_LEFT)
    {
        InputEvent event;
        event.type = InputEventType::MouseButton;
        event.mouseButton = MouseButtonEventData{x, y, up, button, 0};
        return m_Manager->HandleInput(event);
    }
    bool Key(int key, int action = KEY_ACTION_PRESSED)
    {
        InputEvent event;
        event.type = InputEventType::Key;
        // KeyEventData takes the action before the key, the reverse of this method's parameters.
        event.key = KeyEventData{action, key, 1};
        return m_Manager->HandleInput(event);
    }

    std::unique_ptr<platform::Window> m_Window;
    DrawDevice* m_Device = nullptr;
    PanelManager* m_Manager = nullptr;
    Panel* m_Root = nullptr;
    std::vector<std::unique_ptr<Panel>> m_Panels;
};

} // namespace qvtest
