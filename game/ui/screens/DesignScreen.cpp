// The design screen's construction, layout, design list, main button, orders
// and input. The composition (sections, options, weapons, the design record
// and the hover help) is in DesignScreenComposition.cpp.
#include "game/ui/screens/DesignScreen.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/DesignBankMask.h"
#include "game/ui/controls/DesignSectionView.h"
#include "game/ui/controls/GroupedDesignList.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/controls/ScreenLayout.h"
#include "game/ui/controls/ShipSizeSelector.h"
#include "game/ui/controls/ShipStatsPanel.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/controls/TitleBar.h"
#include "game/ui/panels/SysInfoButtonBar.h"
#include "game/ui/panels/CreateDesignDialog.h"
#include "game/ui/panels/DesignErrorPanel.h"
#include "game/ui/panels/DesignSectionPanel.h"
#include "game/ui/panels/WeaponBanksDialog.h"
#include "game/ui/panels/WeaponSelectorPopup.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/screens/TurnTimerSource.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_AddDesign, "DESIGN_ADDDESIGN_BUTTON_LABEL");
DECLARE_LOCALIZED_STRING(s_RemoveDesign, "DESIGN_REMOVEDESIGN_BUTTON_LABEL");
DECLARE_LOCALIZED_STRING(s_InfoTooltip, "TOOLTIP_BARBUTTON_INFO_DESIGN");

// The options that must be fitted to all three sections or to none.
const char* const kLinkedOptionNames[] = {"IND_StlthArm"};

constexpr int32_t kHoverFontHeight = 20;
constexpr int32_t kNameFontHeight = 30;
constexpr int32_t kSidebarMinimum = 200;
constexpr uint32_t kCaptionLeftCentred = 0x10;

const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Reads a notification's payload as a plain code, with -1 for no payload. OnNotify calls it before
// it knows the sender, and some senders pass a struct instead, so the result means something only
// once the sender has been matched.
int32_t CodeOf(const void* data)
{
    return data ? *static_cast<const int32_t*>(data) : -1;
}

PanelManager* GetPanels()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetPanelManager() : nullptr;
}

} // namespace

// The source file's name selects the labels, so this function has to stay in the same file as the
// label declarations above.
void RegisterDesignScreenLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

