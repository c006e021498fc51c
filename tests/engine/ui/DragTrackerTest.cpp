// Drag and drop through the real panel manager: the two-pixel threshold, the
// one drag start, targets entering, leaving and taking the drop, the cursors,
// the window's capture, a source destroyed mid-drag and a visual that stops.
#include "engine/ui/DragTracker.h"

#include "engine/ui/DragObject.h"

#include "ManagerRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class TestPayload : public DragObject {
public:
    int32_t GetKind() const override { return 42; }
};

class TestVisual : public DragVisual {
public:
    explicit TestVisual(Calls* calls) : m_pCalls(calls) {}
    int32_t GetKind() const override { return 7; }
    int32_t Move(int32_t x, int32_t y, uint8_t first) override
    {
        m_pCalls->push_back("visual:" + std::to_string(x) + "," + std::to_string(y) + "," +
                            std::to_string(first));
        return m_MoveResult;
    }
    void Draw(DragObject* payload, int32_t x, int32_t y) override { ++m_Draws; }

    Calls* m_pCalls;
    int32_t m_MoveResult = 1;
    int m_Draws = 0;
};

class TestTarget : public DropTarget {
public:
    TestTarget(Calls* calls, const char* name, bool accepts)
        : m_pCalls(calls), m_Name(name), m_bAccepts(accepts)
    {
    }
    int32_t GetKind() const override { return 3; }
    bool DragEnter(DragObject* payload, int32_t x, int32_t y) override
    {
        m_pCalls->push_back(m_Name + ":enter");
        return m_bAccepts && payload && payload->GetKind() == 42;
    }
    void DragLeave() override { m_pCalls->push_back(m_Name + ":leave"); }
    bool DragOver(int32_t x, int32_t y) override
    {
        m_pCalls->push_back(m_Name + ":over");
        return m_bStillAccepts;
    }
    void Drop(DragObject* payload, int32_t x, int32_t y) override
    {
        m_pCalls->push_back(m_Name + ":drop " + std::to_string(payload ? payload->GetKind() : 0) + " at " +
                            std::to_string(x) + "," + std::to_string(y));
    }

    Calls* m_pCalls;
    std::string m_Name;
    bool m_bAccepts;
    bool m_bStillAccepts = true;
};

// A panel that starts drags with the rig's visual and payload and counts the
// drag events it gets.
class SourcePanel : public Panel {
public:
    SourcePanel(Calls* calls, DragVisual* visual, DragObject* payload)
        : m_pCalls(calls), m_pVisual(visual), m_pPayload(payload)
    {
    }
    bool BeginDrag(int32_t pressX, int32_t pressY, RefCounted** visual, RefCounted** payload) override
    {
        m_pCalls->push_back("begin " + std::to_string(pressX) + "," + std::to_string(pressY));
        if (m_pVisual) {
            m_pVisual->AddRef();
            *visual = m_pVisual;
        }
        if (m_pPayload) {
            m_pPayload->AddRef();
            *payload = m_pPayload;
        }
        return true;
    }
    bool OnDrag(const DragEventData& data) override
    {
        m_pCalls->push_back("drag event " + std::to_string(data.pressX) + "," + std::to_string(data.pressY));
        return true;
    }

    Calls* m_pCalls;
    DragVisual* m_pVisual;
    DragObject* m_pPayload;
};

// A cursor image whose references tell whether the device holds it.
class CursorImage : public RefCounted {};

