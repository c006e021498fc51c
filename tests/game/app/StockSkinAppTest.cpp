// The shared skin in the running game: the Application started under SDL's
// offscreen driver builds it at start-up, and over the main menu (once the
// intro has run) the tests read back what it draws: the tooltip's border and
// fill, a group header's scaled caps, a hovered popup item, and the stock
// dialogs, driven through the application's event entry.
#include "engine/core/FileSystem.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/MenuItemList.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/TextInputDialog.h"
#include "engine/ui/UIMetrics.h"
#include "game/app/Application.h"
#include "game/ui/controls/StockUIStyles.h"

#include <gtest/gtest.h>

#include "BackBuffer.h"
#include "IntroSkip.h"
#include "TestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stock_skin_app_test {

// A panel that draws what the test gives it.
class DrawnPanel : public Panel {
public:
    explicit DrawnPanel(std::function<void(const Rect&)> draw) : m_Draw(std::move(draw)) {}
    void Draw() override { m_Draw(GetRect()); }

private:
    std::function<void(const Rect&)> m_Draw;
};

InputEvent KeyEvent(int32_t key)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, key, 1};
    return event;
}

InputEvent CharEvent(char c)
{
    InputEvent event;
    event.type = InputEventType::Character;
    event.character = CharacterEventData{uint8_t(c), 1};
    return event;
}

struct Rgb {
    int r, g, b;
};

