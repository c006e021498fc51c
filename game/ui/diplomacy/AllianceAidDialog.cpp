#include "game/ui/diplomacy/AllianceAidDialog.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/PlayerRelationRecords.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_Title, "GIVEAID_TITLE");
DECLARE_LOCALIZED_STRING(s_SelectPlayer, "GIVEAID_SELECTPLAYER");
DECLARE_LOCALIZED_STRING(s_NoSummary, "GIVEAID_NOSUMMARY");
DECLARE_LOCALIZED_STRING(s_SavingsLabel, "GIVEAID_SAVINGSLABEL");
DECLARE_LOCALIZED_STRING(s_ResearchLabel, "GIVEAID_RESEARCHLABEL");
DECLARE_LOCALIZED_STRING(s_SavingsAvailable, "GIVEAID_SAVINGSAVAIL");
DECLARE_LOCALIZED_STRING(s_ResearchAvailable, "GIVEAID_RESEARCHAVAIL");
DECLARE_LOCALIZED_STRING(s_ResearchUnits, "GIVEAID_RESEARCH_UNITS");
DECLARE_LOCALIZED_STRING(s_TurnsUnits, "GIVEAID_TURNS_UNITS");
DECLARE_LOCALIZED_STRING(s_TurnsMin, "GIVEAID_TURNS_MIN");
DECLARE_LOCALIZED_STRING(s_TurnsMax, "GIVEAID_TURNS_MAX");
DECLARE_LOCALIZED_STRING(s_Confirm, "GIVEAID_CONFIRM");
DECLARE_LOCALIZED_STRING(s_Clear, "GIVEAID_CLEAR");
DECLARE_LOCALIZED_STRING(s_Savings1Turn, "GIVEAID_SAVINGS_1TURN");
DECLARE_LOCALIZED_STRING(s_SavingsNTurns, "GIVEAID_SAVINGS_NTURNS");
DECLARE_LOCALIZED_STRING(s_SavingsUnlimited, "GIVEAID_SAVINGS_UNLIMITED");
DECLARE_LOCALIZED_STRING(s_Research1Turn, "GIVEAID_RESEARCH_1TURN");
DECLARE_LOCALIZED_STRING(s_ResearchNTurns, "GIVEAID_RESEARCH_NTURNS");
DECLARE_LOCALIZED_STRING(s_ResearchUnlimited, "GIVEAID_RESEARCH_UNLIMITED");

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

void PrepareText(TextBox& box, Panel* parent, int32_t fontHeight, uint8_t style = 0)
{
    box.SetParent(parent);
    box.SetMouseTransparent(true);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(box, DefaultUIFontDesc(fontHeight, style));
}

NumberSliderDesc SliderDesc(const std::string& suffix, int32_t minimum, int32_t maximum, const char* maxText)
{
    NumberSliderDesc desc;
    desc.m_UnitSuffix = suffix;
    desc.m_Minimum = minimum;
    desc.m_Maximum = maximum;
    desc.m_MaxText = maxText ? maxText : "";
    desc.m_Step = 1;
    return desc;
}

std::string Suffix(const char* units)
{
    return std::string(" ") + units;
}

void PlayerColour(const StrategyPlayer* player, float out[4])
{
    out[0] = player ? player->m_Color.m_Red : 1.0f;
    out[1] = player ? player->m_Color.m_Green : 1.0f;
    out[2] = player ? player->m_Color.m_Blue : 1.0f;
    out[3] = 1.0f;
}

void LoadTableSprite(Sprite& sprite, const std::string& name)
{
    sprite.Clear();
    if (name.empty())
        return;
    if (const SpriteEntry* entry = SpriteTable::Find(name))
        sprite.LoadFromTable(*entry);
    else
        LogWarningLevel(2, "AidPlayerRow: sprite %s not found.\n", name.c_str());
}

// The row's check box takes the clicks and draws nothing.
AppearanceSet& NoLook()
{
    static AppearanceSet look;
    return look;
}

