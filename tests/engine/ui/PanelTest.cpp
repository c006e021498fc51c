// Rectangle helpers, the panel trees (display and hit order, popups, clipping,
// resize events, destruction) and the panel manager's routing (keys, wheel
// bubbling, capture, hover and tooltips, modal panels, popups, focus) on a
// hidden window with a GL device.
#include "engine/ui/Panel.h"

#include "engine/core/FileSystem.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/SimplePainter.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"
#include "platform/Window.h"

#include "HiddenWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Compares all four fields. EXPECT_EQ compares inside gtest's own templates, where an operator
// from this unnamed namespace is not found, so rectangles are checked with EXPECT_TRUE(a == b).
bool operator==(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(RectHelpersTest, LayoutCases)
{
    Rect fitted{0, 0, 100, 50};
    // The scale is the smaller of 300/100 and 300/50, so 3: the result is 300x150, placed at the
    // box's corner (10, 20).
    FitRectAspect(fitted, Rect{10, 20, 300, 300});
    EXPECT_TRUE(fitted == (Rect{10, 20, 300, 150}));
    // Half of the spare height goes above: 20 + (300 - 150) / 2 = 95.
    EXPECT_TRUE(CenterRectIn(fitted, Rect{10, 20, 300, 300}) == (Rect{10, 95, 300, 150}));
    Rect tall{0, 0, 50, 100};
    FitRectAspect(tall, Rect{0, 0, 300, 300});
    EXPECT_TRUE(tall == (Rect{0, 0, 150, 300}));
    // A zero width must not upset the aspect arithmetic: the width stays 0 and the height grows to
    // the box's 30.
    Rect flat{0, 0, 0, 7};
    FitRectAspect(flat, Rect{5, 5, 40, 30});
    EXPECT_TRUE(flat == (Rect{5, 5, 0, 30}));

    // Clamping moves a rectangle but keeps its size. One wider than the bounds is aligned to their
    // left edge and sticks out on the right.
    EXPECT_TRUE(ClampRectInside(Rect{-5, 10, 200, 20}, Rect{0, 0, 100, 100}) == (Rect{0, 10, 200, 20}));
    // The right edge would be at 110 and the bottom at 115, so both are pulled back to 100, giving
    // 100 - 20 = 80 for x and y.
    EXPECT_TRUE(ClampRectInside(Rect{90, 95, 20, 20}, Rect{0, 0, 100, 100}) == (Rect{80, 80, 20, 20}));

    Rect inset{1, 2, 3, 4};
    // The width would be 15 - 2 * 10 = -5 and is held at 0, which is also the return value. The
    // height becomes 40 - 20 = 20 and y moves to 15, but x stays at 5 when the width runs out.
    EXPECT_EQ(InsetRect(&inset, Rect{5, 5, 15, 40}, 10, 10), 0);
    EXPECT_TRUE(inset == (Rect{5, 15, 0, 20}));
    // The output may be null when just the remaining width is wanted: 50 - 2 * 5 = 40.
    EXPECT_EQ(InsetRect(nullptr, Rect{0, 0, 50, 50}, 5, 5), 40);

    Rect a{0, 0, 10, 10};
    // Rectangles that share an edge do not overlap, and on failure the first one is left as it
    // was.
    EXPECT_FALSE(IntersectRect(a, Rect{10, 0, 5, 5}));
    EXPECT_TRUE(a == (Rect{0, 0, 10, 10}));
    // Rows -5 to 3 meet 0 to 10 in 0 to 3, and columns 5 to 25 meet 0 to 10 in 5 to 10. The result
    // overwrites a.
    EXPECT_TRUE(IntersectRect(a, Rect{5, -5, 20, 8}));
    EXPECT_TRUE(a == (Rect{5, 0, 5, 3}));
}

// A panel that records the calls it gets and can be told to take events.
class Probe : public Panel {
public:
    // Without a log nothing is recorded, so tests that look only at counters or links can use a
    // bare Probe.
    explicit Probe(std::vector<std::string>* log = nullptr, const char* name = "") : m_pLog(log), m_Name(name)
    {
    }
    void Draw() override { Note("draw"); }
    bool OnNotify(Panel*, const void*) override { return m_bTakeNotify; }
    // Sees an event before its specific handler does. Returning true for m_EatType keeps that
    // event from the handler, which the resize test relies on.
    bool OnEvent(const InputEvent& event) override
    {
        if (event.type == InputEventType::TooltipRequest)
            ++m_TooltipRequests;
        return event.type == m_EatType;
    }
    void OnFocus(const FocusEventData& data) override { Note(data.gained ? "focus1" : "focus0"); }
    void OnParentResize(const Rect& rect) override { m_ParentRect = rect, ++m_ParentResizes; }
    // The comma operator logs first and then returns m_bTake, one switch shared by keys, buttons
    // and the wheel.
    bool OnKey(const KeyEventData&) override { return Note("key"), m_bTake; }
    // The hover code becomes part of the entry, as in "a:move1", so a test can tell entering from
    // leaving. Moves are reported as not taken whatever m_bTake says.
    bool OnMouseMove(const PointEventData&, int32_t hover) override
    {
        Note("move" + std::to_string(hover));
        return false;
    }
    bool OnMouseButton(const MouseButtonEventData&) override { return Note("button"), m_bTake; }
    bool OnMouseWheel(const WheelEventData&) override { return Note("wheel"), m_bTake; }
    void OnPopupClosed() override { Note("popupclosed"); }

    void Note(const std::string& what)
    {
        if (m_pLog)
            m_pLog->push_back(m_Name + ":" + what);
    }
    std::vector<std::string>* m_pLog;
    std::string m_Name;
    bool m_bTake = false;
    bool m_bTakeNotify = false;
    // A value that matches none of the events sent in these tests, so by default nothing is eaten.
    InputEventType m_EatType = InputEventType(-1);
    Rect m_ParentRect;
    int m_ParentResizes = 0;
    int m_TooltipRequests = 0;
};

TEST(PanelTest, NewestChildIsInFrontForDrawingAndHits)
{
    // Declared before the probes, so it outlives them: they keep a pointer to it.
    std::vector<std::string> log;
    Probe parent(&log, "P"), a(&log, "A"), b(&log, "B"), c(&log, "C");
    parent.SetRect(Rect{0, 0, 100, 100});
    for (Probe* child : {&a, &b, &c}) {
        child->SetRect(Rect{10, 10, 50, 50});
        child->SetParent(&parent);
    }
    // The display list runs from front to back. Hit tests take the first match in it, while
    // drawing walks it backwards so that the front panel is painted last.
    EXPECT_EQ(parent.GetDisplayChildren(), (std::vector<Panel*>{&c, &b, &a}));
    EXPECT_EQ(parent.FindPanelAt(20, 20), &c);
    EXPECT_EQ(parent.FindFirstNormalChild(), &c);
    parent.Render(parent.GetRect());
    EXPECT_EQ(log, (std::vector<std::string>{"P:draw", "A:draw", "B:draw", "C:draw"}));

    a.BringToFront();
    EXPECT_EQ(parent.FindPanelAt(20, 20), &a);
    // Outside the parent nothing is hit, even where a child lies.
    c.SetRect(Rect{90, 90, 20, 20});
    // The child c now covers 90 to 110, but its parent ends at 100, so (105, 105) lies in the
    // child alone and (95, 95) in both.
    EXPECT_EQ(parent.FindPanelAt(105, 105), nullptr);
    EXPECT_EQ(parent.FindPanelAt(95, 95), &c);
    // Hidden panels draw and hit nothing; disabled ones are still hit.
    a.SetHidden(true);
    EXPECT_EQ(parent.FindPanelAt(20, 20), &b);
    b.SetEnabled(false);
    EXPECT_EQ(parent.FindPanelAt(20, 20), &b);
    // Mouse-transparent: the child is hit, the panel never.
    parent.SetMouseTransparent(true);
    EXPECT_EQ(parent.FindPanelAt(95, 95), &c);
    EXPECT_EQ(parent.FindPanelAt(80, 5), nullptr);
}

TEST(PanelTest, ClippedOrUnclippedRendering)
{
    std::vector<std::string> log;
    Probe parent(&log, "P"), inside(&log, "I"), outside(&log, "O");
    parent.SetRect(Rect{0, 0, 100, 100});
    inside.SetRect(Rect{0, 0, 10, 10});
    outside.SetRect(Rect{100, 0, 10, 10}); // touches the parent's edge only
    inside.SetParent(&parent);
    outside.SetParent(&parent);
    // The left edge of "outside" is at 100, exactly the parent's right edge, so the overlap is
    // empty and its Draw is skipped.
    parent.Render(parent.GetRect());
    EXPECT_EQ(log, (std::vector<std::string>{"P:draw", "I:draw"}));
    log.clear();
    // Turning off the parent's own drawing does not stop its children from being drawn. With
    // clipping off, the child beyond the edge appears too, as the rectangle passed in now reaches
    // 200.
    parent.SetDrawSelf(false);
    parent.SetClipping(false);
    parent.Render(Rect{0, 0, 200, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"I:draw", "O:draw"}));
}

