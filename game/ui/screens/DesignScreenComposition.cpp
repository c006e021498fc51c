// The design screen's composition: species and class, the section of each
// slot with the autonomous-mission rule, options (with the options that go
// on all three sections or none), the weapon of each bank, the design record
// built from the controls and loaded into them, and the hover help.
#include "engine/core/StringUtil.h"
#include "engine/core/app/Application.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/DesignBankMask.h"
#include "game/ui/controls/DesignSectionView.h"
#include "game/ui/controls/GroupedDesignList.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/controls/ShipSizeSelector.h"
#include "game/ui/controls/ShipStatsPanel.h"
#include "game/ui/panels/DesignSectionPanel.h"
#include "game/ui/panels/WeaponBanksDialog.h"
#include "game/ui/panels/WeaponSelectorPopup.h"
#include "game/ui/screens/DesignScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cstdio>

namespace {

// Colours of the hover help in UpdateHoverText: red when a linked option is on some of the used
// sections but not on all, white for the ordinary text with the cost.
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Null without an application, so each caller checks the result: the popup then works as a plain
// child of the screen, and there is no hover help.
PanelManager* GetPanels()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetPanelManager() : nullptr;
}

// Whether the three slots' sections (null: none) hold the option.
void OptionPresence(const ShipDesign& design, const Tech* option, bool& outAny, bool& outAll)
{
    outAny = false;
    // Starts true and is and-ed over the used sections, so one section without the option clears
    // it. With three used sections and the option on one, outAny is true and outAll false.
    outAll = true;
    bool used = false;
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot) {
        const SectionBlueprint& section = design.m_Blueprint.m_Sections[slot];
        // An unused slot does not count against outAll; a mission section standing alone can
        // satisfy it by itself.
        if (!section.IsUsed())
            continue;
        used = true;
        const bool has = std::find(section.m_Options.begin(), section.m_Options.end(), option->m_Name) !=
                         section.m_Options.end();
        outAny = outAny || has;
        outAll = outAll && has;
    }
    // With no used section the loop would leave outAll at true; this turns it into false.
    outAll = outAll && used;
}

} // namespace

// Null both for an empty slot (-1) and for an index beyond the current list, so callers need a
// single null check before they use the section.
const SectionDictionary::Section* DesignScreen::SelectedSection(int32_t slot) const
{
    const int32_t choice = m_Selected[slot];
    if (choice < 0 || choice >= static_cast<int32_t>(m_Choices[slot].size()))
        return nullptr;
    return m_Choices[slot][choice].m_pSection;
}

// Rebuilds everything that depends on species and class and keeps a slot's section where the new
// lists still offer it. The steps depend on each other: old selections go while the old lists
// still exist, and new ones are made only once the lists and weapon rows are there.
void DesignScreen::SetSpeciesAndClass(int32_t species, int32_t shipClass)
{
    // The section view's current sections decide each slot's choice (5).
    const SectionDictionary::Section* shown[kSlotCount];
    // Taken before anything is cleared, because steps 1 and 2 empty the selections and lists these
    // come from. Section pointers are kept rather than indices, since the same section can have
    // another index in the new list.
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        shown[slot] = SelectedSection(slot);
    // 1.
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        SelectSection(slot, -1);
    m_Species = species;
    m_ShipClass = shipClass;
    m_pDesignList->SetOpenGroup(shipClass);
    // 2.
    BuildSectionLists();
    // 3.
    m_bAutonomous = false;
    m_SavedSelection[0] = m_SavedSelection[1] = -1;
    // 4.
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        std::vector<const SectionDictionary::Section*> sections;
        for (const Choice& choice : m_Choices[slot])
            sections.push_back(choice.m_pSection);
        m_pSectionPanels[slot]->SetSections(sections);
    }
    // 5.
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        int32_t choice = m_Choices[slot].empty() ? -1 : 0;
        for (size_t i = 0; i < m_Choices[slot].size(); ++i)
            if (shown[slot] && m_Choices[slot][i].m_pSection == shown[slot])
                choice = static_cast<int32_t>(i);
        if (choice != m_Selected[slot])
            SelectSection(slot, choice);
    }
    // 6.
    if (m_bAutonomous)
        for (int32_t saved = 0; saved < 2; ++saved) {
            if (m_SavedSelection[saved] != -1)
                continue;
            const std::vector<Choice>& choices = m_Choices[saved + 1];
            for (size_t i = 0; i < choices.size(); ++i)
                if (!choices[i].m_pSection->IsAutonomous()) {
                    m_SavedSelection[saved] = static_cast<int32_t>(i);
                    break;
                }
        }
    // 7.
    if (m_pTechTree) {
        m_pSizeSelector->UpdateForPlayer(m_pTechTree);
        m_pDesignList->Layout();
    }
    // 8.
    BuildDesign(&m_CurrentDesign);
    m_DesignName =
        m_pSections ? MakeDesignName(m_pSections, m_CurrentDesign.m_Blueprint, false) : std::string();
    ShowDesignName(true);
    // 9.
    UpdateShipIcon();
}