Rgb At(const qvtest::BackBufferPixels& pixels, int x, int y)
{
    const uint32_t rgb = pixels.Rgb(x, y);
    return Rgb{int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
}

class StockSkinAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
        m_App = std::make_unique<Application>();
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(m_App->Startup(info));
        m_bStarted = true;
        ASSERT_TRUE(qvtest::RunIntroToItsEnd(*m_App));
        // The main menu becomes the active screen on the frames after the intro.
        for (int i = 0; i < 3; ++i)
            m_App->RunFrame();
        m_Panels = m_App->GetPanelManager();
        m_Device = m_App->GetDrawDevice();
        ASSERT_NE(m_Panels, nullptr);
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override
    {
        m_Drawn.clear();
        if (m_bStarted) {
            m_App->Shutdown();
            EXPECT_EQ(GetPopupMenuStyle(), nullptr) << "shutdown frees the skin";
        }
        m_App.reset();
        FileSystem::Shutdown();
    }
    DrawnPanel* AddDrawn(const Rect& rect, std::function<void(const Rect&)> draw)
    {
        m_Drawn.push_back(std::make_unique<DrawnPanel>(std::move(draw)));
        m_Drawn.back()->SetRect(rect);
        m_Drawn.back()->SetParent(m_Panels->GetRootPanel());
        return m_Drawn.back().get();
    }
    qvtest::BackBufferPixels Frame()
    {
        m_App->RunFrame();
        return qvtest::ReadBackBuffer(m_Device);
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<Application> m_App;
    bool m_bStarted = false;
    PanelManager* m_Panels = nullptr;
    DrawDevice* m_Device = nullptr;
    std::vector<std::unique_ptr<DrawnPanel>> m_Drawn;
};

void Black(const Rect& rect)
{
    static const float kBlack[4] = {0, 0, 0, 1};
    GUIResources::Get()->DrawWhiteBlock(rect, kBlack);
}

TEST_F(StockSkinAppTest, TheTooltipGroupHeaderAndPopupItemDrawFromTheSkin)
{
    ASSERT_NE(GetPopupItemHighlightFrame(), nullptr) << "start-up built the skin";
    static const float kWhite[4] = {1, 1, 1, 1};
    // The tooltip over a white ground: the blue-grey border dimmed by the
    // translucent black fill, the ground darkened to a fifth inside, white text.
    AddDrawn(Rect{40, 40, 300, 60}, [](const Rect& r) { GUIResources::Get()->DrawWhiteBlock(r, kWhite); });
    const std::string tip = "Hold the line";
    m_Panels->ShowTooltip(tip.c_str(), 60, 70);
    const TooltipRecord* shown = m_Panels->GetTooltip();
    ASSERT_NE(shown, nullptr);
    const Rect tooltip = shown->rect;

    // A group header twice the caps' height on black, in white.
    const Sprite capLeft(SpriteTable::Get("LIST_GROUPHEADER_CAPL"));
    const int32_t capHeight = capLeft.GetRect()[3], capWidth = capLeft.GetRect()[2];
    const Rect header{400, 40, 200, 2 * capHeight};
    AddDrawn(header, [](const Rect& r) {
        Black(r);
        DrawGroupHeaderBar(r, kWhite);
    });

    // A popup item hovered and one not, on black.
    MenuItem item;
    item.text = "Split fleet";
    const Rect hovered{400, 120, 200, 24}, plain{400, 160, 200, 24};
    AddDrawn(Rect{400, 120, 200, 64}, [item, hovered, plain](const Rect& r) {
        Black(r);
        DrawPopupItem(item, 1, hovered);
        DrawPopupItem(item, 0, plain);
    });
    const qvtest::BackBufferPixels pixels = Frame();
    ASSERT_FALSE(pixels.IsEmpty());

    // The border's outer line: blue above red, dimmed by the fill.
    const Rgb edge = At(pixels, tooltip.x + tooltip.width / 2, tooltip.y);
    EXPECT_GT(edge.b, edge.r + 4) << edge.r << " " << edge.g << " " << edge.b;
    EXPECT_LT(edge.b, 80);
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, tooltip);
    int ground = 0, text = 0;
    for (int y = inner.y; y < inner.y + inner.height; ++y)
        for (int x = inner.x; x < inner.x + inner.width; ++x) {
            const Rgb p = At(pixels, x, y);
            ground += std::abs(p.r - 51) < 6 && std::abs(p.b - 51) < 6;
            text += p.r > 200 && p.g > 200 && p.b > 200;
        }
    EXPECT_GT(ground, inner.width * inner.height / 2) << "a (0, 0, 0, 0.8) fill over white";
    EXPECT_GT(text, 20) << "the text inside the border";

    // The caps are twice their natural width: the doubled left cap's rounded
    // corner leaves the top row dark where a cap of natural width would be
    // filled; the middle row is filled from edge to edge.
    const int top = header.y, middle = header.y + header.height / 2;
    EXPECT_LT(At(pixels, header.x + capWidth / 2, top).r, 60);
    EXPECT_LT(At(pixels, header.x + header.width - 1 - capWidth / 2, top).r, 60);
    EXPECT_GT(At(pixels, header.x + 2 * capWidth + 2, top).r, 200);
    EXPECT_GT(At(pixels, header.x + 1, middle).r, 200);
    EXPECT_GT(At(pixels, header.x + header.width - 2, middle).r, 200);

    // Hovered: black text over the highlight; not hovered: white text on black.
    int highlight = 0, dark = 0, white = 0, lit = 0;
    for (int y = hovered.y + 2; y < hovered.y + hovered.height - 2; ++y)
        for (int x = hovered.x + 2; x < hovered.x + hovered.width - 2; ++x) {
            const Rgb p = At(pixels, x, y);
            highlight += p.r > 150 && p.b > p.r;
            dark += p.r < 60 && p.g < 60 && p.b < 60;
            const Rgb q = At(pixels, x, y + plain.y - hovered.y);
            white += q.r > 200 && q.g > 200 && q.b > 200;
            lit += q.r > 60 && q.b > q.r + 10;
        }
    EXPECT_GT(highlight, (hovered.width - 4) * (hovered.height - 4) / 2);
    EXPECT_GT(dark, 20) << "black text";
    EXPECT_GT(white, 20) << "white text";
    EXPECT_EQ(lit, 0) << "no highlight on the plain item";
}

struct Outcome {
    std::vector<int32_t> m_Results;
    std::string m_Text;
};

class NamingDialog : public TextInputDialog {
public:
    using TextInputDialog::TextInputDialog;
    bool OnAccept() override { return m_bAccept; }
    bool m_bAccept = true;
};