TEST(PanelTest, ResizeEventsAndDestruction)
{
    Probe parent, notified, quiet, eating;
    notified.SetResizeNotify(true);
    eating.SetResizeNotify(true);
    // This probe asks for resize events but takes them in OnEvent, so OnParentResize is not
    // called, either on attaching or on the later SetRect.
    eating.m_EatType = InputEventType::ParentResized;
    notified.SetParent(&parent);
    EXPECT_EQ(notified.m_ParentResizes, 1); // attaching tells it the parent's rectangle
    quiet.SetParent(&parent);
    eating.SetParent(&parent);
    parent.SetRect(Rect{1, 2, 30, 40});
    EXPECT_EQ(notified.m_ParentResizes, 2);
    EXPECT_TRUE(notified.m_ParentRect == (Rect{1, 2, 30, 40}));
    EXPECT_EQ(quiet.m_ParentResizes, 0);
    EXPECT_EQ(eating.m_ParentResizes, 0);
    // A child's own rectangle is left alone when its parent changes; a panel that wants to follow
    // must do so in OnParentResize.
    EXPECT_TRUE(quiet.GetRect() == (Rect{}));

    InputEvent key;
    key.type = InputEventType::Key;
    // A null target is allowed and counts as not handled.
    EXPECT_FALSE(Panel::DispatchEvent(nullptr, key));

    Probe first, second;
    {
        // The owner dies before its children. It does not delete them, as they live on the stack,
        // but it must clear both their logical and their display parent, or they would keep
        // dangling pointers.
        Probe owner;
        first.SetParent(&owner);
        second.SetParent(&owner);
        EXPECT_EQ(owner.GetChildren(), (std::vector<Panel*>{&second, &first}));
    }
    EXPECT_EQ(first.GetParent(), nullptr);
    EXPECT_EQ(second.GetDisplayParent(), nullptr);
    // A panel orphaned this way can be attached again.
    first.SetParent(&second);
    EXPECT_EQ(second.FindFirstNormalChild(), &first);
}