// Refills the three lists and the weapon panel together, since each Choice holds the row number
// the panel gave its section. Selections are not touched here; SetSpeciesAndClass clears them
// beforehand and chooses again afterwards.
void DesignScreen::BuildSectionLists()
{
    for (auto& choices : m_Choices)
        choices.clear();
    if (m_pSections) {
        std::vector<const SectionDictionary::Section*> designable;
        m_pSections->ListDesignableSections(m_Species, m_ShipClass, m_pTechTree, designable);
        // The section type is used as the slot index, so sections with a type outside 0 to 2 are
        // left out. The row stays -1 until the loop below adds the section to the weapon panel.
        for (const SectionDictionary::Section* section : designable)
            if (section->m_SectionType >= 0 && section->m_SectionType < kSlotCount)
                m_Choices[section->m_SectionType].push_back(Choice{-1, section});
    }
    m_pWeaponBanks->Clear();
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        for (Choice& choice : m_Choices[slot])
            choice.m_Entry =
                m_pWeaponBanks->GetWeaponPanel().AddWeaponIcon(slot, choice.m_pSection->m_FilePath);
    m_pWeaponBanks->SetRect(m_pWeaponBanks->GetRect());
}

// Puts a section into a slot, or empties it with a choice of -1, and keeps the section panel,
// weapon row, design record and view in step. The autonomous rule is applied first: such a mission
// stands alone, so slots 1 and 2 are emptied and locked while it is selected.
void DesignScreen::SelectSection(int32_t slot, int32_t choice)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    // An index past the end counts as no section. This also covers a saved index that no longer
    // fits its list.
    if (choice >= static_cast<int32_t>(m_Choices[slot].size()))
        choice = -1;
    // 1.
    if (slot == 0) {
        const bool autonomous = choice >= 0 && m_Choices[0][choice].m_pSection->IsAutonomous();
        // Only the change into the mode saves and clears. Going from one autonomous mission to
        // another takes neither branch, so the saved pair survives. With command 2 and engine 1
        // selected, the pair becomes {2, 1} and both slots go to -1; the next ordinary mission
        // brings 2 and 1 back.
        if (autonomous && !m_bAutonomous) {
            m_SavedSelection[0] = m_Selected[1];
            m_SavedSelection[1] = m_Selected[2];
            // The flag must be off during the two nested calls, or they would return at the lock
            // below and leave the slots filled. It is set once both are empty.
            m_bAutonomous = false;
            SelectSection(1, -1);
            SelectSection(2, -1);
            m_bAutonomous = true;
        } else if (!autonomous && m_bAutonomous) {
            // Switched off before the restore for the same reason: with the flag on, the calls for
            // slots 1 and 2 would do nothing.
            m_bAutonomous = false;
            const int32_t command = m_SavedSelection[0];
            const int32_t engine = m_SavedSelection[1];
            SelectSection(1, command);
            SelectSection(2, engine);
        }
    } else if (m_bAutonomous) {
        // Command and engine are locked in autonomous mode. The caller gets no result, so
        // OnSectionChosen compares m_Selected afterwards to see whether the choice was taken.
        return;
    }
    // 2.
    m_Selected[slot] = choice;
    DesignSectionPanel& panel = *m_pSectionPanels[slot];
    if (choice < 0) {
        panel.ShowSection(nullptr);
        panel.SetHidden(true);
        m_pWeaponBanks->ShowEntry(slot, -1);
    } else {
        m_pWeaponBanks->ShowEntry(slot, m_Choices[slot][choice].m_Entry);
        panel.ShowSection(m_Choices[slot][choice].m_pSection);
        panel.SetHidden(false);
        panel.SetRect(panel.GetRect());
    }
    // Comes after the panel and weapon row are switched, because BuildDesign reads the options and
    // weapons from those controls. Nested calls build intermediate records; the outermost call
    // builds the final one.
    BuildDesign(&m_CurrentDesign);
    m_pSectionView->SetDesign(&m_CurrentDesign);
    // 3.
    UpdateShipIcon();
}