AidRecord GrantTo(const StrategyClient& client, const StrategyPlayer* recipient)
{
    AidRecord grant;
    grant.m_RecipientId = 0;
    if (const StrategyPlayer* local = client.GetLocalPlayer(); local && recipient)
        local->GetAidRecord(recipient, grant);
    return grant;
}

} // namespace

void RegisterAllianceAidDialogLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

// --- AidPlayerRow ---

AidPlayerRow::AidPlayerRow(StrategyClient& client, StrategyPlayer* player)
    : m_Client(client), m_pPlayer(player), m_Shade(*this)
{
    m_Checkbox.SetAppearance(&NoLook());
    m_Checkbox.SetParent(this);
    PrepareText(m_Name, this, 20);
    m_Name.SetText(player ? player->m_Name : std::string());
    PrepareText(m_NoGrant, this, DefaultUIFontHeight());
    m_NoGrant.SetText(s_NoSummary);
    PrepareText(m_SavingsLine, this, DefaultUIFontHeight());
    PrepareText(m_ResearchLine, this, DefaultUIFontHeight());
    if (player) {
        LoadTableSprite(m_Avatar, player->m_Avatar);
        LoadTableSprite(m_Badge, player->m_Badge);
    }
    // Last, so that the shade draws over the rest.
    m_Shade.SetParent(this);
}

AidPlayerRow::~AidPlayerRow()
{
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

std::string AidPlayerRow::FormatSummary(const std::string& amount, int32_t turns, const char* oneTurn,
                                        const char* turnsLabel, const char* unlimited)
{
    if (amount.empty() || turns <= 0)
        return std::string();
    if (turns == 1)
        return FormatToString(oneTurn, amount.c_str());
    if (turns == AidSettingsPanel::kUnlimitedTurns)
        return FormatToString(unlimited, amount.c_str());
    return FormatToString(turnsLabel, amount.c_str(), FormatGroupedNumber(turns).c_str());
}

void AidPlayerRow::Update()
{
    const AidRecord grant = GrantTo(m_Client, m_pPlayer);
    m_NoGrant.SetHidden(true);
    m_SavingsLine.SetHidden(true);
    m_ResearchLine.SetHidden(true);
    if (grant.m_Savings > 0) {
        m_SavingsLine.SetText(FormatSummary(FormatGroupedNumber(grant.m_Savings), grant.m_SavingsTurns,
                                            s_Savings1Turn, s_SavingsNTurns, s_SavingsUnlimited));
        m_SavingsLine.SetHidden(false);
    }
    if (grant.m_ResearchShare > 0) {
        const std::string amount =
            FormatToString(g_strCommonPercent, IntToString(grant.m_ResearchShare).c_str());
        m_ResearchLine.SetText(FormatSummary(amount, grant.m_ResearchTurns, s_Research1Turn, s_ResearchNTurns,
                                             s_ResearchUnlimited));
        m_ResearchLine.SetHidden(false);
    }
    if (m_SavingsLine.IsHidden() && m_ResearchLine.IsHidden())
        m_NoGrant.SetHidden(false);
    OnResize(GetRect());
}

int32_t AidPlayerRow::GetPreferredHeight() const
{
    const FrameStyle* border = GetVeryThinBorderFrame();
    const int32_t lines = m_Name.GetLineHeight() + 2 * m_SavingsLine.GetLineHeight() + 5;
    const int32_t inner = std::max(kPictureSize, lines);
    return border ? border->OuterHeight(inner) : inner;
}

void AidPlayerRow::OnResize(const Rect& rect)
{
    Rect inner = rect;
    if (const FrameStyle* border = GetVeryThinBorderFrame())
        border->GetInnerRect(&inner, rect);
    m_Checkbox.SetRect(rect);
    m_Shade.SetRect(rect);
    const int32_t g = (inner.height - kPictureSize) / 2;
    const int32_t d = g > 0 ? g : 0;
    m_AvatarRect = Rect{inner.x + d, inner.y + g, kPictureSize, kPictureSize};
    m_BadgeRect = Rect{m_AvatarRect.x + 32, inner.y + g, kPictureSize, kPictureSize};
    const int32_t textLeft = m_AvatarRect.x + kTextIndent + GetPanelSeparation();
    const int32_t textWidth = std::max(0, inner.x + inner.width - textLeft);
    int32_t y = inner.y;
    m_Name.SetRect(Rect{textLeft, y, textWidth, m_Name.GetLineHeight()});
    y += m_Name.GetLineHeight();
    for (TextBox* line : {&m_SavingsLine, &m_ResearchLine}) {
        if (line->IsHidden())
            continue;
        line->SetRect(Rect{textLeft, y, textWidth, line->GetLineHeight()});
        y += line->GetLineHeight();
    }
    m_NoGrant.SetRect(Rect{textLeft, y, textWidth, std::max(0, inner.y + inner.height - y)});
}

void AidPlayerRow::Draw()
{
    const Rect& rect = GetRect();
    const float* colour = GetIconButtonIconColour(m_Checkbox.GetState(), m_Checkbox.IsChecked());
    if (const FrameStyle* border = GetVeryThinBorderFrame())
        border->Draw(rect, colour);
    float playerColour[4];
    PlayerColour(m_pPlayer, playerColour);
    DrawVerticalBar(Rect{rect.x + rect.width - 8, rect.y, 8, rect.height}, playerColour);
    m_Badge.Draw(m_BadgeRect, kWhite, 0);
    m_Avatar.Draw(m_AvatarRect, kWhite, 0);
}

void AidPlayerRow::Shade::Draw()
{
    if (m_Row.IsSelected())
        return;
    const float shade[4] = {0.0f, 0.0f, 0.0f, 0.35f};
    if (const FrameStyle* fill = GetVeryThinBorderFillFrame())
        fill->Draw(GetRect(), shade);
    if (const FrameStyle* border = GetVeryThinBorderFrame())
        border->Draw(GetRect(), shade);
}

bool AidPlayerRow::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_Checkbox && code == 0) {
        const int32_t up = 0;
        NotifyParents(&up);
        return true;
    }
    return false;
}

