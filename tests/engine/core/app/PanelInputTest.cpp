// The application's window messages reaching panels through the real panel
// manager: a drag from one panel dropped on another, and a context menu asked
// for by a right click and chosen with the mouse.
#include "engine/core/app/Application.h"
#include "engine/ui/ContextMenu.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/DragTracker.h"
#include "engine/ui/MenuItemList.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelManager.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

class QuietApplication : public IApplication {
public:
    const char* GetName() override { return "Panel Input Test"; }
    void Update() override {}
    bool IsRunning() override { return true; }
    void OnRender() override {}
    void QueryHotKey(int32_t, uint32_t* state) override { *state = 0; }
    void ExecuteHotKey(int32_t) override {}
};

class Cargo : public DragObject {
public:
    explicit Cargo(std::string name) : m_Name(std::move(name)) {}
    int32_t GetKind() const override { return 1; }
    std::string m_Name;
};

class CargoVisual : public DragVisual {
public:
    int32_t GetKind() const override { return 2; }
    int32_t Move(int32_t, int32_t, uint8_t) override { return 1; }
    void Draw(DragObject*, int32_t, int32_t) override {}
};

// The hold a drop lands in.
class Hold : public DropTarget {
public:
    int32_t GetKind() const override { return 3; }
    // Refuses null and every kind but Cargo's. Drop relies on this for its unchecked cast, so no
    // other DragObject may return kind 1.
    bool DragEnter(DragObject* payload, int32_t, int32_t) override
    {
        return payload && payload->GetKind() == 1;
    }
    void DragLeave() override {}
    bool DragOver(int32_t, int32_t) override { return true; }
    // The position is in window coordinates: a drop at 225,45 is recorded as such, not as 25,35
    // within the panel.
    void Drop(DragObject* payload, int32_t x, int32_t y) override
    {
        m_Received.push_back(static_cast<Cargo*>(payload)->m_Name + " at " + std::to_string(x) + "," +
                             std::to_string(y));
    }
    std::vector<std::string> m_Received;
};

// Drags its cargo away; a right click asks for a menu of two orders.
class CargoBay : public Panel {
public:
    // The panel keeps no pointer to either object and releases nothing, so the references made by
    // new pass to the caller.
    bool BeginDrag(int32_t, int32_t, RefCounted** visual, RefCounted** payload) override
    {
        *visual = new CargoVisual();
        *payload = new Cargo("ore");
        return true;
    }
    // Acts when the right button is released. Left-button events get false, which leaves them to
    // the drag handling.
    bool OnMouseButton(const MouseButtonEventData& data) override
    {
        if (data.button != KEY_MOUSE_RIGHT || !data.up)
            return false;
        PanelManager* manager = PanelManager::GetCurrent();
        MenuItemList* items = nullptr;
        manager->CreateMenuItemList(&items);
        items->InsertItem(MenuItem{10, 0, "Unload"}, 0);
        items->InsertItem(MenuItem{11, 0, "Scrap"}, 1);
        MenuStyle style;
        // These numbers set the layout the test clicks on. A row is 12 plus a margin of 2 above
        // and below, so 16; the first begins 2 of border and 2 of margin past the click, at 34 for
        // a click at 30.
        style.lineHeight = 12;
        style.cellMargin = 2;
        style.border = 2;
        style.measureItem = [](const MenuItem&) { return int32_t(60); };
        const Point at{data.x, data.y};
        manager->ShowContextMenu(items, Chosen, &m_Chosen, &style, &at, nullptr);
        items->Release(); // the request holds it
        return true;
    }
    // A plain function, so the list to fill comes through the user data and must outlive the menu.
    static void Chosen(int32_t id, void* userData)
    {
        static_cast<std::vector<int32_t>*>(userData)->push_back(id);
    }
    std::vector<int32_t> m_Chosen;
};

class PanelInputTest : public ::testing::Test {
protected:
    // The mounts must be on disk before Startup. If an assertion here fails, the test body is
    // skipped but TearDown still runs, so Shutdown also follows a failed Startup.
    void SetUp() override
    {
        qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(m_App.Startup(info));
        ASSERT_NE(m_App.GetPanelManager(), nullptr);
    }
    void TearDown() override { m_App.Shutdown(); }
    // The message as the window queues it, delivered by the frame's pump.
    void Send(uint32_t message, int x, int y)
    {
        // The wParam is 0, so the message does not say which buttons are held; a drag depends on
        // the earlier press being remembered.
        m_App.GetWindow()->PostMessage(message, 0, MakeLParam(x, y));
        ASSERT_TRUE(m_App.PumpMessages());
    }

    qvtest::ScopedTempDir m_Dir;
    QuietApplication m_App;
};

TEST_F(PanelInputTest, ADragFromOnePanelDropsOnAnotherAndAMenuIsChosenWithTheMouse)
{
    Panel* root = m_App.GetPanelManager()->GetRootPanel();
    // Both panels are locals, so they are destroyed before TearDown shuts the application down.
    CargoBay bay;
    bay.SetRect(Rect{10, 10, 80, 80});
    bay.SetParent(root);
    Panel holdPanel;
    holdPanel.SetRect(Rect{200, 10, 80, 80});
    holdPanel.SetParent(root);
    auto* hold = new Hold();
    holdPanel.SetAttachedObject(hold);
    // Gives up the reference from new; the panel's own keeps the hold alive for the checks below.
    hold->Release();

    Send(WM_LBUTTONDOWN, 20, 20);
    // This move stays over the bay, which spans 10 to 90; the next enters the hold panel, which
    // begins at 200.
    Send(WM_MOUSEMOVE, 60, 30);
    Send(WM_MOUSEMOVE, 220, 40);
    EXPECT_TRUE(m_App.GetWindow()->IsMouseCaptured());
    Send(WM_LBUTTONUP, 225, 45);
    EXPECT_EQ(hold->m_Received, std::vector<std::string>{"ore at 225,45"});
    EXPECT_EQ(m_App.GetPanelManager()->GetDragPayload(), nullptr);
    EXPECT_FALSE(m_App.GetWindow()->IsMouseCaptured());

    // Right click: the menu opens after the click, rows of 16 from (34, 34).
    Send(WM_RBUTTONDOWN, 30, 30);
    Send(WM_RBUTTONUP, 30, 30);
    ASSERT_NE(m_App.GetPanelManager()->GetContextMenu(), nullptr);
    // The pointer is at 55, 21 below the top of the first row, and 21 / 16 gives row 1, whose id
    // is 11.
    Send(WM_MOUSEMOVE, 40, 34 + 16 + 5);
    EXPECT_EQ(m_App.GetPanelManager()->GetContextMenu()->GetHighlighted(), 1);
    // The point is also over the bay, so a menu that let the click through would start a press
    // there.
    Send(WM_LBUTTONDOWN, 40, 34 + 16 + 5);
    Send(WM_LBUTTONUP, 40, 34 + 16 + 5);
    EXPECT_EQ(bay.m_Chosen, std::vector<int32_t>{11});
    EXPECT_EQ(m_App.GetPanelManager()->GetContextMenu(), nullptr);
    // The menu's click started no drag.
    EXPECT_FALSE(m_App.GetPanelManager()->GetDragTracker()->IsPressed());
}

} // namespace