TEST(PanelTest, NotificationsStopAtTheFirstTaker)
{
    Probe top, middle, leaf;
    middle.SetParent(&top);
    leaf.SetParent(&middle);
    // The call climbs from the leaf through middle to top and returns false when nobody takes it.
    // Probe ignores the data, so null will do.
    EXPECT_FALSE(leaf.NotifyParents(nullptr));
    top.m_bTakeNotify = true;
    EXPECT_TRUE(leaf.NotifyParents(nullptr));
}

constexpr int kPanelWidth = 200;
constexpr int kPanelHeight = 150;

// A hidden window with a GL device and a manager whose clock the test sets.
class PanelManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("panel test", kPanelWidth, kPanelHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), kPanelWidth, kPanelHeight, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
        ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &m_Manager));
        // The callback captures this, so the manager must not outlive the fixture; TearDown
        // destroys it in time. Time then moves only when a test changes m_Now, which makes the
        // tooltip delay exact.
        m_Manager->SetTimeSource([this] { return m_Now; });
        m_Root = m_Manager->GetRootPanel();
    }
    // The panels in m_Panels are freed after this, together with the fixture, so they outlive the
    // manager.
    void TearDown() override
    {
        DestroyPanelManager(m_Manager);
        SafeRelease(m_Device);
        m_Window.reset();
        // The renderer is set through a free function and not on the manager, so it is cleared
        // here. The tooltip test starts by expecting none.
        SetTooltipRenderer(nullptr);
    }
    Probe* Add(const char* name, Rect rect, Panel* parent = nullptr)
    {
        auto panel = std::make_unique<Probe>(&m_Log, name);
        panel->SetRect(rect);
        panel->SetParent(parent ? parent : m_Root);
        m_Panels.push_back(std::move(panel));
        // The fixture keeps ownership, and the index in m_Panels follows the order of the Add
        // calls.
        return m_Panels.back().get();
    }
    bool Move(int x, int y)
    {
        InputEvent event;
        event.type = InputEventType::MouseMove;
        event.mouseMove = PointEventData{x, y};
        return m_Manager->HandleInput(event);
    }
    // An up value of 0 is a press.
    bool Button(int x, int y, int up)
    {
        InputEvent event;
        event.type = InputEventType::MouseButton;
        event.mouseButton = MouseButtonEventData{x, y, up, KEY_MOUSE_LEFT, 0};
        return m_Manager->HandleInput(event);
    }
    bool Wheel(int x, int y)
    {
        InputEvent event;
        event.type = InputEventType::Wheel;
        event.wheel = WheelEventData{x, y, 1};
        return m_Manager->HandleInput(event);
    }
    bool Key(int key)
    {
        InputEvent event;
        event.type = InputEventType::Key;
        event.key = KeyEventData{KEY_ACTION_PRESSED, key, 1};
        return m_Manager->HandleInput(event);
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDevice* m_Device = nullptr;
    PanelManager* m_Manager = nullptr;
    Panel* m_Root = nullptr;
    // In seconds, whereas GetTooltipDelay gives milliseconds.
    double m_Now = 10.0;
    std::vector<std::string> m_Log;
    std::vector<std::unique_ptr<Probe>> m_Panels;
};

