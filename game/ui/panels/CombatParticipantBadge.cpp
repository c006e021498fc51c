/*
 * Shows one participant of an encounter as a card: name, avatar and picture over a background
 * sprite, with either a table of the ships the local player can see or a line of text in its
 * place. Create reads from the encounter whether the local player sees everything, by a ship's
 * ability or by the entry itself, and SetFleets uses those two flags to choose what to show. The
 * preferred size comes from the background sprite, the inner places from the card rectangles in
 * OnResize. A click on the options button goes on to the parents as a new notice.
 */
#include "game/ui/panels/CombatParticipantBadge.h"

#include "engine/core/LocalizedString.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/FleetActionState.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/starmap/FleetSensorPanel.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_NoneAvailable, "FLEETDETAILS_SENSORSCOUNTNONEAVAIL");
DECLARE_LOCALIZED_STRING(s_NoneSeen, "FLEETDETAILS_SENSORSCOUNTNONESEEN");

int32_t PieceWidth(const Sprite& sprite)
{
    return sprite.GetRect()[2];
}

int32_t PieceHeight(const Sprite& sprite)
{
    return sprite.GetRect()[3];
}

// The two sensor bits a map object or ship keeps for the player.
uint32_t LevelFor(uint32_t word, int32_t playerIndex)
{
    // Two bits per player, so indexes 0 to 15 fill the 32-bit word and any other gives 0 instead
    // of a shift out of range. For player 3 and a word of 0x80 the shift is 6 and the level 2.
    return playerIndex < 0 || playerIndex > 15 ? 0 : (word >> (playerIndex * 2)) & 0x3;
}

} // namespace

CombatParticipantBadge::CombatParticipantBadge(const StrategyPlayer* localPlayer, bool seesAllByShips,
                                               bool seesAllByEntry)
    : m_pLocalPlayer(localPlayer), m_bSeesAllByShips(seesAllByShips), m_bSeesAllByEntry(seesAllByEntry),
      m_Options(g_strCombatoptionsLabel)
{
    m_Background.LoadFromTable(SpriteTable::Get("COMBATSETUP_CARD_BACKGROUND"));
    m_Border.LoadFromTable(SpriteTable::Get("COMBATSETUP_CARD_BORDER"));
    m_AvatarOverlay.LoadFromTable(SpriteTable::Get("COMBATSETUP_CARD_AVATAROVERLAY"));
    // The colour for the player's own side is the default, which makes DrawsBorder false until
    // SetColour brings another.
    std::copy(ClientUI::GetRelationColorOfKind(ClientUI::RELATION_OWN),
              ClientUI::GetRelationColorOfKind(ClientUI::RELATION_OWN) + 4, m_Colour);
    const GUIResources* resources = GUIResources::Get();
    FontDesc desc;
    desc.Assign(resources ? resources->GetDefaultFontDesc() : GetDefaultFontDesc());
    desc.m_Style = static_cast<uint8_t>(desc.m_Style | 0x01); // bold
    LoadTextBoxFont(m_Name, desc);
    m_Name.SetMouseTransparent(true);
    m_Status.SetMouseTransparent(true);
    m_Status.SetHidden(true);
    m_Summary.SetHidden(true);
    m_Summary.SetMouseTransparent(true);
    m_Options.SetAppearance(GetThinEditButtonStyle());
    m_Options.SetHidden(true);
    for (Panel* child : std::initializer_list<Panel*>{&m_Name, &m_Summary, &m_Status, &m_Options})
        child->SetParent(this);
}

CombatParticipantBadge::~CombatParticipantBadge()
{
    for (Panel* child : std::initializer_list<Panel*>{&m_Options, &m_Status, &m_Summary, &m_Name})
        child->SetParent(nullptr);
}

std::unique_ptr<CombatParticipantBadge> CombatParticipantBadge::Create(const StrategyPlayer* localPlayer,
                                                                       const TurnEncounter& encounter)
{
    const int32_t index = PlayerRelationIndex(encounter.m_Participants, localPlayer);
    bool byShips = false;
    bool byEntry = false;
    // One ship with the ability in any fleet of the local player's entry is enough. A local player
    // without an entry gets neither flag.
    if (index >= 0) {
        const TurnEncounter::Participant& entry = encounter.m_Participants[static_cast<size_t>(index)];
        for (const StarFleet* fleet : entry.m_Fleets)
            if (fleet && fleet->HasShipWithAbility(kFleetSeesAllAbility))
                byShips = true;
        byEntry = entry.m_bSeesAll;
    }
    return std::make_unique<CombatParticipantBadge>(localPlayer, byShips, byEntry);
}

void CombatParticipantBadge::SetName(const std::string& name)
{
    m_Name.SetText(name);
}

void CombatParticipantBadge::SetAvatar(const std::string& element)
{
    m_Avatar.Clear();
    if (!element.empty() && SpriteTable::HasSprite(element))
        m_Avatar.LoadFromTable(SpriteTable::Get(element));
    // Centred beside an avatar, left without one.
    m_Name.GetTextBlock().SetAlignment(HasAvatar() ? TextAlign(1, 1, 0) : TextAlign(0, 1, 0));
}

void CombatParticipantBadge::SetImage(const std::string& element)
{
    // An empty or unknown element name leaves the image empty, and DrawAlpha then skips it.
    m_Image.Clear();
    if (!element.empty() && SpriteTable::HasSprite(element))
        m_Image.LoadFromTable(SpriteTable::Get(element));
}

void CombatParticipantBadge::SetColour(const float colour[4])
{
    std::copy(colour, colour + 4, m_Colour);
}

void CombatParticipantBadge::ShowOptionsButton(bool shown)
{
    m_Options.SetHidden(!shown);
    // A visible button takes its height from the summary and the status, so they are laid out
    // again.
    OnResize(GetRect());
}