TEST_F(StockSkinAppTest, TheStockDialogsOverTheMainMenuTakeKeysThroughTheApplication)
{
    Panel* root = m_Panels->GetRootPanel();
    const Rect screen = root->GetRect();
    Outcome outcome;

    // A message with two unequal buttons: both inside the border, equally wide.
    MessageDialogDesc message;
    message.m_Title = "Abandon the system?";
    message.m_Text = "The colonists will leave on the next turn.\nThe fleet stays in orbit.";
    MessageDialog confirm(message);
    confirm.GetCancelButton().SetCaption("Keep the colony for now");
    confirm.SetRect(Rect{0, 0, confirm.ComputeWidth(), confirm.ComputeHeight()});
    confirm.SetCallback(
        [](Dialog*, int32_t result, void* data) { static_cast<Outcome*>(data)->m_Results.push_back(result); },
        &outcome);
    const Rect messageRect{(screen.width - confirm.GetRect().width) / 2,
                           (screen.height - confirm.GetRect().height) / 2, confirm.GetRect().width,
                           confirm.GetRect().height};
    confirm.Show(messageRect, true);
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, confirm.GetRect());
    const Rect ok = confirm.GetOKButton().GetRect(), cancel = confirm.GetCancelButton().GetRect();
    EXPECT_GT(confirm.GetCancelButton().GetPreferredWidth(), confirm.GetOKButton().GetPreferredWidth());
    EXPECT_EQ(ok.width, cancel.width);
    EXPECT_GE(ok.x, inner.x);
    EXPECT_LE(cancel.x + cancel.width, inner.x + inner.width);
    EXPECT_FALSE(Frame().IsEmpty());
    m_App->HandleEvent(KeyEvent(KEY_ESCAPE));
    m_App->RunFrame();
    EXPECT_EQ(outcome.m_Results, std::vector<int32_t>{0});

    // A naming dialog with no limit: the field takes what is typed, Escape
    // leaves it open, Enter closes it unless the hook says no.
    TextInputDialogDesc desc;
    desc.m_Prompt = "Name the new fleet";
    desc.m_MaxLength = 0;
    NamingDialog naming(desc);
    EXPECT_EQ(naming.GetEditBox().GetMaxLength(), 0);
    naming.SetCallback(
        [](Dialog* dialog, int32_t result, void* data) {
            auto* out = static_cast<Outcome*>(data);
            out->m_Results.push_back(result);
            out->m_Text = static_cast<TextInputDialog*>(dialog)->GetText();
        },
        &outcome);
    const int32_t height = naming.ComputeHeight();
    naming.Show(Rect{(screen.width - TextInputDialog::kWidth) / 2, (screen.height - height) / 2,
                     TextInputDialog::kWidth, height},
                true);
    for (char c : std::string("  Home Guard "))
        m_App->HandleEvent(CharEvent(c));
    EXPECT_FALSE(Frame().IsEmpty());
    outcome.m_Results.clear();
    m_App->HandleEvent(KeyEvent(KEY_ESCAPE));
    m_App->RunFrame();
    EXPECT_TRUE(outcome.m_Results.empty()) << "Escape does nothing";
    EXPECT_FALSE(naming.IsHidden());
    // Escape took the focus from the field; a click gives it back.
    const Rect field = naming.GetEditBox().GetRect();
    for (int32_t up : {0, 1}) {
        InputEvent click;
        click.type = InputEventType::MouseButton;
        click.mouseButton = MouseButtonEventData{field.x + 4, field.y + 4, up, KEY_MOUSE_LEFT, 0};
        m_App->HandleEvent(click);
    }
    naming.m_bAccept = false;
    m_App->HandleEvent(KeyEvent(KEY_RETURN));
    m_App->RunFrame();
    EXPECT_TRUE(outcome.m_Results.empty()) << "the hook keeps it open";
    naming.m_bAccept = true;
    m_App->HandleEvent(KeyEvent(KEY_RETURN));
    m_App->RunFrame();
    EXPECT_EQ(outcome.m_Results, std::vector<int32_t>{1});
    EXPECT_EQ(outcome.m_Text, "Home Guard");
}

} // namespace stock_skin_app_test