class DragTrackerTest : public qvtest::ManagerRig {
protected:
    void SetUp() override
    {
        ManagerRig::SetUp();
        m_pVisual = new TestVisual(&m_Calls);
        m_pPayload = new TestPayload();
        CursorDesc normal, noDrop;
        normal.surface = &m_NormalImage;
        noDrop.surface = &m_NoDropImage;
        m_Manager->SetDragCursors(&normal, &noDrop);
        m_pSource = Add<SourcePanel>(Rect{0, 0, 50, 50}, &m_Calls, m_pVisual, m_pPayload);
    }
    void TearDown() override
    {
        ManagerRig::TearDown();
        // Everything the drag held has been given back.
        EXPECT_EQ(m_pVisual->GetRefCount(), 1);
        EXPECT_EQ(m_pPayload->GetRefCount(), 1);
        EXPECT_EQ(m_NormalImage.GetRefCount(), 1);
        EXPECT_EQ(m_NoDropImage.GetRefCount(), 1);
        SafeRelease(m_pVisual);
        SafeRelease(m_pPayload);
    }
    TestTarget* Target(Rect rect, const char* name, bool accepts)
    {
        Panel* panel = Add<Panel>(rect);
        auto* target = new TestTarget(&m_Calls, name, accepts);
        panel->SetAttachedObject(target);
        target->Release(); // the panel holds it
        return target;
    }
    // The device holds a reference to the image of the cursor it shows; the
    // manager's copy holds another.
    const char* Cursor() const
    {
        if (m_NormalImage.GetRefCount() == 3)
            return "normal";
        if (m_NoDropImage.GetRefCount() == 3)
            return "no-drop";
        return "none";
    }

    Calls m_Calls;
    TestVisual* m_pVisual = nullptr;
    TestPayload* m_pPayload = nullptr;
    CursorImage m_NormalImage;
    CursorImage m_NoDropImage;
    SourcePanel* m_pSource = nullptr;
};

TEST_F(DragTrackerTest, TwoPixelsStartNothingAndThreeStartOneDrag)
{
    // Pressing, moving two pixels and releasing: no drag, but the capture goes.
    Button(10, 10, 0);
    Move(12, 8);
    EXPECT_FALSE(m_Manager->GetDragTracker()->IsDragging());
    m_Window->SetMouseCapture(true);
    Button(12, 8, 1);
    EXPECT_TRUE(m_Calls.empty());
    EXPECT_FALSE(m_Window->IsMouseCaptured());
    EXPECT_FALSE(m_Manager->GetDragTracker()->IsPressed());

    // Three pixels to the right: one BeginDrag and one drag event, the visual
    // placed first, then moved.
    Button(10, 10, 0);
    Move(13, 10);
    Move(20, 12);
    Move(30, 14);
    EXPECT_EQ(m_Calls, (Calls{"begin 10,10", "visual:13,10,1", "visual:13,10,0", "drag event 10,10",
                              "visual:20,12,0", "visual:30,14,0"}));
    EXPECT_TRUE(m_Window->IsMouseCaptured());
    EXPECT_EQ(m_Manager->GetDragPayload(), m_pPayload);
    m_Manager->Render();
    EXPECT_EQ(m_pVisual->m_Draws, 1);

    // Another button's press and release leave the drag running.
    Button(30, 14, 0, KEY_MOUSE_RIGHT);
    Button(30, 14, 1, KEY_MOUSE_RIGHT);
    EXPECT_TRUE(m_Manager->GetDragTracker()->IsDragging());
    Button(30, 14, 1);
    EXPECT_FALSE(m_Manager->GetDragTracker()->IsDragging());
    EXPECT_EQ(m_Manager->GetDragPayload(), nullptr);
    EXPECT_FALSE(m_Window->IsMouseCaptured());
}

TEST_F(DragTrackerTest, TargetsEnterLeaveAndTakeTheDropWithTheCursorsToMatch)
{
    TestTarget* accepting = Target(Rect{100, 0, 50, 50}, "yes", true);
    Target(Rect{100, 100, 50, 50}, "no", false);
    Add<Panel>(Rect{0, 100, 50, 50}); // no target attached
    Button(10, 10, 0);
    Move(10, 20); // starts the drag over the source, which has no target
    EXPECT_STREQ(Cursor(), "no-drop");
    m_Calls.clear();

    Move(110, 10);
    EXPECT_STREQ(Cursor(), "normal");
    EXPECT_EQ(m_Manager->GetDragTracker()->GetTarget(), accepting);
    Move(111, 11);
    Move(110, 110); // leaving calls DragLeave before the next DragEnter
    EXPECT_STREQ(Cursor(), "no-drop");
    Move(10, 110);
    EXPECT_STREQ(Cursor(), "no-drop");
    Move(120, 20);
    Button(121, 22, 1);
    EXPECT_EQ(m_Calls, (Calls{"visual:110,10,0", "yes:enter", "visual:111,11,0", "yes:over",
                              "visual:110,110,0", "yes:leave", "no:enter", "visual:10,110,0",
                              "visual:120,20,0", "yes:enter", "yes:drop 42 at 121,22"}));
    EXPECT_STREQ(Cursor(), "normal");
    EXPECT_EQ(m_Manager->GetDragTracker()->GetTarget(), nullptr);
}