// One defence platform section among the three slots is enough for the defence variant of the
// icon.
void DesignScreen::UpdateShipIcon()
{
    bool defence = false;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        if (const SectionDictionary::Section* section = SelectedSection(slot))
            defence = defence || section->IsDefencePlatform();
    m_pWeaponBanks->GetWeaponPanel().SetShipIcon(m_Species, m_ShipClass, defence);
}

// The player's choice of a section, as opposed to SelectSection, which code also uses: the new
// section gets default weapons, a sound is played, the generated name is renewed and linked
// options are brought into line. A section that is not in the slot's list changes no selection.
void DesignScreen::OnSectionChosen(int32_t slot, const SectionDictionary::Section* section)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    const std::vector<Choice>& choices = m_Choices[slot];
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].m_pSection != section)
            continue;
        SelectSection(slot, static_cast<int32_t>(i));
        // The best weapons for the new section's banks.
        WeaponPanel& weapons = m_pWeaponBanks->GetWeaponPanel();
        // False when autonomous mode refused the choice; the weapons are then left alone.
        if (m_Selected[slot] == static_cast<int32_t>(i))
            for (int32_t k = 0; k < weapons.GetIconCount(slot); ++k) {
                WeaponPanel::BankIcon* icon = weapons.GetIcon(slot, k);
                if (!icon || !icon->m_pBank)
                    continue;
                const Weapon* best =
                    ComputeBestWeapon(m_pWeapons, m_pDefaults, m_Species, m_pTechTree,
                                      icon->m_pBank->m_TurretClass, icon->m_pBank->m_TurretSize, true);
                // May be null if no weapon is found for the mount; the bank then stays empty, with
                // a cleared icon.
                icon->m_pWeapon = best;
                icon->m_Icon.Clear();
                if (best && !best->m_IconFile.empty())
                    icon->m_Icon.Load(best->m_IconFile, best->m_IconRect);
            }
        PlayUIEvent("UI_DESIGN_SECTION_CHANGED");
        break;
    }
    DesignChanged();
    // A new mission section always renews the name. A change of command or engine does so only
    // with a species, a class and a mission section present.
    if (slot == 0 || (m_Species >= 0 && m_ShipClass >= 0 && SelectedSection(0))) {
        m_DesignName =
            m_pSections ? MakeDesignName(m_pSections, m_CurrentDesign.m_Blueprint, false) : std::string();
        ShowDesignName(true);
    }
    // Runs last, since it needs the new section's option list in place: a linked option ticked on
    // the other slots is extended to the new section, or dropped everywhere if that section does
    // not offer it.
    ReapplyLinkedOptions(slot);
}