TEST_F(PanelManagerTest, KeysGoToTheFocusAndFallThroughWithout)
{
    EXPECT_TRUE(m_Root->GetRect() == (Rect{0, 0, kPanelWidth, kPanelHeight}));
    EXPECT_FALSE(Key(KEY_ESCAPE));
    Probe* box = Add("box", Rect{0, 0, 50, 50});
    // The press moves the focus before the button event is delivered, hence "box:focus1" ahead of
    // "box:button" in the log.
    Button(10, 10, 0);
    EXPECT_EQ(m_Manager->GetFocus(), box);
    box->m_bTake = true;
    EXPECT_TRUE(Key(KEY_ESCAPE));
    EXPECT_FALSE(m_Manager->HasTextFocus());
    // Text focus needs both: a panel that holds the focus and that has asked for text input.
    box->SetWantsTextInput();
    EXPECT_TRUE(m_Manager->HasTextFocus());
    // A disabled panel is never given the focus; clicking nothing clears it.
    Probe* off = Add("off", Rect{60, 0, 50, 50});
    off->SetEnabled(false);
    // The disabled panel still receives the button event, though the focus is taken from box and
    // given to nobody.
    Button(70, 10, 0);
    EXPECT_EQ(m_Manager->GetFocus(), nullptr);
    // The first Escape left no entry, because no panel had the focus then.
    EXPECT_EQ(m_Log,
              (std::vector<std::string>{"box:focus1", "box:button", "box:key", "box:focus0", "off:button"}));
}

TEST_F(PanelManagerTest, WheelBubblesToAncestorsThenTheFocus)
{
    Probe* outer = Add("outer", Rect{0, 0, 100, 100});
    Probe* inner = Add("inner", Rect{10, 10, 20, 20}, outer);
    Probe* focus = Add("focus", Rect{150, 0, 20, 20});
    m_Manager->SetFocus(focus);
    // Drops the "focus:focus1" entry that SetFocus has just caused.
    m_Log.clear();
    EXPECT_FALSE(Wheel(15, 15));
    // Each panel declines, so the event passes from the hit panel to its parent and at last to the
    // focused panel, which is nowhere near the pointer.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"inner:wheel", "outer:wheel", "focus:wheel"}));
    // Once an ancestor takes the wheel, the focused panel no longer hears of it.
    outer->m_bTake = true;
    m_Log.clear();
    EXPECT_TRUE(Wheel(15, 15));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"inner:wheel", "outer:wheel"}));
    (void)inner;
}