TEST_F(DragTrackerTest, TargetsThatStopAcceptingAreLetGoAndAskedAgain)
{
    TestTarget* target = Target(Rect{100, 0, 50, 50}, "t", true);
    Button(10, 10, 0);
    Move(110, 10);
    target->m_bStillAccepts = false;
    Move(111, 10); // let go without DragLeave and without a cursor change
    EXPECT_EQ(m_Manager->GetDragTracker()->GetTarget(), nullptr);
    EXPECT_STREQ(Cursor(), "normal");
    target->m_bStillAccepts = true;
    Move(112, 10);
    EXPECT_EQ(m_Manager->GetDragTracker()->GetTarget(), target);
    EXPECT_EQ(m_Calls, (Calls{"begin 10,10", "visual:110,10,1", "visual:110,10,0", "t:enter",
                              "visual:111,10,0", "t:over", "visual:112,10,0", "t:enter"}));
    // Cancelling ends the drag without a drop.
    m_Manager->CancelDrag();
    Button(112, 10, 1);
    EXPECT_EQ(m_Calls.back(), "t:enter");
}

TEST_F(DragTrackerTest, DestroyingTheSourceMidDragDropsNothing)
{
    Target(Rect{100, 0, 50, 50}, "t", true);
    Button(10, 10, 0);
    Move(110, 10);
    Target(Rect{100, 100, 50, 50}, "no", false);
    Move(110, 110);
    EXPECT_STREQ(Cursor(), "no-drop");
    Destroy(m_pSource);
    EXPECT_EQ(m_Manager->GetDragPayload(), nullptr);
    EXPECT_EQ(m_pVisual->GetRefCount(), 1);
    EXPECT_EQ(m_pPayload->GetRefCount(), 1);
    EXPECT_STREQ(Cursor(), "normal"); // not left showing the no-drop cursor
    m_Calls.clear();
    Move(110, 10);
    Button(110, 10, 1);
    EXPECT_TRUE(m_Calls.empty());
    EXPECT_FALSE(m_Manager->GetDragTracker()->IsPressed());
}

TEST_F(DragTrackerTest, AVisualThatStopsDisappearsAndLooksForNoTargets)
{
    Target(Rect{100, 0, 50, 50}, "t", true);
    Button(10, 10, 0);
    Move(110, 10);
    m_pVisual->m_MoveResult = 0;
    Move(111, 10); // the accepting target is left
    EXPECT_EQ(m_Manager->GetDragTracker()->GetVisual(), nullptr);
    Move(112, 10);
    Move(10, 110);
    m_Manager->Render();
    Button(112, 10, 1);
    EXPECT_EQ(m_Calls, (Calls{"begin 10,10", "visual:110,10,1", "visual:110,10,0", "t:enter",
                              "visual:111,10,0", "t:leave"}));
    EXPECT_EQ(m_pVisual->m_Draws, 0);
}

TEST_F(DragTrackerTest, PressesOnNoPanelAndSourcesWithoutADragStartAnEmptyDrag)
{
    // Pressed on the root, which starts no drag: the drag runs without a
    // visual and nobody is asked for anything.
    TestTarget* target = Target(Rect{100, 0, 50, 50}, "t", true);
    Button(180, 140, 0);
    Move(110, 10);
    EXPECT_TRUE(m_Manager->GetDragTracker()->IsDragging());
    Button(110, 10, 1);
    EXPECT_TRUE(m_Calls.empty());
    // A source that hands out nothing is asked once and then left alone.
    m_pSource->m_pVisual = nullptr;
    m_pSource->m_pPayload = nullptr;
    Button(10, 10, 0);
    Move(110, 10);
    EXPECT_EQ(m_Calls, (Calls{"begin 10,10"}));
    Button(110, 10, 1);
    (void)target;
}

} // namespace