// Rebuilds the record from the controls before handing it over, so the view and the hover help see
// the options as they are ticked now.
void DesignScreen::GiveOptionsToView()
{
    BuildDesign(&m_CurrentDesign);
    m_pSectionView->SetDesign(&m_CurrentDesign);
}

void DesignScreen::OnOptionsChanged(int32_t slot)
{
    GiveOptionsToView();
    DesignChanged();
    // The slot the player touched decides for all three. Ticking a linked option in slot 1 ticks
    // it in slots 0 and 2 as well, and unticking it clears all three. If a used section does not
    // offer it, the box just ticked is cleared again.
    for (const Tech* option : m_LinkedOptions) {
        DesignOptionList& list = m_pSectionPanels[slot]->GetOptionList();
        ApplyLinkedOption(option, list.OffersOption(option) && list.IsOptionChecked(option));
    }
}

// Sets a linked option on all three slots or on none. It is ticked only if state asks for it and
// every slot with a section offers it; empty slots have no say, but at least one slot must be
// used.
void DesignScreen::ApplyLinkedOption(const Tech* option, bool state)
{
    // Present in a section: the section offers it (options are only offered
    // once researched, so the panels answer for the tree).
    bool inAll = true;
    bool anyUsed = false;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (!SelectedSection(slot))
            continue;
        anyUsed = true;
        inAll = inAll && m_pSectionPanels[slot]->GetOptionList().OffersOption(option);
    }
    inAll = inAll && anyUsed;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        m_pSectionPanels[slot]->GetOptionList().SetOptionChecked(option, inAll && state);
    GiveOptionsToView();
    DesignChanged();
}

// Takes the state from the slots that did not change, as the changed slot now shows another
// section's options. One ticked box among them is enough to ask for the option on all sections;
// with none ticked it is cleared everywhere, the changed slot included.
void DesignScreen::ReapplyLinkedOptions(int32_t changedSlot)
{
    for (const Tech* option : m_LinkedOptions) {
        bool state = false;
        for (int32_t slot = 0; slot < kSlotCount; ++slot) {
            if (slot == changedSlot)
                continue;
            const DesignOptionList& list = m_pSectionPanels[slot]->GetOptionList();
            state = state || (list.OffersOption(option) && list.IsOptionChecked(option));
        }
        ApplyLinkedOption(option, state);
    }
}

// --- Weapons ---

void DesignScreen::OnBankNotify(const WeaponBanksNotification& note)
{
    // Kind 0 makes a bank the selected one and opens the weapon popup on it. The selection must be
    // set, because ApplyWeapon later works on the selected icon and not on a row and index.
    if (note.m_Kind == 0) {
        WeaponPanel& panel = m_pWeaponBanks->GetWeaponPanel();
        const WeaponPanel::BankIcon* icon = panel.GetIcon(note.m_Row, note.m_Index);
        if (!icon)
            return;
        m_pWeaponBanks->SelectIcon(note.m_Row, note.m_Index);
        uint32_t masks[3] = {0, 0, 0};
        // One mask per row with one bit per icon: index 3 gives 1 << 3 = 8. An index of 32 or more
        // has no bit in a 32-bit mask, and shifting by it would be undefined, so the masks stay
        // zero.
        if (note.m_Index < 32)
            masks[note.m_Row] = 1u << note.m_Index;
        m_pWeaponBanks->SetMasks(masks);
        m_pStatsPanel->ClearMarks();
        if (icon->m_pWeapon && icon->m_pBank)
            m_pStatsPanel->MarkWeapon(
                TurretRowOfBank(icon->m_pBank->m_TurretClass, icon->m_pBank->m_TurretSize),
                icon->m_pWeapon->m_Number);
        ShowWeaponPopup(note.m_Row, note.m_Index);
        return;
    }
    // Kind 3 copies the groups shown in the dialog into the record kept for the design selected in
    // the list. Without such a record nothing is written.
    if (note.m_Kind == 3) {
        const ShipDesign* selected = m_pDesignList->GetSelectedDesign();
        if (WeaponGroupSet* record = FindGroupRecordFor(selected))
            m_pWeaponBanks->GetGroups(*record);
    }
}