// With a client the species comes from the local player, or is 0 without one, and the species
// argument is ignored. Without a client the argument is used and m_bHasGame is not set here, which
// later keeps the dialog, the build button and the orders out of play.
DesignScreen::DesignScreen(StrategyClient* client, int32_t species)
    : m_pClient(client), m_CurrentDesign(), m_ScratchDesign()
{
    SetMouseTransparent(false);
    if (const GameDefinitions* definitions = GameDefinitions::GetCurrent()) {
        m_pSections = definitions->GetSectionDictionary();
        m_pWeapons = definitions->GetWeaponDictionary();
        m_pDefaults = definitions->GetDefaultWeaponTable();
    }
    if (client) {
        m_pPlayer = client->GetLocalPlayer();
        m_pTechTree = m_pPlayer ? m_pPlayer->GetTechTree() : nullptr;
        m_Species = m_pPlayer ? m_pPlayer->GetSpeciesIndex() : 0;
        m_bHasGame = true;
    } else {
        m_Species = species;
    }

    InitEmpirePageButtonStyle(&m_BuildButtonStyle);
    m_BuildButton.SetAppearance(&m_BuildButtonStyle);
    m_BuildButton.SetCaption(GetSysInfoBuildCaption());
    m_BuildButton.SetParent(this);

    ScreenBarDesc bar;
    bar.m_pMainButtonStyle = GetEndTurnButtonStyle();
    bar.m_pExitButtonStyle = GetExitScreenButtonStyle();
    std::copy(g_BarcolorDesign, g_BarcolorDesign + 4, bar.m_OverlayColor);
    std::copy(g_BarcolorDesignbg, g_BarcolorDesignbg + 4, bar.m_BackgroundColor);
    bar.m_MainCaption = s_AddDesign;
    bar.m_AltMainCaptions = {s_AddDesign, s_RemoveDesign};
    bar.m_TimerSource = [](float& secondsLeft, float& threshold) {
        TurnTimerSource(&secondsLeft, &threshold);
    };
    // The mask has one bit for each bar button, so this asks for the info button alone.
    bar.m_ButtonMask = 1u << SCREENBAR_INFO;
    m_pScreenBar = std::make_unique<ScreenBar>(bar);
    m_pScreenBar->SetParent(this);
    if (LayeredCheckbox* info = m_pScreenBar->GetButton(SCREENBAR_INFO))
        info->SetTooltip(s_InfoTooltip);
    m_HoverText.GetTextBlock().SetAlignment(TextAlign(1, 1, 0));
    m_HoverText.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_HoverText, DefaultUIFontDesc(kHoverFontHeight));
    m_pScreenBar->SetMiddlePanel(&m_HoverText, nullptr, true);
    // m_pAddButton and m_pRemoveButton are two roles of the bar's one main button.
    // UpdateMainButton sets one and clears the other, and OnNotify reads m_pRemoveButton to learn
    // what a click means.
    m_pAddButton = m_pScreenBar->GetMainButton();

    TitleBarDesc title;
    title.m_Caption = g_strDesignTitle;
    std::copy(g_BarcolorDesign, g_BarcolorDesign + 4, title.m_Color);
    m_pTitleBar = std::make_unique<TitleBar>(title);
    m_pTitleBar->SetParent(this);

    m_pDesignList = std::make_unique<GroupedDesignList>(g_strDesignDesignlistTitle);
    m_pDesignList->SetParent(this);
    // The selector works on the list's own three group headers, so the list has to exist first.
    m_pSizeSelector = std::make_unique<ShipSizeSelector>(
        &m_pDesignList->GetHeader(0), &m_pDesignList->GetHeader(1), &m_pDesignList->GetHeader(2));

    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        m_pSectionPanels[slot] = std::make_unique<DesignSectionPanel>(this, m_pTechTree, slot);
        m_pSectionPanels[slot]->SetParent(this);
    }

    // The group links the option lists inside the three section panels, so it can only be made
    // after the loop above.
    m_pOptionLists = std::make_unique<OptionListGroup>(&m_pSectionPanels[0]->GetOptionList(),
                                                       &m_pSectionPanels[1]->GetOptionList(),
                                                       &m_pSectionPanels[2]->GetOptionList());

    m_NameBox.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    m_NameBox.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_NameBox, DefaultUIFontDesc(kNameFontHeight));
    m_NameBox.SetParent(this);

    SectionColumnsDesc columns;
    std::copy(GetDesignBorderColour(), GetDesignBorderColour() + 4, columns.m_BorderColor);
    std::copy(g_DesignFillColor, g_DesignFillColor + 4, columns.m_FillColor);
    m_pSectionView = std::make_unique<DesignSectionView>(columns, m_pTechTree);
    m_pSectionView->SetParent(this);

    float highlight[4];
    std::copy(GetDesignBorderColour(), GetDesignBorderColour() + 4, highlight);
    // The highlight is the border colour at 30% of its alpha, so 1.0 becomes 0.3; it is worked out
    // on a copy because the border colour itself is shared by the other panels.
    highlight[3] *= 0.3f;
    m_pStatsPanel = std::make_unique<ShipStatsPanel>(GetDesignBorderColour(), g_DesignFillColor, highlight);
    m_pStatsPanel->SetParent(this);
    m_pErrorPanel = std::make_unique<DesignErrorPanel>(GetDesignBorderColour(), g_DesignFillColor);
    m_pErrorPanel->SetParent(this);

    // Without a section dictionary there is no master tree, and a name the tree does not know is
    // skipped, so m_LinkedOptions holds no null entries.
    const MasterTechTree* master = m_pSections ? m_pSections->GetTechTree() : nullptr;
    for (const char* name : kLinkedOptionNames)
        if (Tech* tech = master ? master->FindTech(name) : nullptr)
            m_LinkedOptions.push_back(tech);

    m_pWeaponBanks = std::make_unique<WeaponBanksDialog>(m_pSections, m_pWeapons, m_pDefaults, m_pTechTree);
    m_pWeaponBanks->SetParent(this);
    m_pWeaponSelector = std::make_unique<WeaponSelectorPopup>(m_pDefaults, m_pWeapons);

    // The section panels lie over the section view's columns.
    for (auto& panel : m_pSectionPanels)
        panel->BringToFront();
    // These come last because they work on the panels made above; Refresh alone reads the weapon
    // banks and fills the stats and error panels.
    SetSpeciesAndClass(m_Species, 0);
    Refresh();
}

