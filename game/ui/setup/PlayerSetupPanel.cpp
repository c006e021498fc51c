/*
 * Edits one player slot: name, team, species, colour, badge and avatar, with a preview. SetSlot
 * chooses the slot, and Refresh copies its data from the slot list into the controls. In the other
 * direction, OnNotify answers a user's change with SendChanges, which packs the whole slot into
 * one message for the m_Send callback. The panel doesn't write to the slot itself, so Refresh has
 * to run again before the controls and the preview show new slot data.
 */
#include "game/ui/setup/PlayerSetupPanel.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/model/PlayerNames.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {
DECLARE_LOCALIZED_STRING(s_Title, "PLAYERSETUP_TITLE");
DECLARE_LOCALIZED_STRING(s_NameLabel, "PLAYERSETUP_NAME_LABEL");
DECLARE_LOCALIZED_STRING(s_SpeciesLabel, "PLAYERSETUP_SPECIES_LABEL");
DECLARE_LOCALIZED_STRING(s_ColorLabel, "PLAYERSETUP_COLOR_LABEL");
DECLARE_LOCALIZED_STRING(s_BadgeLabel, "PLAYERSETUP_BADGE_LABEL");
DECLARE_LOCALIZED_STRING(s_AvatarLabel, "PLAYERSETUP_AVATAR_LABEL");
constexpr int32_t kTitleFontHeight = 48;
constexpr int32_t kLabelFontHeight = 24;
constexpr int32_t kRowHeight = 32;
constexpr int32_t kSwatchSize = 24;

// Teams show as 1 to 4; any other index has no label.
std::string TeamLabel(int32_t team)
{
    // Team index 0 shows as "1" and 3 as "4"; -1 and 4 both give an empty text.
    return team >= 0 && team <= 3 ? std::to_string(team + 1) : std::string();
}

std::string TeamText(int32_t team)
{
    return std::string(g_strCommonTeam) + " " + TeamLabel(team);
}

void SetUpText(Panel& owner, TextBox& box, const std::string& text, int32_t height)
{
    // Serves the captions as well as the read-only values, which share their place with an edit
    // control. Being transparent to the mouse, the texts don't take clicks.
    box.SetParent(&owner);
    LoadTextBoxFont(box, DefaultUIFontDesc(height));
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    box.SetMouseTransparent(true);
    box.SetText(text);
}
} // namespace

void RegisterPlayerSetupPanelLabels()
{
    // Has to stand in this file, because __FILE__ is what picks the labels declared above.
    RegisterLabelsDeclaredIn(__FILE__);
}