TEST_F(PanelManagerTest, CaptureTakesEveryMouseEventAndHidingEndsIt)
{
    Probe* a = Add("a", Rect{0, 0, 50, 50});
    Probe* b = Add("b", Rect{100, 0, 50, 50});
    m_Manager->SetCapture(a);
    // The pointer is over b, but the capture sends the move to a and makes a the hover panel. The
    // press that follows also gives a the focus.
    Move(120, 10);
    Button(120, 10, 0);
    Wheel(120, 10);
    EXPECT_EQ(m_Manager->GetHover(), a);
    // The unhandled wheel goes on to the focus, which is a too.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"a:move1", "a:focus1", "a:button", "a:wheel", "a:wheel"}));
    a->SetHidden(true);
    EXPECT_EQ(m_Manager->GetCapture(), nullptr);
    EXPECT_EQ(m_Manager->GetFocus(), a); // hiding leaves the focus
    // With the capture gone, the position decides again, so b is found.
    Move(121, 11);
    EXPECT_EQ(m_Manager->GetHover(), b);
}

TEST_F(PanelManagerTest, HoverCodesAndOneTooltipRequestAfterTheDelay)
{
    Probe* a = Add("a", Rect{0, 0, 50, 50});
    Probe* b = Add("b", Rect{100, 0, 50, 50});
    const double delay = m_Manager->GetTooltipDelay() * 0.001;
    EXPECT_GT(delay, 0.0);
    Move(10, 10);
    Move(110, 10);
    // Code 1 marks the entry into a panel and 2 the exit from it. The old panel is told before the
    // new one.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"a:move1", "a:move2", "b:move1"}));
    const double due = m_Manager->GetTooltipDueTime();
    // Entering b starts a fresh delay from the current time.
    EXPECT_DOUBLE_EQ(due, m_Now + delay);
    m_Now += delay / 2;
    Move(120, 10); // along one axis: the delay goes on
    EXPECT_DOUBLE_EQ(m_Manager->GetTooltipDueTime(), due);
    m_Manager->Update();
    EXPECT_EQ(b->m_TooltipRequests, 0);
    // Reaching the due time exactly is enough. The second Update must not ask again, so the count
    // stays at 1.
    m_Now = due;
    m_Manager->Update();
    m_Manager->Update();
    EXPECT_EQ(b->m_TooltipRequests, 1);
    EXPECT_EQ(a->m_TooltipRequests, 0);
}

// Reports 60x20 for whatever text it gets and draws nothing, which makes the placement
// predictable. The size pointer may be null, so it is checked first.
void FixedSizeRenderer(const char*, const Rect*, int32_t* size, int32_t)
{
    if (size)
        size[0] = 60, size[1] = 20;
}

TEST_F(PanelManagerTest, TooltipsStayInsideTheRootAndNeedText)
{
    m_Manager->ShowTooltip("tip", 10, 10);
    EXPECT_EQ(m_Manager->GetTooltip(), nullptr); // no renderer installed
    SetTooltipRenderer(&FixedSizeRenderer);
    m_Manager->ShowTooltip("tip", kPanelWidth - 20, 5);
    ASSERT_NE(m_Manager->GetTooltip(), nullptr);
    // From x = 180 a box 60 wide would end at 240, so it is moved left to 200 - 60 = 140. The y
    // comes out as 0 although 5 was passed in.
    EXPECT_TRUE(m_Manager->GetTooltip()->rect == (Rect{kPanelWidth - 60, 0, 60, 20}));
    EXPECT_FALSE(m_Manager->ShowTooltipWithRenderer("", nullptr, &FixedSizeRenderer));
    // The refused call also wipes the tooltip shown before: GetTooltip still gives an object, but
    // one without a renderer.
    EXPECT_EQ(m_Manager->GetTooltip()->renderer, nullptr);
}