DesignScreen::~DesignScreen()
{
    // The hover text is a member the bar holds: it goes before the bar.
    m_pScreenBar->SetMiddlePanel(nullptr, nullptr, false);
    HideWeaponPopup();
    m_OpenDialogs.clear();
    // The loop walks a copy of the child list, since detaching a child changes the list it would
    // be walking. Detaching comes before the members are destroyed, so no child is freed while
    // still linked to the screen.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// --- Layout and drawing ---

void DesignScreen::OnResize(const Rect& rect)
{
    // The steps build on each other and cannot be reordered freely. The title and bar rects come
    // first, the weapon banks stand on the bar, the design list fills the room between title and
    // banks, and the section view takes what is left between the stats panel and the bar. Heights
    // and widths that could turn negative on a small screen are held at 0.
    const int32_t sep = GetPanelSeparation();
    const int32_t psep = g_DesignPanelsep;
    const int32_t side = g_DesignSidebarWidth;
    // 1.
    TitleBarMetrics metrics;
    metrics.m_pBackground = &m_pTitleBar->GetBackground();
    metrics.m_LineHeight = m_pTitleBar->GetCaption().GetLineHeight();
    Rect title;
    Rect barRect;
    ComputeTitleAndBodyRects(&title, &barRect, &metrics, m_pScreenBar->GetBarHeight(), rect);
    m_pTitleBar->SetRect(title);
    m_pScreenBar->SetRect(barRect);
    // 2.
    if (side < kSidebarMinimum)
        LogWarningLevel(2, "Design Screen: Weapon panel is wider than the side bar.\n");
    // 3.
    m_pWeaponBanks->SetRect(Rect{title.x, barRect.y - psep - WeaponBanksDialog::kHeight,
                                 WeaponBanksDialog::kWidth, WeaponBanksDialog::kHeight});
    // 4.
    const int32_t listWidth = g_DesignDesignlistWidth;
    // The list is centred in the side bar: with a side bar of 260 and a list of 240 it starts 10
    // in from the title's left edge. Its bottom comes from the weapon banks' rect, which step 3
    // has just set.
    const int32_t listTop = title.y + title.height + sep;
    m_pDesignList->SetRect(Rect{title.x + (side - listWidth) / 2, listTop, listWidth,
                                std::max(0, m_pWeaponBanks->GetRect().y - sep - listTop)});
    // 5.
    const int32_t columnX = title.x + side + psep;
    const int32_t columnRight = rect.x + rect.width - psep;
    const int32_t columnWidth = std::max(0, columnRight - columnX);
    // The stats and error panels share this one rect, because Refresh shows one and hides the
    // other. The height is the stats panel's, whichever of them is visible.
    const Rect column{columnX, listTop, columnWidth, m_pStatsPanel->GetPreferredHeight(columnWidth)};
    m_pStatsPanel->SetRect(column);
    m_pErrorPanel->SetRect(column);
    // 6.
    const int32_t nameLine = m_NameBox.GetLineHeight();
    // The name box runs from the title's right end to the column's right edge and is centred on
    // the title's height: a line of 30 in a title of 40 starts 5 below its top.
    const int32_t nameX = title.x + title.width;
    m_NameBox.SetRect(
        Rect{nameX, title.y + (title.height - nameLine) / 2, std::max(0, columnRight - nameX), nameLine});
    // 7.
    m_pSectionView->SetRect(Rect{column.x, column.y + column.height + psep, column.width,
                                 std::max(0, barRect.y - psep - (column.y + column.height + psep))});
    // 8. Each under its column's caption, which it would cover otherwise.
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        // The description rects belong to the section view, so they are right only after step 7
        // has given that view its new rect.
        const Rect& d = m_pSectionView->GetDescription(slot).GetRect();
        const int32_t caption = m_pSectionView->GetDescription(slot).GetCellWidth();
        m_pSectionPanels[slot]->SetRect(Rect{d.x, d.y + caption, d.width, std::max(0, d.height - caption)});
    }
    // 9.
    for (const auto& dialog : m_OpenDialogs) {
        // An open dialog keeps its size and is only centred again.
        const Rect& d = dialog->GetRect();
        dialog->SetRect(Rect{rect.x + (rect.width - d.width) / 2, rect.y + (rect.height - d.height) / 2,
                             d.width, d.height});
    }
    // 10.
    // The one width whichever caption it shows, as on the system button bar.
    PlaceDesignBuildButton(&m_BuildButton, rect);
}

void DesignScreen::Draw()
{
    // The hover text is brought up to date here, so it follows the drawing and not the Update
    // step.
    UpdateHoverText();
    if (GUIResources* gui = GUIResources::Get())
        gui->DrawWhiteBlock(GetRect(), kBlack);
}

