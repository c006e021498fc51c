#pragma once
// The lobby's popup in which a player sets up one slot: name, team, species,
// colour, badge and avatar, with a preview of the slot card. What may be
// changed follows the slot list's edit rules; a setting that may not be
// changed shows as plain text. Every choice goes to the host at once as an
// SNMSlotSetData; the panel shows what the host's slot messages say (the
// lobby refreshes it after each).
#include "engine/ui/DropList.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"
#include "game/ui/panels/PlayerSlotCard.h"
#include "game/ui/setup/IconPickerStrip.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class NetMessage;
class PlayerSlotList;

class PlayerSetupPanel : public Panel {
public:
    static constexpr int32_t kWidth = 800;
    static constexpr int32_t kHeight = 420;
    // The notification the lobby sees for Done.
    static constexpr int32_t kDoneCode = 7;
    static constexpr int32_t kRandomSpecies = 6;

    explicit PlayerSetupPanel(PlayerSlotList& slots);
    ~PlayerSetupPanel() override;

    // Where the panel's messages go (the network client's send to the host).
    void SetSender(std::function<void(NetMessage&)> send) { m_Send = std::move(send); }
    void SetSlot(int32_t slot, int32_t clientId);
    int32_t GetSlot() const { return m_Slot; }

    void Refresh();
    void SendChanges();
    // On the host's own slot while a species is forced for all slots.
    void SendForcedSpecies();
    void ShowBadgeRow(int32_t species);
    void ShowAvatarRow(int32_t species);

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    EditBox& GetNameEdit() { return m_NameEdit; }
    TextBox& GetNameText() { return m_NameText; }
    DropList& GetTeamList() { return m_TeamList; }
    TextBox& GetTeamText() { return m_TeamText; }
    DropList& GetSpeciesList() { return m_SpeciesList; }
    TextBox& GetSpeciesText() { return m_SpeciesText; }
    int32_t GetSwatchCount() const { return static_cast<int32_t>(m_Swatches.size()); }
    ImageButton& GetSwatch(int32_t index) { return *m_Swatches[index]; }
    int32_t GetCurrentSwatch() const { return m_CurrentSwatch; }
    IconPickerStrip& GetBadgePicker() { return m_Badges; }
    IconPickerStrip& GetAvatarPicker() { return m_Avatars; }
    TextBox& GetBadgeLabel() { return m_BadgeLabel; }
    TextBox& GetAvatarLabel() { return m_AvatarLabel; }
    PlayerSlotCard& GetPreview() { return m_Preview; }
    LCRButton& GetDoneButton() { return m_Done; }

private:
    void FillPickers();

    PlayerSlotList& m_Slots;
    int32_t m_Slot = -1;
    int32_t m_ClientId = -1;
    std::function<void(NetMessage&)> m_Send;
    TextBox m_Title;
    TextBox m_NameLabel;
    TextBox m_TeamLabel;
    TextBox m_SpeciesLabel;
    TextBox m_ColorLabel;
    TextBox m_BadgeLabel;
    TextBox m_AvatarLabel;
    EditBox m_NameEdit;
    TextBox m_NameText;
    DropList m_TeamList;
    TextBox m_TeamText;
    DropList m_SpeciesList;
    TextBox m_SpeciesText;
    std::vector<std::unique_ptr<ImageButton>> m_Swatches;
    int32_t m_CurrentSwatch = -1;
    IconPickerStrip m_Badges;
    IconPickerStrip m_Avatars;
    PlayerSlotCard m_Preview;
    LCRButton m_Done;
};