// --- AidSettingsPanel ---

AidSettingsPanel::AidSettingsPanel(StrategyClient& client)
    : m_Client(client), m_Savings(SliderDesc("", 0, 1000000, nullptr)),
      m_SavingsTurns(SliderDesc(Suffix(s_TurnsUnits), 1, kTurnsMaximum, s_TurnsMax)),
      m_Research(SliderDesc(Suffix(s_ResearchUnits), 0, 100, nullptr)),
      m_ResearchTurns(SliderDesc(Suffix(s_TurnsUnits), 1, kTurnsMaximum, s_TurnsMax)), m_Confirm(s_Confirm),
      m_Clear(s_Clear)
{
    (void)s_TurnsMin; // registered with the others, shown nowhere
    PrepareText(m_SavingsLabel, this, 20);
    m_SavingsLabel.SetText(s_SavingsLabel);
    PrepareText(m_ResearchLabel, this, 20);
    m_ResearchLabel.SetText(s_ResearchLabel);
    PrepareText(m_SavingsAvailable, this, DefaultUIFontHeight());
    PrepareText(m_ResearchAvailable, this, DefaultUIFontHeight());
    for (Panel* panel : {static_cast<Panel*>(&m_Savings), static_cast<Panel*>(&m_SavingsTurns),
                         static_cast<Panel*>(&m_Research), static_cast<Panel*>(&m_ResearchTurns),
                         static_cast<Panel*>(&m_Confirm), static_cast<Panel*>(&m_Clear)})
        panel->SetParent(this);
    m_TurnSliderWidth = m_SavingsTurns.GetPreferredWidth() + 30;
    m_AmountSliderWidth = std::max(m_Savings.GetPreferredWidth(), m_Research.GetPreferredWidth()) + 30;
}