void DesignScreen::Update()
{
    // A click on a child takes the keyboard; the screen takes it back (a
    // text field keeps it) so that Escape and Delete work after any click.
    if (PanelManager* panels = GetPanels(); panels && GetParent()) {
        // Walks up from the focused panel to see whether it lies within this screen. A focus
        // elsewhere is left alone, and so is a panel inside that wants text input.
        Panel* focus = panels->GetFocus();
        bool inside = false;
        for (Panel* panel = focus; panel && !inside; panel = panel->GetParent())
            inside = panel == this;
        if (inside && focus != this && !focus->WantsTextInput())
            panels->SetFocus(this);
    }
    UpdateMainButton();
    m_pSectionView->GetPreview().Update();
}

// --- The design list and the main button ---

const WeaponGroupSet* DesignScreen::FindGroupRecord(const ShipDesign* design) const
{
    // Records are matched by the design's address, not by name or id. The pointer returned leads
    // into m_GroupRecords, so it must not be kept across adding or erasing a record; null means
    // the design has no record.
    for (const auto& [listed, groups] : m_GroupRecords)
        if (listed == design)
            return &groups;
    return nullptr;
}

// The same search for callers that change the groups in place.
WeaponGroupSet* DesignScreen::FindGroupRecordFor(const ShipDesign* design)
{
    for (auto& [listed, groups] : m_GroupRecords)
        if (listed == design)
            return &groups;
    return nullptr;
}

// Rebuilds m_CurrentDesign from what the screen shows and then displays either its stats or its
// errors. It changes no selection, so the handlers call it after they have settled the selection
// and the composition.
void DesignScreen::Refresh()
{
    BuildDesign(&m_CurrentDesign);
    // Without a player the design is not validated and counts as correct, so the stats are shown;
    // UpdateMainButton makes the same exception.
    const int32_t validation = m_pPlayer ? m_CurrentDesign.Validate() : VR_OK;
    if (validation == VR_OK) {
        ShowStats(m_CurrentDesign);
        m_pStatsPanel->SetHidden(false);
        m_pErrorPanel->SetHidden(true);
    } else {
        m_pStatsPanel->Clear(true);
        m_pStatsPanel->SetHidden(true);
        m_pErrorPanel->SetHidden(false);
        m_pErrorPanel->SetDesign(&m_CurrentDesign);
    }
    // Marks are cleared every time and set again only when the selected icon has both a bank and a
    // weapon, so no mark is left over from an earlier selection.
    m_pStatsPanel->ClearMarks();
    const WeaponPanel::BankIcon* icon = m_pWeaponBanks->GetSelectedIcon();
    if (icon && icon->m_pWeapon && icon->m_pBank)
        m_pStatsPanel->MarkWeapon(TurretRowOfBank(icon->m_pBank->m_TurretClass, icon->m_pBank->m_TurretSize),
                                  icon->m_pWeapon->m_Number);
}

// Runs on every Update as well as after selection changes, so the caption is set only when the
// role changes and the enabled state only when it differs. A selected design makes the button
// remove it, and that is enabled at once; with none selected it adds, and depends on the
// composition being valid.
void DesignScreen::UpdateMainButton()
{
    LCRButton* main = m_pScreenBar->GetMainButton();
    if (!main)
        return;
    if (m_pDesignList->GetSelectedDesign()) {
        if (!m_pRemoveButton) {
            main->SetCaption(s_RemoveDesign);
            m_pRemoveButton = main;
            m_pAddButton = nullptr;
        }
        if (!main->IsEnabled())
            main->SetEnabled(true);
        return;
    }
    if (!m_pAddButton) {
        main->SetCaption(s_AddDesign);
        m_pAddButton = main;
        m_pRemoveButton = nullptr;
    }
    const bool valid = m_CurrentDesign.Validate() == VR_OK || !m_pPlayer;
    if (main->IsEnabled() != valid)
        main->SetEnabled(valid);
}

void DesignScreen::DesignChanged()
{
    // An edited composition no longer matches the selected design, so the selection goes first.
    // That turns the main button back to adding, where a click would otherwise remove the design
    // the player had started from.
    m_pDesignList->SelectDesign(nullptr);
    UpdateMainButton();
    Refresh();
    Refresh();
    ShowDesignName(true);
    m_pSectionView->SetDesign(&m_CurrentDesign);
}

// The asterisk marks a composition that differs from a listed design. It goes into the name box
// only: for "Lance" the box shows "Lance*" while m_DesignName stays "Lance".
void DesignScreen::ShowDesignName(bool modified)
{
    m_NameBox.SetText(modified ? m_DesignName + "*" : m_DesignName);
}

