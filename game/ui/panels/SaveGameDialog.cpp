/*
 * Runs saving the current game under a typed or picked name. Save turns the name into a path and
 * either calls SaveTo at once or asks first when the file exists; OnConfirmClosed then carries on
 * with the stored path. SaveTo writes through m_Writer and shows the outcome, and OnMessageClosed
 * closes the dialog after a success. The question and the message are owned here and call back
 * with a raw pointer to this dialog, so each callback first checks that it comes from the one
 * currently held.
 */
#include "game/ui/panels/SaveGameDialog.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/SavingDuringPlay.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/SaveGameTexts.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The frame around the name field and the list.
const FrameStyle* ListFrame()
{
    // May be null; the two helpers below then treat the frame as having no thickness, and Draw
    // leaves it out.
    return GetShadowBackgroundFrame();
}

Rect ListFrameInner(const Rect& rect)
{
    Rect inner = rect;
    if (const FrameStyle* frame = ListFrame())
        frame->GetInnerRect(&inner, rect);
    return inner;
}

int32_t ListFrameOuterHeight(int32_t height)
{
    const FrameStyle* frame = ListFrame();
    return frame ? frame->OuterHeight(height) : height;
}

// Needs a saving game that is active and has a simulation; SaveTo does nothing otherwise.
bool HasRunningGame()
{
    const ISavingGame* game = GetSavingGame();
    return game && game->IsActive() && game->GetSimulation();
}

} // namespace

SaveGameDialog::SaveGameDialog(const std::string& profileName, const std::string& gameName)
    : m_Title(g_strSavegamedlgTitle, kTitleFontHeight),
      m_Label(g_strSavegamedlgFileeditLabel, kFieldFontHeight), m_Name(EDIT_FILE_NAME | EDIT_SUBMIT),
      m_SaveButton(g_strCommonSave), m_DoneButton(g_strCommonDone), m_List(true), m_GameName(gameName)
{
    m_Title.SetMouseTransparent(true);
    m_Label.SetMouseTransparent(true);
    m_Label.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    m_Name.SetMaxLength(kMaxNameLength);
    Font fieldFont;
    fieldFont.Load(DefaultUIFontDesc(kFieldFontHeight));
    m_Name.GetEditText().SetFont(fieldFont);
    m_Name.SetTextAndValue(profileName, false);
    // Both buttons take the wider one's width, so their left edges line up in OnResize.
    m_ButtonWidth = std::max({0, m_SaveButton.GetPreferredWidth(), m_DoneButton.GetPreferredWidth()});
    for (Panel* child :
         std::initializer_list<Panel*>{&m_Title, &m_Label, &m_Name, &m_SaveButton, &m_DoneButton, &m_List})
        child->SetParent(this);
    // The default writer, which SetWriter can replace.
    m_Writer = [](const std::string& path) { return SaveGameWithAIData(path.c_str()); };
    RefreshList();
}

SaveGameDialog::~SaveGameDialog()
{
    // The message dialogs go first, because their callbacks hold a pointer to this object.
    m_pMessage.reset();
    m_pConfirm.reset();
    for (Panel* child :
         std::initializer_list<Panel*>{&m_List, &m_DoneButton, &m_SaveButton, &m_Name, &m_Label, &m_Title})
        child->SetParent(nullptr);
}

void SaveGameDialog::OnShown()
{
    // An empty game name leaves the profile name from the constructor in the field.
    if (!m_GameName.empty())
        m_Name.SetTextAndValue(m_GameName, false);
    FocusName();
}

void SaveGameDialog::FocusName()
{
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->SetFocus(&m_Name);
}

// Spaces around the name are dropped, so "  Alpha " and "Alpha" lead to the same file. False also
// comes back when MakeFileName rejects the name.
bool SaveGameDialog::GetSavePath(std::string& path) const
{
    path.clear();
    const std::string name = TrimString(m_Name.GetText());
    if (name.empty())
        return false;
    return SaveGame::MakeFileName(path, name.c_str(), false);
}

bool SaveGameDialog::OnNotify(Panel* sender, const void* data)
{
    // Null data reads as code 0 here, which for the Save and Done buttons counts as a press.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : 0;
    if (sender == &m_DoneButton) {
        if (code == 0)
            Close(1);
    } else if (sender == &m_List) {
        if (code == LIST_NOTIFY_SELECTION) {
            // Picking a saved game copies its base name into the field, so saving over it takes
            // just the Save button and the question. Without a selected row the typed name stays.
            if (const auto* row = static_cast<const SavedGameRow*>(m_List.GetLastSelected()))
                m_Name.SetTextAndValue(PathGetBaseName(row->GetInfo().m_FileName), false);
        } else if (code == 1) {
            FocusName();
        } else if (code == 2) {
            RefreshList();
        }
    } else if ((sender == &m_SaveButton && code == 0) || (sender == &m_Name && code == 1)) {
        Save();
    }
    return true;
}