AidSettingsPanel::~AidSettingsPanel()
{
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

int32_t AidSettingsPanel::TurnsOf(int32_t sliderValue)
{
    return sliderValue >= kTurnsMaximum ? kUnlimitedTurns : sliderValue;
}

void AidSettingsPanel::Refresh()
{
    const AidRecord grant = GrantTo(m_Client, m_pTarget);
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    // Never below 0, even when the grants exceed the savings.
    const int64_t savings =
        static_cast<int64_t>(m_pTarget ? grant.m_Savings : 0) + (local ? local->GetSavingsLeft() : 0);
    const int32_t savingsMaximum =
        static_cast<int32_t>(std::clamp<int64_t>(savings, 0, StrategyPlayer::kMaxSavings));
    m_SavingsAvailable.SetText(
        FormatToString(s_SavingsAvailable, FormatGroupedNumber(savingsMaximum).c_str()));
    m_Savings.GetNumberSlider().SetRange(0, savingsMaximum);
    const int32_t researchMaximum = std::clamp(
        (m_pTarget ? grant.m_ResearchShare : 0) + (local ? local->GetResearchShareLeft() : 0), 0, 100);
    m_ResearchAvailable.SetText(FormatToString(
        s_ResearchAvailable,
        FormatToString(g_strCommonPercent, FormatGroupedNumber(researchMaximum).c_str()).c_str()));
    m_Research.GetNumberSlider().SetRange(0, researchMaximum);
    ApplyGrant();
}

void AidSettingsPanel::ApplyGrant()
{
    const AidRecord grant = GrantTo(m_Client, m_pTarget);
    m_Savings.GetNumberSlider().SetValue(grant.m_Savings);
    m_Research.GetNumberSlider().SetValue(grant.m_ResearchShare);
    auto turns = [](int32_t count) { return count == kUnlimitedTurns ? kTurnsMaximum : count; };
    m_SavingsTurns.GetNumberSlider().SetValue(turns(grant.m_SavingsTurns));
    m_ResearchTurns.GetNumberSlider().SetValue(turns(grant.m_ResearchTurns));
}

void AidSettingsPanel::SendAid()
{
    if (!m_pTarget)
        return;
    const bool savings =
        m_Client.OrderGiveSavings(m_pTarget, m_Savings.GetValue(), TurnsOf(m_SavingsTurns.GetValue()));
    const bool research =
        m_Client.OrderGiveResearch(m_pTarget, m_Research.GetValue(), TurnsOf(m_ResearchTurns.GetValue()));
    if ((savings || research) && GrantTo(m_Client, m_pTarget).IsActive())
        PlayUIEvent("UI_ALLY_SEND_AID");
    const int32_t up = 0;
    NotifyParents(&up);
    Refresh();
}

void AidSettingsPanel::Clear()
{
    for (FramedNumberSlider* slider : {&m_Savings, &m_SavingsTurns, &m_Research, &m_ResearchTurns})
        slider->GetNumberSlider().SetValue(slider->GetNumberSlider().GetMinimum());
}

int32_t AidSettingsPanel::RowHeight() const
{
    const int32_t text = m_SavingsLabel.GetLineHeight() + m_SavingsAvailable.GetLineHeight();
    return std::max({text, m_Savings.GetPreferredHeight(), m_SavingsTurns.GetPreferredHeight()});
}

int32_t AidSettingsPanel::GetPreferredHeight() const
{
    return GetThinBorderFrame().OuterHeight(2 * RowHeight() + kRowGap + GetPanelSeparation() +
                                            m_Confirm.GetPreferredHeight());
}

void AidSettingsPanel::OnResize(const Rect& rect)
{
    Rect inner = rect;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t s = GetPanelSeparation();
    const int32_t rowHeight = RowHeight();
    struct Row {
        TextBox* label;
        TextBox* available;
        FramedNumberSlider* amount;
        FramedNumberSlider* turns;
    };
    const Row rows[2] = {{&m_SavingsLabel, &m_SavingsAvailable, &m_Savings, &m_SavingsTurns},
                         {&m_ResearchLabel, &m_ResearchAvailable, &m_Research, &m_ResearchTurns}};
    int32_t top = inner.y;
    for (const Row& row : rows) {
        const int32_t turnsX = inner.x + inner.width - m_TurnSliderWidth;
        const int32_t th = row.turns->GetPreferredHeight();
        row.turns->SetRect(Rect{turnsX, top + (rowHeight - th) / 2, m_TurnSliderWidth, th});
        const int32_t amountX = turnsX - s - m_AmountSliderWidth;
        const int32_t ah = row.amount->GetPreferredHeight();
        row.amount->SetRect(Rect{amountX, top + (rowHeight - ah) / 2, m_AmountSliderWidth, ah});
        const int32_t textWidth = std::max(0, amountX - s - inner.x);
        const int32_t block = row.label->GetLineHeight() + row.available->GetLineHeight();
        const int32_t textTop = top + (rowHeight - block) / 2;
        row.label->SetRect(Rect{inner.x, textTop, textWidth, row.label->GetLineHeight()});
        row.available->SetRect(
            Rect{inner.x, textTop + row.label->GetLineHeight(), textWidth, row.available->GetLineHeight()});
        top += rowHeight + kRowGap;
    }
    const int32_t bw = std::max(m_Confirm.GetPreferredWidth(), m_Clear.GetPreferredWidth());
    const int32_t bh = m_Confirm.GetPreferredHeight();
    const Rect confirm{inner.x + inner.width - bw, inner.y + inner.height - bh, bw, bh};
    m_Confirm.SetRect(confirm);
    m_Clear.SetRect(Rect{confirm.x - s - bw, confirm.y, bw, bh});
}

void AidSettingsPanel::Draw()
{
    const Rect& rect = GetRect();
    GetThinBorderFrame().Draw(rect, kWhite);
    if (m_pTarget) {
        float colour[4];
        PlayerColour(m_pTarget, colour);
        DrawVerticalBar(Rect{rect.x + rect.width - 8, rect.y, 8, rect.height}, colour);
    }
}

bool AidSettingsPanel::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_Confirm && code == 0) {
        SendAid();
        return true;
    }
    if (sender == &m_Clear && code == 0) {
        Clear();
        return true;
    }
    // The sliders hold their values; the owner reads them on Confirm.
    return sender == &m_Savings || sender == &m_SavingsTurns || sender == &m_Research ||
           sender == &m_ResearchTurns;
}