void DesignScreen::RefreshDesignList()
{
    // The selection and open page are read before Clear and put back once the rows exist again.
    // The selected pointer is used after the rebuild, so code that is about to drop a design has
    // to deselect it before calling this, as RemoveSelectedDesign and CommitDesigns do.
    const ShipDesign* selected = m_pDesignList->GetSelectedDesign();
    const int32_t page = m_pDesignList->GetOpenGroup();
    m_pDesignList->Clear();
    for (ShipDesign* design : m_ListedDesigns)
        m_pDesignList->AddDesign(design);
    m_pDesignList->SetOpenGroup(page);
    if (selected)
        m_pDesignList->SelectDesign(selected);
    m_pDesignList->Layout();
}

// Null clears the selection and leaves the composition as it is. A design is loaded into the
// composer and then selected in the list; one without a row, such as the scratch design, can still
// be loaded, and its name gets the asterisk.
void DesignScreen::SelectDesign(const ShipDesign* design)
{
    if (!design) {
        m_pDesignList->SelectDesign(nullptr);
    } else {
        LoadDesign(design);
        const bool listed = m_pDesignList->SelectDesign(design);
        m_DesignName = design->m_Blueprint.m_Name;
        ShowDesignName(!listed);
    }
    UpdateMainButton();
    Refresh();
}

void DesignScreen::OnAddClicked()
{
    auto design = std::make_unique<ShipDesign>();
    BuildDesign(design.get());
    WeaponGroupSet groups;
    m_pWeaponBanks->GetGroups(groups);
    // Outside a game, or with an invalid design, no dialog opens and the click only refreshes the
    // screen. Nothing is added to the list here in any case; that is AddDesign's work.
    if (m_bHasGame && design->Validate() == VR_OK) {
        auto dialog = std::make_unique<CreateDesignDialog>(this, design->m_Blueprint, groups);
        const int32_t height = dialog->ComputeHeight();
        const Rect& r = GetRect();
        dialog->SetResultCallback(&DesignScreen::OnDialogClosed, this);
        // The plain pointer is taken before the move, which leaves the local owner empty, and is
        // needed for the Show call below.
        CreateDesignDialog* shown = dialog.get();
        m_OpenDialogs.push_back(std::move(dialog));
        shown->Show(
            Rect{r.x + (r.width - kDialogWidth) / 2, r.y + (r.height - height) / 2, kDialogWidth, height},
            true, nullptr);
    }
    Refresh();
}

// A plain callback for the dialog: the screen travels as the user data given in OnAddClicked.
void DesignScreen::OnDialogClosed(Dialog* dialog, int32_t /*result*/, void* userData)
{
    if (auto* screen = static_cast<DesignScreen*>(userData))
        screen->CloseDialog(dialog);
}

void DesignScreen::CloseDialog(Dialog* dialog)
{
    for (auto it = m_OpenDialogs.begin(); it != m_OpenDialogs.end(); ++it)
        if (it->get() == dialog) {
            // The screen owns its dialogs through this list, so erasing the entry ends that
            // ownership. The iterator is no longer valid afterwards, which is why the function
            // returns from inside the loop.
            m_OpenDialogs.erase(it);
            if (PanelManager* panels = GetPanels(); panels && GetParent())
                panels->SetFocus(this);
            return;
        }
}

void DesignScreen::AddDesign(const ShipBlueprint& blueprint, const WeaponGroupSet& groups)
{
    // 1.
    auto design = std::make_unique<ShipDesign>();
    design->m_Blueprint = blueprint;
    // The name is checked against the player's designs as well as the listed ones. A design
    // removed during this visit is still among the player's until CommitDesigns orders its
    // removal, so its name still counts as taken.
    design->m_Blueprint.m_Name =
        UniqueDesignName(*design, {&m_ListedDesigns, m_pPlayer ? &m_pPlayer->m_Designs : nullptr});
    // 2.
    design->m_pOwner = m_pPlayer;
    // Prepare runs only once the blueprint, the final name and the owner are in place.
    design->Prepare();
    // 3.
    ShipDesign* added = design.get();
    // m_NewDesigns owns the design, while the list and the group record hold its address. Moving
    // the unique_ptr does not move the design itself, so all three keep referring to the same
    // object.
    m_ListedDesigns.push_back(added);
    m_NewDesigns.push_back(std::move(design));
    m_GroupRecords.emplace_back(added, groups);
    // 4.
    RefreshDesignList();
    if (m_pClient)
        StrategyClient::PlaySpeech(m_pClient, kDesignSavedSpeech);
    // Selecting comes last because it needs the row that RefreshDesignList has just made.
    SelectDesign(added);
}