bool DesignScreen::IsWeaponPopupShown() const
{
    // The popup object lives as long as the screen holds it; being shown means having a parent.
    // ShowWeaponPopup attaches it and HideWeaponPopup detaches it.
    return m_pWeaponSelector->GetParent() != nullptr;
}

void DesignScreen::ShowWeaponPopup(int32_t row, int32_t index)
{
    const WeaponPanel::BankIcon* icon = m_pWeaponBanks->GetWeaponPanel().GetIcon(row, index);
    if (!icon || !icon->m_pBank)
        return;
    WeaponSelectorPopup& selector = *m_pWeaponSelector;
    selector.SetIconSize(icon->m_ScreenRect.width);
    selector.SetWeapon(icon->m_pWeapon);
    selector.SetMount(icon->m_pBank->m_TurretClass, icon->m_pBank->m_TurretSize, icon->m_pBank->m_MountCount);
    // Without a game the selector gets a null player, as there is no local player whose weapons
    // could limit the list.
    selector.Fill(m_bHasGame ? m_pPlayer : nullptr, icon->m_pBank->m_TurretClass,
                  icon->m_pBank->m_TurretSize);
    const Rect& r = GetRect();
    // The lower edge is raised by the bar's height less 2, so the popup may overlap the bar by
    // that much. With a screen height of 768 and a bar of 50, the bounds are 720 high.
    const Rect bounds{r.x, r.y, r.width, r.height - (m_pScreenBar->GetBarHeight() - 2)};
    const Rect& c = icon->m_ScreenRect;
    // Placed from the centre of the bank's icon: an icon at x 100 with width 32 gives 116.
    selector.PlaceAt(Point{c.x + c.width / 2, c.y + c.height / 2}, bounds);
    if (!selector.GetParent())
        selector.SetParent(this);
    selector.BringToFront();
    if (PanelManager* panels = GetPanels())
        panels->SetPopup(&selector, this);
}

void DesignScreen::HideWeaponPopup()
{
    if (!m_pWeaponSelector)
        return;
    // The manager's popup is reset only if it is this selector, so that a popup of another panel
    // is not dropped. This happens before the selector loses its parent.
    if (PanelManager* panels = GetPanels(); panels && panels->GetPopup() == m_pWeaponSelector.get())
        panels->SetPopup(nullptr, nullptr);
    if (m_pWeaponSelector->GetParent())
        m_pWeaponSelector->SetParent(nullptr);
}

void DesignScreen::OnSelectorCode(int32_t code)
{
    // The weapon applied is the one the info box shows at that moment. It may be null, which
    // ApplyWeapon ignores. Applying does not hide the popup here; only the close code does.
    const Weapon* chosen = m_pWeaponSelector->GetInfoBox().GetWeapon();
    if (code == WeaponSelectorPopup::CODE_CLOSE)
        HideWeaponPopup();
    else if (code == WeaponSelectorPopup::CODE_APPLY)
        ApplyWeapon(chosen, false);
    else if (code == WeaponSelectorPopup::CODE_APPLY_LIKE)
        ApplyWeapon(chosen, true);
}