// --- AllianceAidDialog ---

std::unique_ptr<AllianceAidDialog> AllianceAidDialog::Create(StrategyClient& client)
{
    auto dialog = std::make_unique<AllianceAidDialog>(client);
    dialog->SelectPlayer(nullptr);
    return dialog;
}

AllianceAidDialog::AllianceAidDialog(StrategyClient& client)
    : m_Client(client), m_Close(g_strCommonClose), m_AidPanel(client)
{
    PrepareText(m_Title, this, kTitleFontHeight, FONT_STYLE_SHADOW);
    m_Title.SetText(s_Title);
    m_Close.SetParent(this);
    PrepareText(m_Prompt, this, kPromptFontHeight);
    m_Prompt.GetTextBlock().SetAlignment(TextAlign(1, 1));
    m_Prompt.SetText(s_SelectPlayer);
    m_AidPanel.SetParent(this);
}

AllianceAidDialog::~AllianceAidDialog()
{
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
    m_Rows.clear();
}

int32_t AllianceAidDialog::GetPreferredWidth() const
{
    return GetThinBorderFrame().OuterWidth(kRowWidth + GetThinBorderFrame().OuterWidth(kPanelInterior));
}

int32_t AllianceAidDialog::GetPreferredHeight() const
{
    int32_t rows = 0;
    for (const auto& row : m_Rows)
        rows += row->GetPreferredHeight() + kRowGap;
    rows = std::max(0, rows - kRowGap);
    return GetThinBorderFrame().OuterHeight(m_Title.GetLineHeight() +
                                            std::max(rows, m_AidPanel.GetPreferredHeight()) +
                                            2 * GetPanelSeparation() + m_Close.GetPreferredHeight());
}

AidPlayerRow* AllianceAidDialog::GetRow(int32_t index) const
{
    return index >= 0 && index < GetPlayerCount() ? m_Rows[static_cast<size_t>(index)].get() : nullptr;
}

AidPlayerRow* AllianceAidDialog::FindRow(const StrategyPlayer* player) const
{
    if (!player)
        return nullptr;
    for (const auto& row : m_Rows)
        if (row->GetPlayer() == player)
            return row.get();
    return nullptr;
}