void SaveGameDialog::Save()
{
    std::string path;
    if (!GetSavePath(path))
        return;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        SaveTo(path);
        return;
    }
    std::string text = FormatToString(g_strSavegamedlgConfirmOverwrite, PathGetBaseName(path).c_str());
    // The old question is destroyed before the new one is made; a plain assignment would have both
    // alive for a moment.
    m_pConfirm.reset();
    m_pConfirm = MakeMessage(std::string(), text, true);
    // The path is kept with the question, so the answer applies to the file that was asked about
    // and not to whatever the name field holds by then.
    m_ConfirmPath = path;
    m_pConfirm->SetResultCallback(OnConfirmClosed, this);
    PanelManager* manager = PanelManager::GetCurrent();
    // Takes the focus from the name field while the question is open; OnConfirmClosed gives it
    // back.
    if (manager && manager->GetFocus() == &m_Name)
        manager->SetFocus(nullptr);
    ShowCentred(*m_pConfirm);
}

void SaveGameDialog::OnConfirmClosed(Dialog* dialog, int32_t result, void* data)
{
    auto* self = static_cast<SaveGameDialog*>(data);
    if (!self || !dialog || dialog != self->m_pConfirm.get())
        return;
    // Copied before the member is cleared. The question is also gone before SaveTo puts up its own
    // message, so the two do not overlap.
    const std::string path = self->m_ConfirmPath;
    std::unique_ptr<MessageDialog> closed = std::move(self->m_pConfirm);
    self->m_ConfirmPath.clear();
    closed.reset();
    self->FocusName();
    // Any other result leaves the existing file alone and returns to the name field.
    if (result == 1)
        self->SaveTo(path);
}

void SaveGameDialog::SaveTo(const std::string& path)
{
    if (path.empty() || !HasRunningGame())
        return;
    std::error_code error;
    // The error is not looked at here; whether the save worked is judged by the writer's result
    // alone. An empty writer counts as a failure.
    std::filesystem::create_directories("SavedGames", error);
    // The writer puts the new file in place of the old one only once it is
    // whole: a failed or cut save leaves the previous file as it was.
    const bool saved = m_Writer && m_Writer(path);
    if (!saved)
        LogWarningLevel(2, "SaveGameDialog: saving %s failed; the previous file is kept.\n", path.c_str());
    m_pMessage.reset();
    m_pMessage = MakeMessage(saved ? g_strSavegamedlgSaveSuccessful : g_strSavegamedlgSaveFailed,
                             std::string(), false);
    // Remembered for OnMessageClosed, which cannot tell from the message itself whether the save
    // worked.
    m_bMessageAfterSuccess = saved;
    m_pMessage->SetResultCallback(OnMessageClosed, this);
    ShowCentred(*m_pMessage);
    // Read again so that a newly written game shows up in the list.
    RefreshList();
}

// How the message was closed does not matter, only whether the save before it succeeded. Close
// comes last, after the message is destroyed and the focus is set.
void SaveGameDialog::OnMessageClosed(Dialog* dialog, int32_t /*result*/, void* data)
{
    auto* self = static_cast<SaveGameDialog*>(data);
    if (!self || !dialog || dialog != self->m_pMessage.get())
        return;
    std::unique_ptr<MessageDialog> closed = std::move(self->m_pMessage);
    closed.reset();
    self->FocusName();
    if (self->m_bMessageAfterSuccess)
        self->Close(1);
}

std::unique_ptr<MessageDialog> SaveGameDialog::MakeMessage(const std::string& title, const std::string& text,
                                                           bool twoButtons)
{
    MessageDialogDesc desc;
    std::copy(g_SavegameBorderColor, g_SavegameBorderColor + 4, desc.m_BorderColor);
    std::copy(g_SavegameFillColor, g_SavegameFillColor + 4, desc.m_FillColor);
    desc.m_Title = title;
    desc.m_Text = text;
    desc.m_bTwoButtons = twoButtons;
    return std::make_unique<MessageDialog>(desc);
}

// Centres on the dialog's current rectangle: a 300 x 120 message over a 600 x 400 dialog at (100,
// 50) goes to (250, 190).
void SaveGameDialog::ShowCentred(MessageDialog& dialog)
{
    const Rect& r = GetRect();
    const int32_t width = dialog.ComputeWidth();
    const int32_t height = dialog.ComputeHeight();
    dialog.Show(Rect{r.x + (r.width - width) / 2, r.y + (r.height - height) / 2, width, height}, true,
                nullptr, GetDialogManager());
}