TEST_F(PanelManagerTest, ModalPanelLimitsHits)
{
    Probe* outside = Add("outside", Rect{0, 0, 50, 50});
    Probe* dialog = Add("dialog", Rect{100, 0, 50, 50});
    m_Manager->SetFocus(outside);
    EXPECT_TRUE(m_Manager->SetModalPanel(dialog));
    // The point lies on "outside", yet nothing is found, as hits are limited to the modal panel.
    EXPECT_EQ(m_Manager->FindPanelAt(10, 10), nullptr);
    Button(10, 10, 0);
    // The focus was on "outside" before, so this shows that it was really cleared.
    EXPECT_EQ(m_Manager->GetFocus(), nullptr);
    EXPECT_EQ(m_Manager->FindPanelAt(110, 10), dialog);
}

TEST_F(PanelManagerTest, PopupsShowInFrontAndCloseOnOutsidePresses)
{
    Probe* owner = Add("owner", Rect{0, 0, 40, 40});
    Probe* other = Add("other", Rect{100, 100, 50, 50});
    Probe* popup = Add("popup", Rect{90, 90, 30, 30}, owner);
    popup->SetPopup(true);
    // A popup has two parents: the root for drawing and hits, and its owner for notifications.
    // That is why NotifyParents below still reaches the owner.
    EXPECT_EQ(popup->GetDisplayParent(), m_Root);
    EXPECT_EQ(popup->GetParent(), owner);
    EXPECT_EQ(m_Root->GetDisplayChildren().front(), popup);
    // The point is inside both popup (90 to 120) and other (100 to 150), and the popup wins.
    EXPECT_EQ(m_Manager->FindPanelAt(105, 105), popup);
    Probe* later = Add("later", Rect{0, 0, 10, 10});
    EXPECT_EQ(m_Root->GetDisplayChildren()[1], later); // behind the popup
    owner->m_bTakeNotify = true;
    EXPECT_TRUE(popup->NotifyParents(nullptr));

    m_Manager->SetPopup(popup, owner);
    // A press on the owner must not close the popup. The point (5, 30) misses "later", which
    // covers only the first 10 rows.
    Button(5, 30, 0); // on the owner
    EXPECT_EQ(m_Manager->GetPopup(), popup);
    m_Log.clear();
    // Outside the popup, which ends at 120, and inside other. The popup is closed first, then the
    // focus moves, and the press still reaches the panel under it.
    Button(140, 140, 0);
    EXPECT_EQ(m_Manager->GetPopup(), nullptr);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"popup:popupclosed", "owner:focus0", "other:focus1",
                                               "other:button"}));
    // A destroyed panel is forgotten.
    m_Manager->SetCapture(other);
    // Index 1 is other, which holds both the capture and the focus. Resetting the pointer without
    // erasing the slot keeps the other indexes in place.
    m_Panels[1].reset();
    EXPECT_EQ(m_Manager->GetCapture(), nullptr);
    EXPECT_EQ(m_Manager->GetFocus(), nullptr);
    EXPECT_EQ(m_Manager->GetHover(), nullptr);
}

TEST_F(PanelManagerTest, ResizedEventsFollowTheWindow)
{
    Probe* follower = Add("f", Rect{});
    follower->SetResizeNotify(true);
    InputEvent event;
    event.type = InputEventType::Resized;
    event.rect = RectEventData{0, 0, 320, 240};
    // The event is reported as not taken even though the root has been resized.
    EXPECT_FALSE(m_Manager->HandleInput(event));
    EXPECT_TRUE(m_Root->GetRect() == (Rect{0, 0, 320, 240}));
    EXPECT_TRUE(follower->m_ParentRect == (Rect{0, 0, 320, 240}));
    int w = 0, h = 0;
    // The size comes from the event; the window itself was created at 200x150.
    m_Manager->GetClientArea(w, h);
    EXPECT_EQ(w, 320);
}