void DesignScreen::RemoveSelectedDesign()
{
    const ShipDesign* selected = m_pDesignList->GetSelectedDesign();
    if (!selected)
        return;
    // The neighbour: the next row of the page, else the previous one.
    const DesignGroupList& page = m_pDesignList->GetGroup(m_pDesignList->GetOpenGroup());
    // The neighbour is found before anything is erased, while the rows still match the page. With
    // rows 0 to 3, removing row 1 picks the old row 2, removing row 3 picks row 2, and removing a
    // page's only row leaves no neighbour.
    const int32_t row = page.GetLastSelectedIndex();
    const ShipDesign* neighbour = nullptr;
    if (DesignRow* next = page.GetRow(row + 1))
        neighbour = next->GetDesign();
    else if (DesignRow* previous = row > 0 ? page.GetRow(row - 1) : nullptr)
        neighbour = previous->GetDesign();

    m_GroupRecords.erase(std::remove_if(m_GroupRecords.begin(), m_GroupRecords.end(),
                                        [&](const auto& record) { return record.first == selected; }),
                         m_GroupRecords.end());
    m_ListedDesigns.erase(std::remove(m_ListedDesigns.begin(), m_ListedDesigns.end(), selected),
                          m_ListedDesigns.end());
    // The selection is dropped before the design may be freed, so that RefreshDesignList does not
    // try to select it again.
    m_pDesignList->SelectDesign(nullptr);
    // A design with a network id belongs to the game, so it is only noted here and ordered away in
    // CommitDesigns. One without an id was made during this visit and is owned by m_NewDesigns;
    // erasing it there frees it, and selected must not be followed after that.
    if (selected->GetID() != INVALID_NETWORK_ID) {
        m_RemovedDesigns.push_back(const_cast<ShipDesign*>(selected));
    } else {
        m_NewDesigns.erase(std::remove_if(m_NewDesigns.begin(), m_NewDesigns.end(),
                                          [&](const auto& owned) { return owned.get() == selected; }),
                           m_NewDesigns.end());
    }
    RefreshDesignList();
    if (neighbour) {
        SelectDesign(neighbour);
    } else {
        m_pDesignList->SelectDesign(nullptr);
        UpdateMainButton();
        Refresh();
    }
    Refresh();
}

// --- Entering, leaving and the orders ---

void DesignScreen::OnEnter()
{
    // 1.
    m_BuildButton.SetHidden(!m_bHasGame);
    // The button is enabled only when there is a registry, it knows the build command and bit 0 of
    // the command's state is set.
    CommandRegistry* commands = IApplication::Get() ? IApplication::Get()->GetCommandRegistry() : nullptr;
    const bool buildable =
        commands && commands->Find(kBuildCommand) && (commands->QueryState(kBuildCommand) & 1u);
    m_BuildButton.SetEnabled(buildable);
    // The screen's keys (Escape, Delete) come to it while it is shown.
    if (PanelManager* panels = GetPanels())
        panels->SetFocus(this);
    // 2.
    if (!m_bHasGame)
        return;
    // 3.
    m_NewDesigns.clear();
    // Every visit starts from the player's designs as they are now, because the lists hold plain
    // pointers and the player's designs may have changed in between.
    m_RemovedDesigns.clear();
    m_ListedDesigns.clear();
    m_GroupRecords.clear();
    if (m_pPlayer)
        for (ShipDesign* design : m_pPlayer->m_Designs) {
            if (!design)
                continue;
            m_ListedDesigns.push_back(design);
            // Only designs with valid weapon groups get a record; for the others FindGroupRecord
            // returns null.
            if (design->m_bWeaponGroupsValid)
                m_GroupRecords.emplace_back(design, design->m_WeaponGroups);
        }
    // 4.
    SetSpeciesAndClass(m_Species, m_ShipClass);
    RefreshDesignList();
    Refresh();
    // 5.
    RestoreComposition();
}

