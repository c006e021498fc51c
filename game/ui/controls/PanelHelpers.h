#pragma once
// Small operations that panels of the strategy screens, the combat screens and
// the front end share: the three-button bar, enabling a button under the
// cursor, stopping a held effect, icon choices for list entries, key
// matching, budget sums, the trimmed text of a label and the columns and
// selection buttons of tables.
// Each says what its callers rely on; the panels themselves live with their
// screens.
#include "engine/ui/EditBox.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AppearanceSet;
class Button;
class Control;
class ParticleSystemHandle;
class ShipDesign;
class Sprite;
class StarFleet;
class StarShip;
class TextBox;

// A player's avatar picture by its name: the sprite-table element of that
// name, else the avatar table's image of that name (letter case ignored);
// false for an empty or unknown name.
bool LoadAvatarPicture(Sprite& sprite, const std::string& name);

// Enabling a disabled button gives it the mouse-over state when the cursor
// lies inside it, else idle; disabling a button that is not disabled first
// makes the panel manager forget it as the mouse-over panel. Any other call
// changes nothing.
void SetButtonEnabled(Control& button, bool enabled);

// Three buttons side by side in a bar (the fleet info panel's and the system
// info panel's): when all three fit within the margins, b and c become as
// wide as the wider of them; the room left is spread as four equal gaps, or,
// when such a gap would be narrower than the margin, as three gaps after one
// margin. Each button is height high, centred vertically in the bar.
void LayoutButtonBar(const Rect& rect, int32_t margin, int32_t height, Button& a, Button& b, Button& c);

// Stops the held particle system, when one is held, and clears the holder.
void StopParticleEffect(ParticleSystemHandle*& held);

// The icon of a list entry: 3 for the kinds 2 to 10, 12 and 15; otherwise by
// its class value: 0 or 1 give 2, 2 gives 1, 3 gives 0, any other 3.
int32_t EntryIconIndex(int32_t kind, int32_t classValue);

// The stock check box appearance of the GUI resources; null without them.
AppearanceSet* GetStockCheckboxAppearance();

// The design of the list's first ship; null for an empty list.
const ShipDesign* FirstDesignOfShips(const std::vector<StarShip*>& ships);
// The design of the fleet's first ship; null without a fleet or a ship.
const ShipDesign* FirstDesignOfFleet(const StarFleet* fleet);

// An item of a list that is found again by four key integers and its name.
struct MatchItem {
    int32_t m_Keys[4] = {0, 0, 0, 0};
    std::string m_Name;
};
// The index of the first item whose keys equal the item's and whose name
// matches ignoring case; -1 when none.
int32_t FindMatchingItem(const std::vector<MatchItem>& items, const MatchItem& item);

// One entry of the empire budget chart.
struct BudgetItem {
    float m_Income = 0.0f;
    float m_Current = 0.0f;
    float m_Target = 0.0f;
    float m_SourceValue = 0.0f;
};
// first: the income of the items whose current value equals their target;
// second: the sum of every item's source value.
std::pair<float, float> BudgetTotals(const std::vector<BudgetItem>& items);

// What a panel showing an encounter knows of its links.
struct EncounterLinks {
    struct Linked {
        int32_t m_Key = 0;
        uint32_t m_ObjectId = 0;
    };
    uint32_t m_DirectLink = 0;        // 0: none
    std::vector<Linked> m_EntryLinks; // the encounter entry's linked objects
};
// The encounter's direct link when it has one, else the first entry link
// whose key is the panel's; 0 when none.
uint32_t EncounterPlayerLookup(const EncounterLinks& links, int32_t panelKey);

// The label's text without leading and trailing blanks.
std::string LabelText(const TextBox& label);

// An edit field that remembers the text it was given.
class EditLabel : public EditBox {
public:
    // Sets the field's text and remembers it as the given one.
    void SetGivenText(const std::string& text);
    const std::string& GetGivenText() const { return m_Given; }
    // True when the current text differs from the given one.
    bool HasChanged() const { return GetText() != m_Given; }

private:
    std::string m_Given;
};

// Column widths of a two-cell table with a label per column.
class ColumnWidths {
public:
    static constexpr int32_t kPadding = 5;
    struct Column {
        std::string m_Label;
        std::string m_Cells[2];
        int32_t m_Width = 0;
    };
    explicit ColumnWidths(int32_t fontHeight) : m_FontHeight(fontHeight) {}
    // Each column becomes the widest of its label (at least 0) and its two
    // cells, plus kPadding.
    void Compute();
    std::vector<Column>& GetColumns() { return m_Columns; }
    const std::vector<Column>& GetColumns() const { return m_Columns; }

private:
    int32_t m_FontHeight;
    std::vector<Column> m_Columns;
};

// One button per entry of a list; only the selected entries' buttons show.
class SelectionButtons {
public:
    void SetButtons(const std::vector<Control*>& buttons) { m_Buttons = buttons; }
    // Hides and disables every button, then shows and enables the button of
    // each selected entry (indexes outside the buttons are skipped).
    void Update(const std::vector<int32_t>& selected);

private:
    std::vector<Control*> m_Buttons;
};

// A grid with one entry per row gives its middle column the width left over
// after the other three columns, never below 0; otherwise it keeps its width.
int32_t ScrollGridMiddleColumnWidth(int32_t rowCount, int32_t entryCount, int32_t gridWidth,
                                    const int32_t otherColumns[3], int32_t currentWidth);

// The sort keys of a row of the player's fleet list.
struct FleetListRowKey {
    bool m_bFirstFlag = false;
    bool m_bSecondFlag = false;
    std::string m_Name;
};
constexpr uint32_t kFleetListSortByFlags = 0x8;
// With option bit 0x8 a row whose first flag is set comes first, then the
// second flag decides the same way; then, and always without the bit, the
// names ignoring case, ascending.
bool FleetListRowLess(uint32_t options, const FleetListRowKey& a, const FleetListRowKey& b);