bool CombatParticipantBadge::DrawsBorder() const
{
    const float* own = ClientUI::GetRelationColorOfKind(ClientUI::RELATION_OWN);
    // The floats are compared exactly, so a colour copied unchanged from the same table counts as
    // equal and the slightest difference brings the border.
    return !std::equal(m_Colour, m_Colour + 4, own);
}

int32_t CombatParticipantBadge::GetSensorState(const std::vector<StarFleet*>& fleets) const
{
    return FleetActionState(fleets, m_pLocalPlayer, m_pPlayer, m_bSeesAllByEntry, m_bSeesAllByShips);
}

// Ends with either the summary or the status text visible, never both, which is why OnResize can
// give them the same rectangle. ownSide only picks the wording for no ships.
void CombatParticipantBadge::SetFleets(const std::vector<StarFleet*>& fleets, bool ownSide)
{
    const char* noneText = ownSide ? s_NoneAvailable : s_NoneSeen;
    const int32_t state = GetSensorState(fleets);
    if (state == SENSORS_NONE || state == SENSORS_JAMMED) {
        m_Summary.SetHidden(true);
        m_Status.SetHidden(false);
        m_Status.SetText(state == SENSORS_JAMMED ? GetSensorsJammedText() : noneText);
        return;
    }
    m_Status.SetHidden(true);
    m_Summary.Clear();
    const bool all = m_bSeesAllByShips || m_bSeesAllByEntry;
    // Without a local player the index is -1 and LevelFor gives 0, so ships are then listed only
    // under a see-all flag.
    const int32_t index = m_pLocalPlayer ? m_pLocalPlayer->GetPlayerIndex() : -1;
    int32_t added = 0;
    for (const StarFleet* fleet : fleets) {
        if (!fleet)
            continue;
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
            const StarShip* ship = fleet->GetShip(i);
            if (ship && (all || LevelFor(ship->m_SensorLevels, index) != 0)) {
                m_Summary.GetTable().AddShip(ship);
                ++added;
            }
        }
    }
    m_Summary.SetHidden(added == 0);
    // The fleets can pass the sensor check above and still hold no ship the player sees, so the
    // text takes the empty table's place.
    if (added == 0) {
        m_Status.SetHidden(false);
        m_Status.SetText(noneText);
    }
}

int32_t CombatParticipantBadge::GetPreferredWidth() const
{
    return PieceWidth(m_Background);
}

int32_t CombatParticipantBadge::GetPreferredHeight() const
{
    return PieceHeight(m_Background);
}

void CombatParticipantBadge::DrawAlpha(float /*alpha*/)
{
    const Rect& r = GetRect();
    // The card is drawn at the sprite's own size from the panel's top left corner, whatever size
    // the panel was given. The order of drawing matters: the overlay goes over the avatar, and the
    // border comes last, on top of everything.
    const Rect card{r.x, r.y, PieceWidth(m_Background), PieceHeight(m_Background)};
    m_Background.Draw(card, nullptr, 0);
    if (HasAvatar())
        m_Avatar.Draw(m_AvatarRect, nullptr, 0);
    const int32_t overlayWidth = PieceWidth(m_AvatarOverlay);
    m_AvatarOverlay.Draw(
        Rect{card.x + card.width - overlayWidth, card.y, overlayWidth, PieceHeight(m_AvatarOverlay)}, nullptr,
        0);
    if (!m_Image.IsEmpty())
        m_Image.Draw(m_ImageRect, nullptr, 0);
    if (DrawsBorder())
        m_Border.Draw(card, m_Colour, 0);
}

bool CombatParticipantBadge::OnNotify(Panel* sender, const void* data)
{
    if (sender == &m_Options && data &&
        static_cast<const ControlNotification*>(data)->m_Code == CONTROL_NOTIFY_CLICKED) {
        const ControlNotification options{1};
        NotifyParents(&options);
        return true;
    }
    return false;
}

void CombatParticipantBadge::OnResize(const Rect& rect)
{
    const int32_t* avatar = g_CombatsetupCardAvatarRect;
    const int32_t* image = g_CombatsetupCardImageRect;
    // The picture is a square of the area's height, while the name spans the area's whole width
    // less one letter l at either end: a width of 200 and an l of 4 leave 192.
    m_AvatarRect = Rect{rect.x + avatar[0], rect.y + avatar[1], avatar[3], avatar[3]};
    const int32_t l = std::max(1, FontTextWidth(m_Name.GetTextBlock().GetFont(), "l"));
    m_Name.SetRect(Rect{m_AvatarRect.x + l, m_AvatarRect.y, std::max(0, avatar[2] - 2 * l), avatar[3]});
    m_ImageRect = Rect{rect.x + image[0], rect.y + image[1], image[2], image[3]};
    const int32_t buttonHeight = m_Options.GetPreferredHeight();
    m_Options.SetRect(Rect{m_ImageRect.x, m_ImageRect.y + m_ImageRect.height - buttonHeight,
                           m_ImageRect.width, buttonHeight});
    Rect content = m_ImageRect;
    // Only a visible button takes room: an image area 120 high, with a button of 24 and a
    // separation of 4, leaves 92.
    if (!m_Options.IsHidden())
        content.height = std::max(0, content.height - buttonHeight - GetPanelSeparation());
    m_Summary.SetRect(content);
    m_Status.SetRect(content);
}

void RegisterCombatParticipantBadgeLabels()
{
    // __FILE__ picks the labels declared in this file, so the call has to stay in the same file as
    // the DECLARE_LOCALIZED_STRING lines.
    RegisterLabelsDeclaredIn(__FILE__);
}