void DesignScreen::RestoreComposition()
{
    if (!m_bRestore)
        return;
    // The flag is set by SaveComposition and used up here, so one save is restored at most once.
    // This has to run after OnEnter has filled m_ListedDesigns, which the check below searches.
    m_bRestore = false;
    NetworkIDMap* ids = m_pClient ? m_pClient->GetNetworkIDMap() : nullptr;
    // An id of 0 stands for no design. The id is looked up afresh, and the result must also be in
    // the list, because a pointer kept from the last visit could have gone stale.
    auto* remembered =
        ids && m_RememberedDesignId ? dynamic_cast<ShipDesign*>(ids->Find(m_RememberedDesignId)) : nullptr;
    if (remembered &&
        std::find(m_ListedDesigns.begin(), m_ListedDesigns.end(), remembered) != m_ListedDesigns.end()) {
        SelectDesign(remembered);
        return;
    }
    // The scratch design counts as a composition only if its first section is in use, so a blank
    // one does not replace what OnEnter has set up.
    if (m_ScratchDesign.m_Blueprint.m_Sections[0].IsUsed()) {
        SelectDesign(&m_ScratchDesign);
        // The scratch groups are kept beside the design and have no entry in m_GroupRecords, so
        // they are handed to the weapon banks directly, after the design has been loaded.
        m_pWeaponBanks->SetGroups(&m_ScratchGroups);
    }
}

void DesignScreen::OnLeave()
{
    HideWeaponPopup();
    // 1.
    for (CreateDesignDialog* dialog : [this] {
             // The dialogs are collected first because Close can lead through OnDialogClosed to
             // CloseDialog, which erases from m_OpenDialogs; a loop over that list itself would be
             // cut from under its own iterator.
             std::vector<CreateDesignDialog*> open;
             for (const auto& owned : m_OpenDialogs)
                 open.push_back(owned.get());
             return open;
         }())
        dialog->Close(0);
    m_OpenDialogs.clear();
    // 2.
    if (!m_bHasGame)
        return;
    CommitDesigns();
    SaveComposition();
}

void DesignScreen::SaveComposition()
{
    m_bRestore = true;
    // The composition is rebuilt from the screen's controls into the screen's own copy, so it does
    // not depend on the new designs that CommitDesigns has freed by then.
    BuildDesign(&m_ScratchDesign);
    m_ScratchDesign.Prepare();
    m_pWeaponBanks->GetGroups(m_ScratchGroups);
    const ShipDesign* selected = m_pDesignList->GetSelectedDesign();
    m_RememberedDesignId = selected ? selected->GetID() : 0;
}

// Turns the visit's changes into orders: new designs first, then weapon groups, then removals. At
// the end the pointers to the new designs are cleared out, since those objects were only local and
// the game has its own.
void DesignScreen::CommitDesigns()
{
    if (!m_pClient)
        return;
    // 1.
    std::vector<std::pair<const ShipDesign*, uint32_t>> added;
    for (const auto& design : m_NewDesigns) {
        // Stays 0 when the submit fails. The failure is logged, the design still gets an entry so
        // that its groups are not taken for those of an existing design, and it is freed with the
        // others.
        uint32_t id = 0;
        if (!m_pClient->SubmitDesign(design->m_Blueprint, &id))
            LogWarning("Design Screen: the design \"%s\" was not ordered.\n",
                       design->m_Blueprint.m_Name.c_str());
        added.emplace_back(design.get(), id);
    }
    // 2.
    NetworkIDMap* ids = m_pClient->GetNetworkIDMap();
    for (const auto& [design, groups] : m_GroupRecords) {
        auto found = std::find_if(added.begin(), added.end(),
                                  [&](const auto& entry) { return entry.first == design; });
        if (found != added.end()) {
            // The record is keyed by the local design, but the order has to name the one the game
            // made, so that is found through the id the submit returned. Without an id, a map or a
            // match the groups are not ordered.
            auto* made = found->second && ids ? dynamic_cast<ShipDesign*>(ids->Find(found->second)) : nullptr;
            if (made)
                m_pClient->OrderWeaponGroups(made, groups);
            continue;
        }
        const bool owned = m_pPlayer && std::find(m_pPlayer->m_Designs.begin(), m_pPlayer->m_Designs.end(),
                                                  design) != m_pPlayer->m_Designs.end();
        // An order is given only when the design had no valid groups or they differ from the
        // record, so designs left unchanged cause no orders.
        if (owned && (!design->m_bWeaponGroupsValid || !design->m_WeaponGroups.Equals(groups)))
            m_pClient->OrderWeaponGroups(design, groups);
    }
    // 3.
    for (ShipDesign* design : m_RemovedDesigns)
        m_pClient->OrderRemoveDesign(static_cast<int32_t>(design->GetID()));
    // 4.
    for (const auto& design : m_NewDesigns) {
        // The records and list entries go while the designs still exist. The list is then
        // deselected and rebuilt, and only after that does clearing m_NewDesigns free them, so no
        // row points to a freed design.
        const ShipDesign* gone = design.get();
        m_GroupRecords.erase(std::remove_if(m_GroupRecords.begin(), m_GroupRecords.end(),
                                            [&](const auto& record) { return record.first == gone; }),
                             m_GroupRecords.end());
        m_ListedDesigns.erase(std::remove(m_ListedDesigns.begin(), m_ListedDesigns.end(), gone),
                              m_ListedDesigns.end());
    }
    m_pDesignList->SelectDesign(nullptr);
    RefreshDesignList();
    m_NewDesigns.clear();
    m_RemovedDesigns.clear();
}