void DesignScreen::ApplyWeapon(const Weapon* weapon, bool like)
{
    WeaponPanel::BankIcon* selected = m_pWeaponBanks->GetSelectedIcon();
    if (!selected || !selected->m_pBank || !weapon)
        return;
    const int32_t turretClass = selected->m_pBank->m_TurretClass;
    const int32_t turretSize = selected->m_pBank->m_TurretSize;
    // Checked once for the selected bank. The "like" pass needs no further check, as it takes only
    // banks with exactly the same turret class and size.
    if (!WeaponFitsMount(weapon, turretClass, turretSize))
        return;
    auto apply = [weapon](WeaponPanel::BankIcon& icon) {
        icon.m_pWeapon = weapon;
        // Cleared before loading, so a weapon without an icon file does not keep the previous
        // weapon's picture.
        icon.m_Icon.Clear();
        if (!weapon->m_IconFile.empty())
            icon.m_Icon.Load(weapon->m_IconFile, weapon->m_IconRect);
    };
    apply(*selected);
    if (like) {
        WeaponPanel& panel = m_pWeaponBanks->GetWeaponPanel();
        for (int32_t row = 0; row < kSlotCount; ++row)
            for (int32_t i = 0; i < panel.GetIconCount(row); ++i) {
                WeaponPanel::BankIcon* icon = panel.GetIcon(row, i);
                if (icon && icon->m_pBank && icon->m_pBank->m_TurretClass == turretClass &&
                    icon->m_pBank->m_TurretSize == turretSize)
                    apply(*icon);
            }
    }
    DesignChanged();
}

// --- The design record ---

void DesignScreen::BuildDesign(ShipDesign* design) const
{
    if (!design)
        return;
    ShipBlueprint& blueprint = design->m_Blueprint;
    blueprint = ShipBlueprint();
    WeaponPanel& panel = m_pWeaponBanks->GetWeaponPanel();
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        SectionBlueprint& out = blueprint.m_Sections[slot];
        const SectionDictionary::Section* section = SelectedSection(slot);
        if (!section)
            continue;
        out.m_Key.m_Species = section->m_Species;
        out.m_Key.m_Number = section->m_Number;
        m_pSectionPanels[slot]->GetOptionList().GetCheckedOptions(out.m_Options);
        // Without a weapon row for the slot the bank list stays empty, which LoadDesign reads as
        // "use the default weapons".
        if (!panel.GetSelectedRow(slot))
            continue;
        for (int32_t i = 0; i < panel.GetIconCount(slot); ++i) {
            const WeaponPanel::BankIcon* icon = panel.GetIcon(slot, i);
            // Every icon adds a bank, even one without a weapon, which gets kNoWeaponId.
            // LoadDesign and ShowStats match banks by position, so leaving one out would shift all
            // later weapons to the wrong mounts.
            GunBank bank;
            if (icon && icon->m_pWeapon) {
                bank.m_WeaponName = icon->m_pWeapon->m_FilePath;
                bank.m_WeaponId = icon->m_pWeapon->m_Number;
            } else {
                bank.m_WeaponId = GunBank::kNoWeaponId;
            }
            out.m_GunBanks.push_back(bank);
        }
    }
    // The screen's name wins when there is one. A generated name needs the section dictionary and
    // the sections filled in above, so this follows the loop.
    blueprint.m_Name =
        !m_DesignName.empty() || !m_pSections ? m_DesignName : MakeDesignName(m_pSections, blueprint, false);
    design->m_pOwner = m_pPlayer;
    // Last, once the blueprint and the owner are both set.
    design->Prepare();
}

