#pragma once
// The ship design screen: the main screen's mode 0, and, without a game, the
// stand-alone battle's ship design for a chosen species. The player chooses a
// ship class in the design list, a section for each of the three slots
// (mission, command, engine) and its options, a weapon for every bank (the
// weapon selector next to the bank's icon) and sorts the banks into three
// weapon groups. The composition is checked as it changes: its statistics
// show, or why it is not a valid design. The main button adds the
// composition to the design list under a name the player gives, or removes
// the design selected in the list.
//
// With a game nothing reaches the game until the player leaves the screen:
// then new designs, removed designs and changed weapon groups become orders
// of the strategy client, and the screen keeps the composition for the next
// visit. Without a game nothing is ever sent: the owner takes the
// composition through BuildDesign when the add button is clicked (its click
// goes on to the parents).
//
// The screen asks to be left by telling its parents 0 (the exit button or
// Escape).
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/WeaponGroupSet.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CreateDesignDialog;
class DefaultWeaponTable;
class DesignErrorPanel;
class DesignSectionPanel;
class DesignSectionView;
class OptionListGroup;
class Dialog;
class GroupedDesignList;
class ScreenBar;
class ShipSizeSelector;
class ShipStatsPanel;
class StrategyClient;
class StrategyPlayer;
class Tech;
class TechTree;
class TitleBar;
class Weapon;
class WeaponBanksDialog;
class WeaponDictionary;
class WeaponSelectorPopup;
struct WeaponBanksNotification;

class DesignScreen : public ModeScreen {
public:
    static constexpr int32_t kSlotCount = 3;
    // The strategy command that opens the build screen.
    static constexpr int32_t kBuildCommand = 12;
    // The local player's announcement once a design is added.
    static constexpr int32_t kDesignSavedSpeech = 17;
    static constexpr int32_t kDialogWidth = 400;
    static constexpr int32_t kSectionDescriptionWidth = 200;
    // A bank icon offers the weapons of its mount.
    struct Choice {
        int32_t m_Entry = -1; // the weapon panel's row of the section
        const SectionDictionary::Section* m_pSection = nullptr;
    };

    // With a client: its local player's species, tech tree and designs (the
    // species argument is ignored). Without one: every section and weapon of
    // the species is offered.
    DesignScreen(StrategyClient* client, int32_t species);
    ~DesignScreen() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    bool OnKey(const KeyEventData& data) override;
    void Update() override;
    // The main screen's switch to the screen and away from it.
    void OnEnter();
    void OnLeave();
    // The page of the design list last shown (the build screen opens on it).
    int32_t GetDesignPage() const { return m_ShipClass; }

    // --- the composition ---
    void SetSpeciesAndClass(int32_t species, int32_t shipClass);
    void BuildSectionLists();
    void SelectSection(int32_t slot, int32_t choice);
    void UpdateShipIcon();
    void OnSectionChosen(int32_t slot, const SectionDictionary::Section* section);
    void OnOptionsChanged(int32_t slot);
    void ShowWeaponPopup(int32_t row, int32_t index);
    void HideWeaponPopup();
    bool IsWeaponPopupShown() const;
    // Writes the composition into the design (null: nothing).
    void BuildDesign(ShipDesign* design) const;
    void LoadDesign(const ShipDesign* design);
    // Applies a weapon to the selected bank (and, with like, to every bank of
    // the three shown sections with the same turret class and size); a
    // weapon that does not fit is not applied.
    void ApplyWeapon(const Weapon* weapon, bool like);

    // --- the design list ---
    void Refresh();
    void UpdateMainButton();
    void DesignChanged();
    void RefreshDesignList();
    void SelectDesign(const ShipDesign* design);
    // Adds a named copy of the design record with its groups (the naming
    // dialog's accept).
    void AddDesign(const ShipBlueprint& design, const WeaponGroupSet& groups);
    void RemoveSelectedDesign();
    void CommitDesigns();
    // The add button's click: opens the naming dialog with a game.
    void OnAddClicked();

    // Null unless the main button adds.
    LCRButton* GetAddButton() const { return m_pAddButton; }
    LCRButton* GetRemoveButton() const { return m_pRemoveButton; }
    int32_t GetShipClass() const { return m_ShipClass; }
    int32_t GetSpecies() const { return m_Species; }
    bool HasGame() const { return m_bHasGame; }
    const std::string& GetDesignName() const { return m_DesignName; }
    const ShipDesign& GetCurrentDesign() const { return m_CurrentDesign; }
    const std::vector<Choice>& GetChoices(int32_t slot) const { return m_Choices[slot]; }
    int32_t GetSelectedChoice(int32_t slot) const { return m_Selected[slot]; }
    bool IsAutonomousMode() const { return m_bAutonomous; }
    const std::vector<ShipDesign*>& GetListedDesigns() const { return m_ListedDesigns; }
    size_t GetNewDesignCount() const { return m_NewDesigns.size(); }
    size_t GetRemovedDesignCount() const { return m_RemovedDesigns.size(); }
    const std::vector<Tech*>& GetLinkedOptions() const { return m_LinkedOptions; }
    const std::string& GetHoverText() const { return m_HoverText.GetText(); }
    const float* GetHoverColour() const { return m_HoverColour; }
    // The records of weapon groups kept for listed designs; null for none.
    const WeaponGroupSet* FindGroupRecord(const ShipDesign* design) const;