void AllianceAidDialog::RefreshPlayers()
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    std::vector<std::unique_ptr<AidPlayerRow>> taken;
    for (int32_t i = 0; i < m_Client.GetPlayerCount(); ++i) {
        StrategyPlayer* player = m_Client.GetPlayer(i);
        if (!player || player == local || player->IsEliminated() || player->IsNPC() || !local ||
            !local->HasDiscovered(player))
            continue;
        auto at = std::find_if(m_Rows.begin(), m_Rows.end(),
                               [player](const auto& row) { return row && row->GetPlayer() == player; });
        if (at != m_Rows.end()) {
            taken.push_back(std::move(*at));
            m_Rows.erase(at);
        } else {
            taken.push_back(std::make_unique<AidPlayerRow>(m_Client, player));
            taken.back()->SetParent(this);
        }
    }
    for (auto& dropped : m_Rows)
        if (dropped)
            dropped->SetParent(nullptr);
    m_Rows = std::move(taken);
    for (const auto& row : m_Rows)
        row->Update();
    m_AidPanel.Refresh();
    OnResize(GetRect());
}

void AllianceAidDialog::SelectPlayer(const StrategyPlayer* player)
{
    AidPlayerRow* chosen = FindRow(player);
    StrategyPlayer* target = chosen ? chosen->GetPlayer() : nullptr;
    m_AidPanel.SetTarget(target);
    m_AidPanel.Refresh();
    m_AidPanel.SetHidden(target == nullptr);
    m_Prompt.SetHidden(target != nullptr);
    for (const auto& row : m_Rows)
        row->SetSelected(row.get() == chosen);
    RefreshPlayers();
}

void AllianceAidDialog::PlaceAidPanel()
{
    const int32_t height = m_AidPanel.GetPreferredHeight();
    const AidPlayerRow* chosen = FindRow(m_AidPanel.GetTarget());
    int32_t top = chosen ? chosen->GetRect().y : m_AidArea.y;
    top = std::max(m_AidArea.y, std::min(top, m_AidArea.y + m_AidArea.height - height));
    m_AidPanel.SetRect(Rect{m_AidArea.x, top, m_AidArea.width, height});
}

void AllianceAidDialog::OnResize(const Rect& rect)
{
    Rect inner = rect;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t s = GetPanelSeparation();
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, m_Title.GetLineHeight()});
    const int32_t cw = m_Close.GetPreferredWidth();
    const int32_t ch = m_Close.GetPreferredHeight();
    const Rect close{inner.x + (inner.width - cw) / 2, inner.y + inner.height - ch, cw, ch};
    m_Close.SetRect(close);
    const int32_t rowsTop = inner.y + m_Title.GetLineHeight() + s;
    int32_t y = rowsTop;
    for (const auto& row : m_Rows) {
        const int32_t h = row->GetPreferredHeight();
        row->SetRect(Rect{inner.x, y, kRowWidth, h});
        y += h + kRowGap;
    }
    const int32_t left = inner.x + kRowWidth + s;
    m_AidArea =
        Rect{left, rowsTop, std::max(0, inner.x + inner.width - left), std::max(0, close.y - s - rowsTop)};
    m_Prompt.SetRect(m_AidArea);
    PlaceAidPanel();
}

void AllianceAidDialog::Draw()
{
    const Rect& rect = GetRect();
    GetThinBorderFillFrame(0).Draw(rect, g_TradeFillColor);
    DrawHorizontalBar(rect, g_TradeFillhlColor);
    GetThinBorderFrame().Draw(rect, g_TradeBorderColor);
}

bool AllianceAidDialog::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (code != 0)
        return false;
    if (sender == &m_Close) {
        NotifyParents(&code);
        return true;
    }
    if (sender == &m_AidPanel) {
        RefreshPlayers();
        return true;
    }
    for (const auto& row : m_Rows)
        if (sender == row.get()) {
            SelectPlayer(row->GetPlayer() == m_AidPanel.GetTarget() ? nullptr : row->GetPlayer());
            return true;
        }
    return false;
}
