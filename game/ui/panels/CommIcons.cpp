/*
 * Builds the icon for a message choice and draws icons by control state, selection and fade.
 * CreateChoiceIcon maps a choice's type and value to an image, player or system icon, and gives
 * null when nothing fits, so its callers have to test the result. The highlight and halo sprites
 * are shared through use counts: the first icon to need one loads it and the last to go clears it.
 * Each DrawAlpha applies the caller's alpha to the icon's own colours, and the highlight is drawn
 * before the picture so that it lies beneath.
 */
#include "game/ui/panels/CommIcons.h"

#include "engine/core/GlobalConsts.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/FrameStyle.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

namespace {

constexpr const char* kGlobalsFile = "Data/globals.txt";

// [selected, not selected][idle, mouse-over, pressed, disabled]
float s_Tints[2][4][4] = {{{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
                          {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}};
// The indices in these entries must agree with GetIconTint and StateColumn: [0][2] is selected and
// pressed, so that combination takes its colour from COMMICON_SEL_PRESSED.
GlobalConstEntry s_SelIdle(s_Tints[0][0], "COMMICON_SEL_IDLE", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_SelMouseOver(s_Tints[0][1], "COMMICON_SEL_MOUSEOVER", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_SelPressed(s_Tints[0][2], "COMMICON_SEL_PRESSED", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_SelDisabled(s_Tints[0][3], "COMMICON_SEL_DISABLED", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_UnselIdle(s_Tints[1][0], "COMMICON_UNSEL_IDLE", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_UnselMouseOver(s_Tints[1][1], "COMMICON_UNSEL_MOUSEOVER", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_UnselPressed(s_Tints[1][2], "COMMICON_UNSEL_PRESSED", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_UnselDisabled(s_Tints[1][3], "COMMICON_UNSEL_DISABLED", ParseConstColor, kGlobalsFile);

// The highlight element, shared by every icon while one exists.
struct SharedHighlight {
    Sprite m_Cursor;
    int32_t m_Count = 0;
};
SharedHighlight& Highlight()
{
    // A function-local static is built on first use, so it is ready whenever the first icon is
    // constructed.
    static SharedHighlight s_Shared;
    return s_Shared;
}

// The owner's halo of the system icons, shared while one exists.
struct SharedHalo {
    Sprite m_Halo;
    int32_t m_Count = 0;
};
SharedHalo& Halo()
{
    static SharedHalo s_Shared;
    return s_Shared;
}

bool LoadElement(Sprite& sprite, const char* element)
{
    // A null name and a name missing from the table both end in false with the sprite untouched.
    const SpriteEntry* entry = element ? SpriteTable::Find(element) : nullptr;
    return entry && sprite.LoadFromTable(*entry);
}

int32_t StateColumn(int32_t state)
{
    switch (state) {
    case CONTROL_STATE_MOUSEOVER:
        return 1;
    case CONTROL_STATE_PRESSED:
        return 2;
    case CONTROL_STATE_DISABLED:
        return 3;
    // Idle and any state not named above share column 0, so the result is a valid index into
    // s_Tints for every input.
    default:
        return 0;
    }
}

const NetworkObject* Lookup(const IStrategySim& game, int32_t id)
{
    // Null covers a missing map as well as an unknown id. The object found may be of any network
    // type, which is why callers use dynamic_cast.
    const NetworkIDMap* ids = game.GetNetworkIDMap();
    return ids ? ids->Lookup(static_cast<uint32_t>(id)) : nullptr;
}

std::unique_ptr<CommIcon> MakeImageIcon(const char* element)
{
    auto icon = std::make_unique<CommImageIcon>();
    // An icon whose picture cannot be loaded is dropped, so the caller gets null instead of an
    // icon with nothing to show.
    if (!icon->SetImage(element))
        return nullptr;
    return icon;
}

std::unique_ptr<CommIcon> MakePlayerIcon(const StrategyPlayer* player)
{
    if (!player)
        return nullptr;
    auto icon = std::make_unique<CommPlayerIcon>();
    icon->SetPlayer(player);
    return icon;
}

} // namespace

CommIcon::CommIcon()
{
    // The old count is tested: going from 0 to 1 loads the sprite, and later icons only raise the
    // count.
    if (Highlight().m_Count++ == 0)
        LoadElement(Highlight().m_Cursor, "ICON_CURSOR");
}

CommIcon::~CommIcon()
{
    // Mirrors the constructor by testing the new count, so the sprite is cleared when the last
    // icon goes.
    if (--Highlight().m_Count == 0)
        Highlight().m_Cursor.Clear();
}

float CommIcon::GetHighlightGrey() const
{
    // Mouse-over and pressed outrank selection. A selected icon has grey 196/255, about 0.77, at
    // rest, drops to about 0.50 under the mouse and rises to 1 when pressed. The -1 means no
    // highlight.
    switch (GetState()) {
    case CONTROL_STATE_MOUSEOVER:
        return 128.0f / 255.0f;
    case CONTROL_STATE_PRESSED:
        return 1.0f;
    default:
        return m_bSelected ? 196.0f / 255.0f : -1.0f;
    }
}

void CommIcon::DrawHighlight() const
{
    const float grey = GetHighlightGrey();
    if (grey < 0.0f)
        return;
    const float colour[4] = {grey, grey, grey, 1.0f};
    DrawSpritePart(Highlight().m_Cursor, GetRect(), colour, 0);
}

bool CommImageIcon::SetImage(const char* element)
{
    // Cleared first, so a failed load cannot leave the previous picture behind. m_pImage is either
    // null or the address of this icon's own m_Image.
    m_Image.Clear();
    m_pImage = LoadElement(m_Image, element) ? &m_Image : nullptr;
    return m_pImage != nullptr;
}

void CommImageIcon::DrawAlpha(float alpha)
{
    // Drawn ahead of the null test, so an icon without a picture still shows its highlight.
    DrawHighlight();
    if (!m_pImage)
        return;
    float colour[4];
    FadeColour(GetIconTint(this), alpha, colour);
    DrawSpritePart(*m_pImage, GetRect(), colour, 0);
}

const float* GetIconTint(const CommImageIcon* icon)
{
    if (!icon)
        return s_Tints[1][0];
    // A selected, disabled icon reads s_Tints[0][3]; an unselected one under the mouse reads
    // s_Tints[1][1].
    return s_Tints[icon->IsSelected() ? 0 : 1][StateColumn(icon->GetState())];
}

void CommPlayerIcon::SetPlayer(const StrategyPlayer* player)
{
    // The pointer is kept and its colour read at each draw, so the player must outlive the icon or
    // be replaced here. Avatar and name are read only in this call and need another one to follow
    // a change.
    m_pPlayer = player;
    m_Avatar.Clear();
    m_bHasAvatar = player && LoadAvatarPicture(m_Avatar, player->m_Avatar);
    SetCaption(player ? player->m_Name : std::string());
}

void CommPlayerIcon::GetFillColour(float out[4]) const
{
    out[0] = out[1] = out[2] = out[3] = 1.0f;
    if (m_pPlayer) {
        out[0] = m_pPlayer->m_Color.m_Red;
        out[1] = m_pPlayer->m_Color.m_Green;
        out[2] = m_pPlayer->m_Color.m_Blue;
        out[3] = m_pPlayer->m_Color.m_Alpha;
    }
    // The factors multiply the player's own alpha: a full 1.0 gives 0.8, and 0.4 once the icon is
    // disabled. Without a player the fill is white with the same factors.
    out[3] *= 0.8f;
    if (!IsEnabled())
        out[3] *= 0.5f;
}

bool CommPlayerIcon::ShowsName() const
{
    return GetState() == CONTROL_STATE_PRESSED || GetState() == CONTROL_STATE_MOUSEOVER;
}

void CommPlayerIcon::DrawAlpha(float alpha)
{
    float fill[4];
    GetFillColour(fill);
    float colour[4];
    FadeColour(fill, alpha, colour);
    // The order builds the icon from back to front: coloured ground, highlight, avatar, then name.
    // A missing avatar leaves the player's colour visible.
    GetEditBackgroundFrame().Draw(GetRect(), colour);
    DrawHighlight();
    if (m_bHasAvatar) {
        const float white[4] = {1.0f, 1.0f, 1.0f, alpha};
        DrawSpritePart(m_Avatar, GetRect(), white, 0);
    }
    if (ShowsName()) {
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const Rect& r = GetRect();
        const int32_t line = GetFont().GetLineHeight();
        // The name takes the bottom text line: in an icon 64 high with lines of 14, it starts 50
        // below the top.
        DrawCaption(Rect{r.x, r.y + r.height - line, r.width, line}, TextAlign(1, 1), white, alpha);
    }
}

CommSystemIcon::CommSystemIcon(const StrategyPlayer* viewer) : m_Icon(false, viewer)
{
    m_Icon.SetParent(this);
    // The inner picture lets the mouse through, so this icon gets the events and its state drives
    // the highlight.
    m_Icon.SetMouseTransparent(true);
    if (Halo().m_Count++ == 0)
        LoadElement(Halo().m_Halo, "COMMICON_PLAYERHALO");
}

CommSystemIcon::~CommSystemIcon()
{
    // m_Icon is destroyed before the base panel, so it is detached while its parent is still
    // whole.
    m_Icon.SetParent(nullptr);
    if (--Halo().m_Count == 0)
        Halo().m_Halo.Clear();
}

void CommSystemIcon::SetSystem(StarSystem* system)
{
    m_Icon.SetSystem(system);
    // Has to follow SetSystem, so that the step applies to the system just set.
    m_Icon.AdvanceSun(1.0f / 30.0f);
    SetCaption(system ? system->GetDisplayName() : std::string());
}

bool CommSystemIcon::ShowsHalo() const
{
    const StarSystem* system = m_Icon.GetSystem();
    return system && system->GetOwner();
}

void CommSystemIcon::OnResize(const Rect& rect)
{
    // The name line stays below the picture, which draws over its parent.
    const int32_t line = GetFont().GetLineHeight();
    // With a height of 64 and lines of 14 the picture gets 50, just where DrawAlpha starts the
    // name. An icon lower than one line gives the picture height 0.
    m_Icon.SetRect(Rect{rect.x, rect.y, rect.width, std::max(0, rect.height - line)});
}

void CommSystemIcon::DrawAlpha(float alpha)
{
    DrawHighlight();
    const Rect& r = GetRect();
    if (ShowsHalo()) {
        // ShowsHalo has just proved both system and owner to be non-null, so neither is tested
        // again.
        const StrategyPlayer* owner = m_Icon.GetSystem()->GetOwner();
        const float colour[4] = {owner->m_Color.m_Red, owner->m_Color.m_Green, owner->m_Color.m_Blue,
                                 owner->m_Color.m_Alpha * alpha};
        const Rect& icon = m_Icon.GetRect();
        // Inset by 5 on each side, hence 10 off each size: a picture area of 50 gets a halo of 40.
        Halo().m_Halo.Draw(Rect{icon.x + 5, icon.y + 5, icon.width - 10, icon.height - 10}, colour, 0);
    }
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const int32_t line = GetFont().GetLineHeight();
    DrawCaption(Rect{r.x, r.y + r.height - line, r.width, line}, TextAlign(1, 1), white, alpha);
}

std::unique_ptr<CommIcon> CreateChoiceIcon(const IStrategySim& game, const StrategyPlayer* local,
                                           const CommChoice& choice)
{
    switch (choice.m_Type) {
    case CommChoice::TYPE_RECIPIENTS:
        if (choice.m_Value == 0)
            return MakeImageIcon("COMMICON_RECIPIENT_ALL");
        if (choice.m_Value == 1)
            return MakeImageIcon("COMMICON_RECIPIENT_ALLIANCE");
        if (choice.m_Value == 2) {
            // Only recipient value 2 uses m_Value2, as a network id. An id that is unknown or
            // belongs to something other than a player gives null here and no icon.
            const auto* player = dynamic_cast<const StrategyPlayer*>(Lookup(game, choice.m_Value2));
            std::unique_ptr<CommIcon> icon = MakePlayerIcon(player);
            // An icon exists only for a non-null player, so the pointer is valid in the call
            // below. Without a local player the icon is disabled, not left out.
            if (icon)
                icon->SetEnabled(local && local->CanCommunicateWith(player));
            return icon;
        }
        return nullptr;
    case CommChoice::TYPE_KIND: {
        const char* key = CommMessageKindName(choice.m_Value);
        // An empty name marks a kind without an icon; going on would look up the bare "_ICON".
        if (!*key)
            return nullptr;
        // The temporary string lives until the full expression ends, so the pointer stays valid
        // throughout MakeImageIcon.
        return MakeImageIcon((std::string(key) + "_ICON").c_str());
    }
    case CommChoice::TYPE_SYSTEM: {
        // Lookup returns a const object while SetSystem takes a mutable one, hence the const_cast
        // before the type check.
        auto* system = dynamic_cast<StarSystem*>(const_cast<NetworkObject*>(Lookup(game, choice.m_Value)));
        if (!system)
            return nullptr;
        auto icon = std::make_unique<CommSystemIcon>(local);
        icon->SetSystem(system);
        return icon;
    }
    case CommChoice::TYPE_PLAYER:
        return MakePlayerIcon(dynamic_cast<const StrategyPlayer*>(Lookup(game, choice.m_Value)));
    case CommChoice::TYPE_EXPIRY:
        // Only "never" and 0 have pictures; any other expiry value gives null.
        if (choice.m_Value == CommMessage::kNeverExpires)
            return MakeImageIcon("COMMICON_EXPIRES_NEVER");
        if (choice.m_Value == 0)
            return MakeImageIcon("COMMICON_EXPIRES_URGENT");
        return nullptr;
    default:
        return nullptr;
    }
}

void RegisterCommIconsLabels()
{
    // __FILE__ must be expanded in this file, since it is what identifies the tint entries
    // declared above.
    RegisterConstantsDeclaredIn(__FILE__);
}