void SaveGameDialog::RefreshList()
{
    FillFromSavedGames(m_List);
}

void SaveGameDialog::OnResize(const Rect& rect)
{
    Rect inner = rect;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t separation = GetPanelSeparation();
    const int32_t titleHeight = m_Title.GetLineHeight();
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, titleHeight});

    const int32_t c = inner.y + titleHeight + separation;
    const int32_t fieldLine = m_Name.GetEditText().GetFont().GetLineHeight();
    // A font without a line height falls back to the nominal height, so the field does not
    // collapse.
    const int32_t fieldHeight = ListFrameOuterHeight(fieldLine > 0 ? fieldLine : kFieldFontHeight);
    const int32_t rowHeight =
        std::max({m_Label.GetLineHeight(), fieldHeight, m_SaveButton.GetPreferredHeight()});
    const int32_t labelWidth = FontTextWidth(m_Label.GetTextBlock().GetFont(), m_Label.GetText());
    m_Label.SetRect(Rect{inner.x, c, labelWidth, rowHeight});

    const int32_t saveHeight = m_SaveButton.GetPreferredHeight();
    const int32_t saveX = inner.x + inner.width - m_ButtonWidth;
    m_SaveButton.SetRect(Rect{saveX, c + (rowHeight - saveHeight) / 2, m_ButtonWidth, saveHeight});
    const int32_t labelRight = inner.x + labelWidth;
    // The name field fills the space between label and Save button, one separation from each. With
    // the label ending at 90, the button at 490 and a separation of 8, its frame runs from 98 to
    // 482. The field itself gets the inner part, as the frame is drawn around it.
    m_Name.SetRect(ListFrameInner(Rect{labelRight + separation, c + (rowHeight - fieldHeight) / 2,
                                       std::max(0, saveX - labelRight - 2 * separation), fieldHeight}));

    const int32_t doneHeight = m_DoneButton.GetPreferredHeight();
    const int32_t doneX = inner.x + inner.width - m_ButtonWidth;
    const int32_t doneY = inner.y + inner.height - doneHeight;
    m_DoneButton.SetRect(Rect{doneX, doneY, m_ButtonWidth, doneHeight});
    // The lower line runs level with the middle of the Done button and stops one separation before
    // it.
    m_LowerLine = Rect{inner.x, doneY + (doneHeight - kLineHeight) / 2,
                       std::max(0, doneX - inner.x - separation), kLineHeight};
    m_UpperLine =
        Rect{inner.x, c + rowHeight + GetThinBorderFrame().OuterHeight(0) / 2, inner.width, kLineHeight};

    // The list sits with equal gaps above and below it.
    const int32_t bottom = doneY - separation;
    // The distance from the list's bottom to the lower line is repeated under the upper one. With
    // Done at y = 350, 30 high, and a separation of 8, the line is at 364 and the list ends at
    // 342, a gap of 22; an upper line at 90 then puts the list's top at 114.
    const int32_t gap = m_LowerLine.y - bottom;
    const int32_t top = m_UpperLine.y + kLineHeight + gap;
    m_List.SetRect(ListFrameInner(Rect{inner.x, top, inner.width, std::max(0, bottom - top)}));

    // A message that is open moves along to the new centre.
    if (m_pMessage)
        ShowCentred(*m_pMessage);
}

void SaveGameDialog::Draw()
{
    static const float kFrameColour[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    // Painted from back to front: fill, highlight, border, then the lines and frames on top.
    GetThinBorderFillFrame(0).Draw(GetRect(), g_SavegameFillColor);
    DrawHorizontalBar(GetRect(), g_SavegameFillhlColor);
    GetThinBorderFrame().Draw(GetRect(), g_SavegameBorderColor);
    if (const GUIResources* resources = GUIResources::Get()) {
        resources->DrawWhiteBlock(m_UpperLine, g_SavegameBorderColor);
        resources->DrawWhiteBlock(m_LowerLine, g_SavegameBorderColor);
    }
    if (const FrameStyle* frame = ListFrame()) {
        for (const Panel* child : std::initializer_list<const Panel*>{&m_Name, &m_List}) {
            Rect around;
            // Reverses ListFrameInner from OnResize, getting the frame's outer edge back from the
            // child's rectangle.
            frame->GetOuterRect(around, child->GetRect());
            frame->Draw(around, kFrameColour);
        }
    }
}