    DesignSectionPanel& GetSectionPanel(int32_t slot) { return *m_pSectionPanels[slot]; }
    WeaponBanksDialog& GetWeaponBanks() { return *m_pWeaponBanks; }
    WeaponSelectorPopup& GetWeaponSelector() { return *m_pWeaponSelector; }
    GroupedDesignList& GetDesignList() { return *m_pDesignList; }
    ScreenBar& GetScreenBar() { return *m_pScreenBar; }
    DesignSectionView& GetSectionView() { return *m_pSectionView; }
    ShipStatsPanel& GetStatsPanel() { return *m_pStatsPanel; }
    DesignErrorPanel& GetErrorPanel() { return *m_pErrorPanel; }
    LCRButton& GetBuildButton() { return m_BuildButton; }
    TextBox& GetNameBox() { return m_NameBox; }
    ShipSizeSelector& GetSizeSelector() { return *m_pSizeSelector; }
    const std::vector<std::unique_ptr<CreateDesignDialog>>& GetOpenDialogs() const { return m_OpenDialogs; }

private:
    static void OnDialogClosed(Dialog* dialog, int32_t result, void* userData);
    void CloseDialog(Dialog* dialog);
    void ShowDesignName(bool modified);
    void ApplyLinkedOption(const Tech* option, bool state);
    void ReapplyLinkedOptions(int32_t changedSlot);
    void GiveOptionsToView();
    void OnBankNotify(const WeaponBanksNotification& note);
    void OnSelectorCode(int32_t code);
    void ShowStats(const ShipDesign& design);
    void UpdateHoverText();
    void RestoreComposition();
    void SaveComposition();
    void RequestLeave();
    const SectionDictionary::Section* SelectedSection(int32_t slot) const;
    WeaponGroupSet* FindGroupRecordFor(const ShipDesign* design);

    StrategyClient* m_pClient = nullptr;
    StrategyPlayer* m_pPlayer = nullptr;
    const TechTree* m_pTechTree = nullptr;
    bool m_bHasGame = false;
    int32_t m_Species = 0;
    int32_t m_ShipClass = 0;
    const SectionDictionary* m_pSections = nullptr;
    const WeaponDictionary* m_pWeapons = nullptr;
    const DefaultWeaponTable* m_pDefaults = nullptr;

    AppearanceSet m_BuildButtonStyle;
    LCRButton m_BuildButton;
    std::unique_ptr<ScreenBar> m_pScreenBar;
    TextBox m_HoverText;
    float m_HoverColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::unique_ptr<TitleBar> m_pTitleBar;
    LCRButton* m_pAddButton = nullptr;
    LCRButton* m_pRemoveButton = nullptr;
    std::unique_ptr<GroupedDesignList> m_pDesignList;
    std::unique_ptr<ShipSizeSelector> m_pSizeSelector;
    std::array<std::unique_ptr<DesignSectionPanel>, kSlotCount> m_pSectionPanels;
    std::unique_ptr<OptionListGroup> m_pOptionLists;
    std::string m_DesignName;
    TextBox m_NameBox;
    std::unique_ptr<DesignSectionView> m_pSectionView;
    std::unique_ptr<ShipStatsPanel> m_pStatsPanel;
    std::unique_ptr<DesignErrorPanel> m_pErrorPanel;
    std::vector<Tech*> m_LinkedOptions;
    std::unique_ptr<WeaponBanksDialog> m_pWeaponBanks;
    std::unique_ptr<WeaponSelectorPopup> m_pWeaponSelector;
    ShipDesign m_CurrentDesign;
    ShipDesign m_ScratchDesign;
    WeaponGroupSet m_ScratchGroups;
    uint32_t m_RememberedDesignId = 0;
    bool m_bRestore = true;

    std::array<std::vector<Choice>, kSlotCount> m_Choices;
    int32_t m_Selected[kSlotCount] = {-1, -1, -1};
    bool m_bAutonomous = false;
    int32_t m_SavedSelection[2] = {-1, -1};

    std::vector<ShipDesign*> m_ListedDesigns;
    std::vector<std::unique_ptr<ShipDesign>> m_NewDesigns;
    std::vector<ShipDesign*> m_RemovedDesigns;
    std::vector<std::pair<ShipDesign*, WeaponGroupSet>> m_GroupRecords;
    std::vector<std::unique_ptr<CreateDesignDialog>> m_OpenDialogs;
};

void RegisterDesignScreenLabels();
