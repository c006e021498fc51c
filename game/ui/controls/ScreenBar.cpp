#include "game/ui/controls/ScreenBar.h"

#include "engine/ui/ImageButton.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LayeredCheckbox.h"

#include <cfloat>
#include <cstdio>

ScreenBarDesc::ScreenBarDesc() = default;

ScreenBarPopup::ScreenBarPopup(ScreenBar* bar) : m_pBar(bar)
{
}
ScreenBarPopup::~ScreenBarPopup() = default;
void ScreenBarPopup::Draw()
{
}
bool ScreenBarPopup::OnNotify(Panel* sender, const void* data)
{
    return false;
}
void ScreenBarPopup::OnPopupClosed()
{
}
void ScreenBarPopup::OnResize(const Rect& rect)
{
}
int32_t ScreenBarPopup::GetPreferredWidth() const
{
    return 0;
}
int32_t ScreenBarPopup::GetPreferredHeight() const
{
    return 0;
}
void ScreenBarPopup::AddButton(LayeredCheckbox* button)
{
}
void ScreenBarPopup::Clear()
{
}
LayeredCheckbox* ScreenBarPopup::GetCaptionButton() const
{
    return nullptr;
}
const FrameStyle* ScreenBarPopup::FillFrame() const
{
    return nullptr;
}
const FrameStyle* ScreenBarPopup::BorderFrame() const
{
    return nullptr;
}

ScreenBar::ScreenBar(const ScreenBarDesc& desc)
    : m_pMainButton(std::make_unique<LCRButton>()), m_pExitButton(std::make_unique<ImageButton>())
{
}
ScreenBar::~ScreenBar() = default;
void ScreenBar::Draw(float alpha)
{
}
bool ScreenBar::OnNotify(Panel* sender, const void* data)
{
    return false;
}
void ScreenBar::OnResize(const Rect& rect)
{
}
void ScreenBar::ScreenBarButton(uint32_t buttonMask, uint32_t popupMask)
{
}
LayeredCheckbox* ScreenBar::GetButton(int32_t index) const
{
    return index >= 0 && index < SCREENBAR_BUTTON_SLOTS ? m_Buttons[size_t(index)].get() : nullptr;
}
void ScreenBar::SetDrawHook(Panel* panel, ScreenBarDrawHook draw, bool afterOverlay)
{
}
void ScreenBar::UpdateGlow()
{
}
void ScreenBar::DrawTimer(float alpha)
{
}
void ScreenBar::ShowPopup(bool show)
{
}
bool ScreenBar::IsPopupShown() const
{
    return false;
}
void ScreenBar::LayoutPopup()
{
}
void ScreenBar::SetStatusColor(const float colour[4])
{
}
void ScreenBar::SetClock(std::function<double()> clock)
{
}
int32_t ScreenBar::CountdownSeconds(float secondsLeft)
{
    return 0;
}
std::string ScreenBar::FormatCountdown(float secondsLeft)
{
    return "";
}
void ScreenBar::CreateButton(int32_t index)
{
}
void ScreenBar::ClosePopup()
{
}