// The reverse of BuildDesign: class, sections, options, weapons and groups go back into the
// controls, in that order, since each step relies on the one before. The screen's own design name
// is not taken from the design here.
void DesignScreen::LoadDesign(const ShipDesign* design)
{
    if (!design)
        return;
    const ShipBlueprint& blueprint = design->m_Blueprint;
    // A negative class in the design means it has to be worked out from the blueprint's sections.
    int32_t designClass = design->GetShipClass();
    if (designClass < 0)
        designClass = blueprint.GetShipClass(m_pSections);
    // Must precede the search for sections, because it replaces the lists that are searched.
    if (designClass >= 0 && designClass != m_ShipClass)
        SetSpeciesAndClass(m_Species, designClass);
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const SectionKey& key = blueprint.m_Sections[slot].m_Key;
        // The slot is emptied if the design's section belongs to another species or is not in the
        // current list.
        int32_t choice = -1;
        if (key.m_Species == m_Species)
            for (size_t i = 0; i < m_Choices[slot].size(); ++i)
                if (m_Choices[slot][i].m_pSection->m_Number == key.m_Number)
                    choice = static_cast<int32_t>(i);
        SelectSection(slot, choice);
    }
    WeaponPanel& panel = m_pWeaponBanks->GetWeaponPanel();
    // A second loop, because selecting slot 0 can still clear or restore the other two. Options
    // and weapons are filled in only when all three sections are final.
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const SectionBlueprint& section = blueprint.m_Sections[slot];
        if (!SelectedSection(slot))
            continue;
        m_pSectionPanels[slot]->GetOptionList().SetCheckedFromNames(section.m_Options);
        for (int32_t i = 0; i < panel.GetIconCount(slot); ++i) {
            WeaponPanel::BankIcon* icon = panel.GetIcon(slot, i);
            if (!icon || !icon->m_pBank)
                continue;
            const Weapon* weapon = nullptr;
            // Saved banks are matched by position with no fallback: four icons and three saved
            // banks leave the fourth empty. Default weapons by turret class and size are used only
            // if the section has no saved banks at all.
            if (!section.m_GunBanks.empty()) {
                if (i < static_cast<int32_t>(section.m_GunBanks.size()) && m_pWeapons)
                    weapon = m_pWeapons->FindWeaponById(section.m_GunBanks[i].m_WeaponId);
            } else if (m_pWeapons) {
                const std::string path =
                    m_pDefaults ? m_pDefaults->FindDefaultWeapon(icon->m_pBank->m_TurretClass,
                                                                 icon->m_pBank->m_TurretSize)
                                : GetDefaultWeapon(icon->m_pBank->m_TurretClass, icon->m_pBank->m_TurretSize);
                weapon = path.empty() ? nullptr : m_pWeapons->FindWeapon(path);
            }
            icon->m_pWeapon = weapon;
            icon->m_Icon.Clear();
            if (weapon && !weapon->m_IconFile.empty())
                icon->m_Icon.Load(weapon->m_IconFile, weapon->m_IconRect);
        }
    }
    m_pWeaponBanks->SetGroups(design->m_bWeaponGroupsValid ? &design->m_WeaponGroups
                                                           : FindGroupRecord(design));
    // A group record kept by the screen takes precedence over the groups stored in the design, so
    // this second call replaces what the first one set.
    if (const WeaponGroupSet* record = FindGroupRecord(design))
        m_pWeaponBanks->SetGroups(record);
    // The records built during SelectSection did not have the loaded options and weapons yet, so
    // the record is built once more.
    GiveOptionsToView();
}

// --- Statistics and hover help ---