// --- Input ---

void DesignScreen::RequestLeave()
{
    // This only asks to leave: the parents get code 0, and the orders are given in OnLeave.
    HideWeaponPopup();
    const int32_t code = 0;
    NotifyParents(&code);
}

// Escape and Delete act on the press, but their other key actions are reported as handled too, so
// a release does not travel further. Other keys return false.
bool DesignScreen::OnKey(const KeyEventData& data)
{
    if (data.key == KEY_ESCAPE) {
        if (data.action == KEY_ACTION_PRESSED)
            RequestLeave();
        return true;
    }
    if (data.key == KEY_DELETE) {
        if (data.action == KEY_ACTION_PRESSED)
            RemoveSelectedDesign();
        return true;
    }
    return false;
}

// Sorts by sender first, because the payload's type depends on it: a plain code from the buttons,
// the list and the selector, a struct from the bar, the weapon banks and the stats panel.
bool DesignScreen::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = CodeOf(data);
    LCRButton* main = m_pScreenBar->GetMainButton();
    if (sender == main && code == CONTROL_NOTIFY_CLICKED) {
        if (m_pRemoveButton)
            RemoveSelectedDesign();
        else
            OnAddClicked();
        // The stand-alone battle takes the composition at this click.
        return false;
    }
    if (sender == m_pScreenBar->GetExitButton() && code == CONTROL_NOTIFY_CLICKED) {
        RequestLeave();
        return true;
    }
    if (sender == m_pScreenBar.get() && data) {
        const auto* note = static_cast<const ScreenBarNotification*>(data);
        if (note->m_Index == SCREENBAR_INFO)
            m_pSectionView->ShowSectionDetails(note->m_pButton && note->m_pButton->IsChecked());
        return true;
    }
    if (sender == &m_BuildButton && code == CONTROL_NOTIFY_CLICKED) {
        if (CommandRegistry* commands =
                IApplication::Get() ? IApplication::Get()->GetCommandRegistry() : nullptr)
            commands->Execute(kBuildCommand, true);
        return true;
    }
    if (sender == m_pDesignList.get()) {
        // Code 0 means another page was opened. The page's index is used as the ship class, so the
        // composer switches to that class with no design selected. Code 1 means the selection
        // changed, possibly to nothing.
        if (code == 0) {
            SetSpeciesAndClass(m_Species, m_pDesignList->GetOpenGroup());
            m_pDesignList->SelectDesign(nullptr);
            UpdateMainButton();
            Refresh();
            Refresh();
        } else if (code == 1) {
            if (const ShipDesign* picked = m_pDesignList->GetSelectedDesign())
                SelectDesign(picked);
            else
                UpdateMainButton();
        }
        return true;
    }
    if (sender == m_pWeaponBanks.get() && data) {
        OnBankNotify(*static_cast<const WeaponBanksNotification*>(data));
        return true;
    }
    if (sender == m_pWeaponSelector.get()) {
        OnSelectorCode(code);
        return true;
    }
    if (sender == m_pStatsPanel.get() && data) {
        const auto* note = static_cast<const ShipStatsNotification*>(data);
        if (note->m_Kind == 0 && m_pWeapons) {
            // Every bank of the design with that weapon in that row.
            m_pWeaponBanks->GetWeaponPanel().ClearHighlights();
            uint32_t masks[3] = {0, 0, 0};
            const Weapon* weapon = m_pWeapons->FindWeaponById(note->m_Key);
            const DesignBankMasks found = DesignBankMask(&m_CurrentDesign, weapon, note->m_Row);
            std::copy(found.m_Masks, found.m_Masks + 3, masks);
            m_pWeaponBanks->SetMasks(masks);
            // The indices -1, -1 name no icon, so the banks just marked are not mixed with an
            // earlier selection.
            m_pWeaponBanks->SelectIcon(-1, -1);
        }
        return true;
    }
    return false;
}