// Fills its whole rectangle red with the painter; the scissor does the clipping.
class FilledPanel : public Panel {
public:
    // Both pointers are borrowed, so the painter and the four floats of the colour must outlive
    // the panel.
    explicit FilledPanel(SimplePainter* painter, const float* colour) : m_pPainter(painter), m_pColour(colour)
    {
    }
    void Draw() override
    {
        const Rect& r = GetRect();
        const float corner[2] = {float(r.x), float(r.y)};
        const float opposite[2] = {float(r.x + r.width), float(r.y + r.height)};
        m_pPainter->Begin2D(nullptr);
        m_pPainter->DrawRect2D(m_pColour, corner, opposite);
        m_pPainter->End2D();
    }
    SimplePainter* m_pPainter;
    const float* m_pColour;
};

TEST_F(PanelManagerTest, ChildrenDrawClippedAndPopupsOverEverySibling)
{
    // Starts the file system afresh on the test data directory, before the effect library and the
    // painter are created.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(InitEffectLibrary(m_Device));
    SimplePainter* painter = CreateSimplePainter(m_Device);
    ASSERT_NE(painter, nullptr);
    static const float kRed[4] = {1, 0, 0, 1}, kGreen[4] = {0, 1, 0, 1}, kBlue[4] = {0, 0, 1, 1};
    {
        // The inner block makes the panels die before the painter they point to is released. The
        // parent is declared first and so is destroyed last, after its children.
        Panel parent;
        parent.SetRect(Rect{0, 0, 100, 100});
        parent.SetParent(m_Root);
        FilledPanel child(painter, kRed);
        // Covers 90 to 110 both ways, but the parent ends at 100, so only a 10x10 corner may show.
        child.SetRect(Rect{90, 90, 20, 20});
        child.SetParent(&parent);
        FilledPanel sibling(painter, kGreen); // newer than the parent: in front of it
        sibling.SetRect(Rect{120, 0, 60, 60});
        sibling.SetParent(m_Root);
        FilledPanel popup(painter, kBlue);
        // Spans x 110 to 150 and y 20 to 40, so it overlaps the sibling from x = 120 on.
        popup.SetRect(Rect{110, 20, 40, 20});
        popup.SetPopup(true);
        popup.SetParent(&parent); // outside its parent, still drawn: displayed under the root

        static const float kBlack[4] = {0, 0, 0, 1};
        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(kBlack, CLEAR_TARGET | CLEAR_ZBUFFER);
        m_Manager->Render();
        m_Device->EndScene();
        ASSERT_TRUE(m_Device->SaveBackBufferToTGA(0, "frame.tga", false));
    }
    SafeRelease(painter);
    ShutdownEffectLibrary();
    FileSystem::Shutdown();

    const std::string bytes = qvtest::ReadFile("frame.tga");
    // An 18-byte TGA header and four bytes per pixel: 18 + 200 * 150 * 4 = 120018. A longer file
    // is accepted.
    ASSERT_GE(bytes.size(), size_t(18 + kPanelWidth * kPanelHeight * 4));
    auto at = [&](int x, int y) {
        // Rows are stored from the bottom up, so y is flipped. Pixel (130, 30) is in stored row
        // 119 and starts at byte 18 + (119 * 200 + 130) * 4 = 95738.
        const uint8_t* p =
            reinterpret_cast<const uint8_t*>(bytes.data()) + 18 + (size_t(kPanelHeight - 1 - y) * kPanelWidth + x) * 4;
        // The bytes are in the order blue, green, red; they are put together as 0xRRGGBB.
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    };
    int red = 0;
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x)
            if (at(x, y) == 0xFF0000u) {
                ++red;
                EXPECT_TRUE(x >= 90 && x <= 99 && y >= 90 && y <= 99) << x << "," << y;
            }
    // The loop shows that no red lies outside the 10x10 corner, and the count of 100 that none is
    // missing inside it.
    EXPECT_EQ(red, 100);
    EXPECT_EQ(at(130, 30), 0x0000FFu); // the popup over the newer sibling
    // Right of the popup's edge at 150, so the sibling shows.
    EXPECT_EQ(at(170, 50), 0x00FF00u);
}

} // namespace