void DesignScreen::ShowStats(const ShipDesign& design)
{
    ShipStatsPanel& stats = *m_pStatsPanel;
    stats.Clear(false);
    const ShipBlueprintSummary& summary = design.m_Summary;
    char text[64];
    // The text is passed on as a std::string, which lets the one buffer be reused for the
    // following rows.
    auto set = [&](int32_t row, const std::string& value) { stats.GetValueRow(row).SetValue(value); };
    set(0, FormatGroupedNumber(design.GetSavingsCost()));
    set(1, FormatGroupedNumber(design.GetBuildCost()));
    set(2, FormatGroupedNumber(static_cast<int64_t>(design.GetMaxHealth().GetTotal())));
    set(3, FormatGroupedNumber(static_cast<int64_t>(summary.m_Mass)));
    std::snprintf(text, sizeof(text), "%.0f", summary.m_Range);
    set(4, text);
    std::snprintf(text, sizeof(text), "%.1f", summary.m_FtlSpeed);
    set(5, text);
    std::snprintf(text, sizeof(text), "%.0f", summary.m_MaxSpeed);
    set(6, text);
    std::snprintf(text, sizeof(text), "%.1f", summary.m_MaxTurnRate);
    set(7, text);
    // The banks by turret row, one icon per weapon kind with its count.
    std::vector<TurretWeaponItem> rows[ShipStatsPanel::kTurretRows];
    int32_t counts[ShipStatsPanel::kTurretRows] = {0, 0, 0, 0};
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot) {
        const SectionDictionary::Section* section = design.GetSection(slot);
        if (!section)
            continue;
        const std::vector<GunBank>& banks = design.m_Blueprint.m_Sections[slot].m_GunBanks;
        // Stops at the shorter of the two lists, so a bank is counted only if both the section and
        // the design have it.
        for (size_t i = 0; i < section->m_Banks.size() && i < banks.size(); ++i) {
            const SectionBank& bank = section->m_Banks[i];
            const int32_t row = TurretRowOfBank(bank.m_TurretClass, bank.m_TurretSize);
            // A mount count of 0 still counts as one turret, and a bank without a weapon counts
            // too. Two banks of three mounts with the same weapon in one row give a count of 6 but
            // a single icon.
            counts[row] += std::max(1, bank.m_MountCount);
            const int32_t id = banks[i].m_WeaponId;
            if (id < 0)
                continue;
            if (std::none_of(rows[row].begin(), rows[row].end(),
                             [id](const TurretWeaponItem& item) { return item.m_Key == id; }))
                rows[row].push_back(TurretWeaponItem{id, id});
        }
    }
    for (int32_t row = 0; row < ShipStatsPanel::kTurretRows; ++row) {
        stats.GetTurretRow(row).SetWeapons(m_pWeapons, rows[row]);
        stats.GetTurretRow(row).SetCount(counts[row]);
    }
}

void DesignScreen::UpdateHoverText()
{
    // Emptied first, so every early return below leaves no stale help on the screen.
    m_HoverText.SetText(std::string());
    PanelManager* panels = GetPanels();
    if (!panels)
        return;
    Point mouse;
    panels->GetMousePosition(mouse.x, mouse.y);
    // The box pressed or under the mouse, else any option listed there.
    const Tech* option = nullptr;
    int32_t slot = -1;
    for (int32_t s = 0; s < kSlotCount && !option; ++s)
        if (!m_pSectionPanels[s]->IsHidden())
            if ((option = m_pSectionPanels[s]->GetOptionList().OptionAt(mouse)))
                slot = s;
    // Asked only if no section panel had an option under the mouse; it fills in both the option
    // and its slot.
    if (!option && !m_pOptionLists->HitTest(mouse, option, slot))
        return;
    if (!option || slot < 0 || slot >= kSlotCount)
        return;
    {
        const bool linked =
            std::find(m_LinkedOptions.begin(), m_LinkedOptions.end(), option) != m_LinkedOptions.end();
        bool any = false;
        bool all = false;
        OptionPresence(m_CurrentDesign, option, any, all);
        // The warning is for a linked option on part of the used sections, for example on one of
        // three. On all or on none, the ordinary text with the cost is shown.
        if (linked && any && !all) {
            m_HoverText.SetText(FormatToString(g_strDesignerrNolinkedoption, option->m_DisplayName.c_str()));
            std::copy(kRed, kRed + 4, m_HoverColour);
        } else {
            // The option's share of its section's cost.
            const SectionDictionary::Section* section = SelectedSection(slot);
            // The option's cost is a factor on the section's cost, cut to a whole number: a
            // section of 20000 and a factor of 0.15 give 3000. An empty slot gives 0.
            const int32_t cost = section ? static_cast<int32_t>(section->m_Cost * option->m_OptionCost) : 0;
            m_HoverText.SetText(FormatToString(g_strDesignBarhoverOption, option->m_DisplayName.c_str(),
                                               FormatGroupedNumber(cost).c_str()));
            std::copy(kWhite, kWhite + 4, m_HoverColour);
        }
        m_HoverText.SetTextColour(m_HoverColour);
        return;
    }
}