// The slot list is kept by reference and must outlive the panel. Name, team and species each get
// an edit control and a plain text; Refresh decides which of the two is visible.
PlayerSetupPanel::PlayerSetupPanel(PlayerSlotList& slots) : m_Slots(slots), m_Done(g_strCommonDone)
{
    SetUpText(*this, m_Title, s_Title, kTitleFontHeight);
    SetUpText(*this, m_NameLabel, std::string(s_NameLabel) + ":", kLabelFontHeight);
    SetUpText(*this, m_TeamLabel, std::string(), kLabelFontHeight);
    SetUpText(*this, m_SpeciesLabel, std::string(s_SpeciesLabel) + ":", kLabelFontHeight);
    SetUpText(*this, m_ColorLabel, std::string(s_ColorLabel) + ":", kLabelFontHeight);
    SetUpText(*this, m_BadgeLabel, std::string(s_BadgeLabel) + ":", kLabelFontHeight);
    SetUpText(*this, m_AvatarLabel, std::string(s_AvatarLabel) + ":", kLabelFontHeight);
    m_NameEdit.SetParent(this);
    SetUpText(*this, m_NameText, std::string(), kLabelFontHeight);
    m_TeamList.SetParent(this);
    SetUpText(*this, m_TeamText, std::string(), kLabelFontHeight);
    m_SpeciesList.SetParent(this);
    SetUpText(*this, m_SpeciesText, std::string(), kLabelFontHeight);
    // One swatch per colour the list offers: the palette, then the random (default) colour.
    for (int32_t i = 0; i < m_Slots.GetColorChoiceCount(); ++i) {
        // The position in m_Swatches is the palette index. Refresh, SendChanges and Draw pass it
        // to GetPaletteColor, so the order must stay the same as in the slot list.
        auto swatch = std::make_unique<ImageButton>();
        swatch->SetParent(this);
        m_Swatches.push_back(std::move(swatch));
    }
    m_Badges.SetIconWidth(g_BadgeDefaultSize);
    m_Avatars.SetIconWidth(g_AvatarDefaultSize);
    m_Badges.SetParent(this);
    m_Avatars.SetParent(this);
    FillPickers();
    // The preview starts out white and gets the slot's colour in Refresh.
    const float local[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Preview.GetPortrait().SetSlotColor(g_SlotcolorLocal);
    m_Preview.GetPortrait().SetPlayerColor(local);
    m_Preview.SetParent(this);
    m_Done.SetParent(this);
}

PlayerSetupPanel::~PlayerSetupPanel()
{
    // Every child is a member or owned by one, so all are detached before the members are
    // destroyed. Apart from the swatches among themselves, the order is the reverse of the
    // constructor's.
    m_Done.SetParent(nullptr);
    m_Preview.SetParent(nullptr);
    m_Avatars.SetParent(nullptr);
    m_Badges.SetParent(nullptr);
    for (auto& swatch : m_Swatches)
        swatch->SetParent(nullptr);
    for (Panel* child : {static_cast<Panel*>(&m_SpeciesText), static_cast<Panel*>(&m_SpeciesList),
                         static_cast<Panel*>(&m_TeamText), static_cast<Panel*>(&m_TeamList),
                         static_cast<Panel*>(&m_NameText), static_cast<Panel*>(&m_NameEdit),
                         static_cast<Panel*>(&m_AvatarLabel), static_cast<Panel*>(&m_BadgeLabel),
                         static_cast<Panel*>(&m_ColorLabel), static_cast<Panel*>(&m_SpeciesLabel),
                         static_cast<Panel*>(&m_TeamLabel), static_cast<Panel*>(&m_NameLabel),
                         static_cast<Panel*>(&m_Title)})
        child->SetParent(nullptr);
}

void PlayerSetupPanel::FillPickers()
{
    // Each species has its own row of icons, and the column is the choice index of the slot list.
    // SendChanges relies on that when it turns a selected icon back into a name.
    for (int32_t species = 0; species < IconPickerStrip::kRows; ++species) {
        const int32_t badges = PlayerSlotList::GetBadgeChoiceCount(species);
        m_Badges.SetRowCount(species, badges);
        for (int32_t j = 0; j < badges; ++j) {
            const std::string name = PlayerSlotList::GetBadgeName(species, j);
            // An empty name is the random choice. It needs a picture of its own here, but the
            // empty name is still what Refresh compares and SendChanges sends.
            m_Badges.SetIconSprite(species, j, name.empty() ? "BADGE_RANDOM" : name.c_str());
        }
        const int32_t avatars = PlayerSlotList::GetAvatarChoiceCount(species);
        m_Avatars.SetRowCount(species, avatars);
        for (int32_t j = 0; j < avatars; ++j) {
            const std::string name = PlayerSlotList::GetAvatarName(species, j);
            m_Avatars.SetIconSprite(species, j, name.empty() ? "AVATAR_RANDOM" : name.c_str());
        }
    }
}

void PlayerSetupPanel::SetSlot(int32_t slot, int32_t clientId)
{
    // Just remembers the target; the controls show the new slot after the next Refresh.
    m_Slot = slot;
    m_ClientId = clientId;
}

void PlayerSetupPanel::ShowBadgeRow(int32_t species)
{
    m_Badges.SetRow(species);
    // The random species has no badges of its own to choose from, so the strip and its label both
    // disappear.
    m_Badges.SetHidden(species == kRandomSpecies);
    m_BadgeLabel.SetHidden(species == kRandomSpecies);
}

void PlayerSetupPanel::ShowAvatarRow(int32_t species)
{
    m_Avatars.SetRow(species);
    m_Avatars.SetHidden(species == kRandomSpecies);
    m_AvatarLabel.SetHidden(species == kRandomSpecies);
}

void PlayerSetupPanel::Refresh()
{
    // An unknown slot leaves the controls as they are. Otherwise each part follows one pattern:
    // ask the slot list whether the player may edit, show the matching control, then fill it.
    const PlayerSlotInfo* slot = m_Slots.GetSlot(m_Slot);
    if (!slot)
        return;
    const bool inUse = slot->IsInUse();
    // 1. Name.
    const bool editName = inUse && m_Slots.CanEditName(*slot);
    m_NameEdit.SetHidden(!editName);
    m_NameText.SetHidden(editName);
    if (editName)
        m_NameEdit.SetTextAndValue(slot->GetName(), false);
    else
        m_NameText.SetText(slot->GetName());
    // 2. Team.
    const bool teams = inUse && m_Slots.HasTeams(*slot);
    const bool editTeam = teams && m_Slots.CanEditTeam(*slot);
    m_TeamList.SetHidden(!editTeam);
    // Three cases: without teams both controls are hidden, an editable team shows the list, and a
    // fixed one shows the text.
    m_TeamText.SetHidden(!teams || editTeam);
    if (editTeam) {
        // The list is built anew each time, since the valid teams depend on the slot. Entries
        // carry the team index as their value, because skipped teams shift the positions: if just
        // teams 0 and 2 are valid, team 2 stands at position 1.
        m_TeamList.ClearEntries();
        for (int32_t team = 0; team < m_Slots.GetTeamCount(); ++team)
            if (m_Slots.IsTeamValid(*slot, team))
                m_TeamList.AddEntry(TeamText(team), team);
        m_TeamList.Select(m_TeamList.FindEntry(slot->GetTeam()), false);
    } else if (teams) {
        m_TeamText.SetText(TeamText(slot->GetTeam()));
    }
    // 3. Species.
    const bool editSpecies = inUse && m_Slots.CanEditSpecies(*slot);
    m_SpeciesList.SetHidden(!editSpecies);
    m_SpeciesText.SetHidden(editSpecies);
    if (editSpecies) {
        m_SpeciesList.ClearEntries();
        // The bound is inclusive, so that the random species can be offered too.
        for (int32_t species = 0; species <= kRandomSpecies; ++species)
            if (m_Slots.IsSpeciesAllowed(*slot, species))
                m_SpeciesList.AddEntry(SpeciesDisplayName(species), species);
        m_SpeciesList.Select(m_SpeciesList.FindEntry(slot->GetSpecies()), false);
    } else {
        m_SpeciesText.SetText(SpeciesDisplayName(slot->GetSpecies()));
    }
    // 4. Colours: a colour another slot has is a disabled swatch.
    PlayerColor own;
    slot->GetColor(own);
    // Stays -1 when no available swatch matches. Draw then frames none, and SendChanges keeps the
    // slot's own colour.
    m_CurrentSwatch = -1;
    for (int32_t i = 0; i < GetSwatchCount(); ++i) {
        const PlayerColor& colour = m_Slots.GetPaletteColor(i);
        const bool available = m_Slots.IsColorAvailable(*slot, colour);
        m_Swatches[i]->SetEnabled(available);
        // Colours are compared by the first element of m_Code alone; if several swatches match,
        // the last one counts.
        if (available && colour.m_Code[0] == own.m_Code[0])
            m_CurrentSwatch = i;
    }
    // 5. Badge and avatar rows of the slot's species.
    const int32_t species = slot->GetSpecies();
    ShowBadgeRow(species);
    ShowAvatarRow(species);
    // The random species and other ids without a row skip this part, since the index would lie
    // outside the strips.
    if (species >= 0 && species < IconPickerStrip::kRows) {
        const std::string badge = slot->GetBadge();
        for (int32_t j = 0; j < m_Badges.GetRowCount(species); ++j) {
            const std::string name = PlayerSlotList::GetBadgeName(species, j);
            // A choice that is not available to this slot stays visible but can't be picked. The
            // selection is found by name, so an empty slot badge selects the random icon.
            m_Badges.GetIcon(species, j)->SetEnabled(m_Slots.IsBadgeAvailable(*slot, name));
            m_Badges.RebuildRow(species);
            if (name == badge)
                m_Badges.SetSelected(species, j);
        }
        const std::string avatar = slot->GetAvatar();
        for (int32_t j = 0; j < m_Avatars.GetRowCount(species); ++j) {
            const std::string name = PlayerSlotList::GetAvatarName(species, j);
            m_Avatars.GetIcon(species, j)->SetEnabled(m_Slots.IsAvatarAvailable(*slot, name));
            m_Avatars.RebuildRow(species);
            if (name == avatar)
                m_Avatars.SetSelected(species, j);
        }
        m_Badges.SetRow(species);
        m_Avatars.SetRow(species);
    }
    // 6. The preview.
    const float rgba[4] = {own.m_Red, own.m_Green, own.m_Blue, own.m_Alpha};
    // The preview is built from the slot and not from the controls, so it shows what the slot list
    // holds and not a choice that is still on its way.
    m_Preview.SetPlayer(slot->GetAvatar(), slot->GetBadge(), slot->GetOccupant(), species, rgba, false, -1,
                        slot->GetTeam());
}

void PlayerSetupPanel::SendChanges()
{
    // The message always carries every field. A field comes from its control if the player may
    // edit it and something is chosen there; otherwise the slot's present value is sent, so the
    // message doesn't alter it.
    const PlayerSlotInfo* slot = m_Slots.GetSlot(m_Slot);
    if (!slot)
        return;
    SNMSlotSetData message;
    message.m_Slot = m_Slot;
    message.m_ClientId = m_ClientId;
    const std::string typed = m_NameEdit.GetText();
    // An emptied name field doesn't clear the name. The fallback is GetSlotName and not the
    // GetName text that Refresh displays.
    message.m_Name = m_Slots.CanEditName(*slot) && !typed.empty() ? typed : slot->GetSlotName();
    const int32_t team = m_TeamList.GetSelectedIndex();
    message.m_Team =
        m_Slots.CanEditTeam(*slot) && team >= 0 ? m_TeamList.GetEntryValue(team) : slot->GetTeam();
    // The species has to be settled before badge and avatar, because their selection is kept per
    // species row. After a change from species 1 to 3, both are read from row 3. The strips switch
    // at once, without waiting for a Refresh.
    int32_t species = slot->GetSpecies();
    if (m_Slots.CanEditSpecies(*slot) && m_SpeciesList.GetSelectedIndex() >= 0) {
        species = m_SpeciesList.GetEntryValue(m_SpeciesList.GetSelectedIndex());
        ShowBadgeRow(species);
        ShowAvatarRow(species);
    }
    message.m_Species = species;
    slot->GetColor(message.m_Color);
    if (m_Slots.CanEditColor(*slot) && m_CurrentSwatch >= 0)
        message.m_Color = m_Slots.GetPaletteColor(m_CurrentSwatch);
    // The random species has no row to read from, so the slot's badge and avatar go out as they
    // are.
    const bool speciesRow = species >= 0 && species < IconPickerStrip::kRows;
    message.m_Badge = slot->GetBadge();
    if (m_Slots.CanEditBadge(*slot) && speciesRow && m_Badges.GetSelected(species) >= 0)
        message.m_Badge = PlayerSlotList::GetBadgeName(species, m_Badges.GetSelected(species));
    message.m_Avatar = slot->GetAvatar();
    if (m_Slots.CanEditAvatar(*slot) && speciesRow && m_Avatars.GetSelected(species) >= 0)
        message.m_Avatar = PlayerSlotList::GetAvatarName(species, m_Avatars.GetSelected(species));
    // Without a callback the collected changes are dropped.
    if (m_Send)
        m_Send(message);
}

void PlayerSetupPanel::SendForcedSpecies()
{
    // Goes out just when the host edits the own slot while a forced species is in effect; -1 means
    // that none is. The list's current choice then becomes the forced species, in a message of its
    // own after the slot's data.
    if (!m_Slots.IsHost() || m_Slots.GetForcedSpecies() == -1 || m_Slot != m_Slots.FindLocalSlot())
        return;
    const int32_t selected = m_SpeciesList.GetSelectedIndex();
    if (selected < 0 || !m_Send)
        return;
    SNMSlotSetForcedSpecies message;
    message.m_ForcedSpecies = m_SpeciesList.GetEntryValue(selected);
    m_Send(message);
}

bool PlayerSetupPanel::OnNotify(Panel* sender, const void* data)
{
    // Missing data counts as code 0, so for a swatch or Done it is the same as a click.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : 0;
    if (sender == &m_NameEdit) {
        // Plain typing sends nothing; Enter does.
        if (code == 1)
            SendChanges();
        return true;
    }
    // The two lists send on any code, since SendChanges reads the selection itself and not the
    // notification.
    if (sender == &m_TeamList) {
        SendChanges();
        return true;
    }
    if (sender == &m_SpeciesList) {
        SendChanges();
        SendForcedSpecies();
        return true;
    }
    for (int32_t i = 0; i < GetSwatchCount(); ++i)
        if (sender == m_Swatches[i].get()) {
            // The swatch must be current before sending, because SendChanges takes the colour from
            // m_CurrentSwatch.
            if (code == 0) {
                m_CurrentSwatch = i;
                SendChanges();
            }
            return true;
        }
    if (sender == &m_Badges || sender == &m_Avatars) {
        SendChanges();
        return true;
    }
    if (sender == &m_Done) {
        if (code != 0)
            return true;
        // Sends before the parents hear of it, so that a name typed without Enter is still
        // included when the panel closes.
        SendChanges();
        // The lobby sees Done and closes the panel.
        const int32_t done = kDoneCode;
        NotifyParents(&done);
        return true;
    }
    return true;
}

void PlayerSetupPanel::Draw()
{
    if (const FrameStyle* frame = GetVeryThinBorderFillFrame()) {
        const float fill[4] = {0.0f, 0.0f, 0.0f, 0.85f};
        frame->Draw(GetRect(), fill);
    }
    // The swatches: each colour as a filled square, the current one framed.
    const FrameStyle* fill = GetVeryThinBorderFillFrame();
    for (int32_t i = 0; fill && i < GetSwatchCount(); ++i) {
        const PlayerColor& colour = m_Slots.GetPaletteColor(i);
        // The swatch's state sets the opacity in place of the palette's own alpha: a colour that
        // can't be chosen is drawn at a quarter.
        const float alpha = m_Swatches[i]->IsEnabled() ? 1.0f : 0.25f;
        const float rgba[4] = {colour.m_Red, colour.m_Green, colour.m_Blue, alpha};
        Rect r = m_Swatches[i]->GetRect();
        if (i == m_CurrentSwatch) {
            const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            fill->Draw(r, white);
            // The white square stays visible as a border 2 wide: a swatch of 24 gets a coloured
            // square of 20 on top.
            r = Rect{r.x + 2, r.y + 2, r.width - 4, r.height - 4};
        }
        fill->Draw(r, rgba);
    }
}

void PlayerSetupPanel::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    const Rect inner{rect.x + s, rect.y + s, rect.width - 2 * s, rect.height - 2 * s};
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width - g_SlotDefaultWidth, kTitleFontHeight + 4});
    m_Preview.SetRect(
        Rect{inner.x + inner.width - g_SlotDefaultWidth, inner.y, g_SlotDefaultWidth, g_SlotDefaultHeight});
    // The widest caption sets the column, so that all fields begin at the same x.
    int32_t labelWidth = 0;
    for (TextBox* label :
         {&m_NameLabel, &m_TeamLabel, &m_SpeciesLabel, &m_ColorLabel, &m_BadgeLabel, &m_AvatarLabel})
        labelWidth = std::max(labelWidth, FontTextWidth(label->GetTextBlock().GetFont(), label->GetText()));
    const int32_t fieldX = inner.x + labelWidth + s;
    // The fields end one separation left of the preview column. With an inner x of 8, an inner
    // width of 800, a slot width of 200, labels of 100 and a separation of 8, fields start at 116
    // and are 484 wide.
    const int32_t fieldWidth = std::max(0, inner.x + inner.width - g_SlotDefaultWidth - s - fieldX);
    int32_t y = inner.y + kTitleFontHeight + 4 + s;
    // Places one row and moves y below it, so the order of the calls is the order on screen. The
    // edit control and its text get the same rectangle, as just one of them shows.
    auto row = [&](TextBox& label, std::initializer_list<Panel*> fields, int32_t height) {
        label.SetRect(Rect{inner.x, y, labelWidth, height});
        for (Panel* field : fields)
            field->SetRect(Rect{fieldX, y, fieldWidth, height});
        y += height + s;
    };
    row(m_NameLabel, {&m_NameEdit, &m_NameText}, kRowHeight);
    const PlayerSlotInfo* slot = m_Slots.GetSlot(m_Slot);
    // Without teams the row is left out and the rows below move up.
    if (slot && m_Slots.HasTeams(*slot))
        row(m_TeamLabel, {&m_TeamList, &m_TeamText}, kRowHeight);
    row(m_SpeciesLabel, {&m_SpeciesList, &m_SpeciesText}, kRowHeight);
    m_ColorLabel.SetRect(Rect{inner.x, y, labelWidth, kRowHeight});
    // Swatches repeat every 28 and sit 4 below the row's top, which centres 24 in 32; the third
    // one starts at fieldX + 56.
    for (int32_t i = 0; i < GetSwatchCount(); ++i)
        m_Swatches[i]->SetRect(Rect{fieldX + i * (kSwatchSize + 4), y + (kRowHeight - kSwatchSize) / 2,
                                    kSwatchSize, kSwatchSize});
    y += kRowHeight + s;
    const int32_t badgeHeight = std::max(kRowHeight, g_BadgeDefaultSize);
    row(m_BadgeLabel, {&m_Badges}, badgeHeight);
    // The avatars take the room left above the Done button, at most their default size and at
    // least one row. With a default of 128, a room of 90 gives 90, and a room of 20 gives 32.
    const int32_t avatarHeight =
        std::max(kRowHeight,
                 std::min(g_AvatarDefaultSize, inner.y + inner.height - y - m_Done.GetPreferredHeight() - s));
    row(m_AvatarLabel, {&m_Avatars}, avatarHeight);
    const int32_t doneWidth = m_Done.GetPreferredWidth();
    const int32_t doneHeight = m_Done.GetPreferredHeight();
    // Done is placed from the bottom right corner, independent of how many rows came before.
    m_Done.SetRect(
        Rect{inner.x + inner.width - doneWidth, inner.y + inner.height - doneHeight, doneWidth, doneHeight});
}
