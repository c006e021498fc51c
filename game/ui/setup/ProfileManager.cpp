#include "game/ui/setup/ProfileManager.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/TextInputDialog.h"
#include "engine/ui/TextItem.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/ProfileStore.h"

#include <algorithm>
#include <cstdio>

namespace {

DECLARE_LOCALIZED_STRING(s_Title, "PROFILEMAN_TITLE");
DECLARE_LOCALIZED_STRING(s_BtnCreate, "PROFILEMAN_BTN_CREATE");
DECLARE_LOCALIZED_STRING(s_BtnDelete, "PROFILEMAN_BTN_DELETE");
DECLARE_LOCALIZED_STRING(s_CreateText, "PROFILEMAN_CREATEDLG_TEXT");
DECLARE_LOCALIZED_STRING(s_DeleteText, "PROFILEMAN_DELETEDLG_TEXT");
DECLARE_LOCALIZED_STRING(s_SwitchText, "PROFILEMAN_SWITCHDLG_TEXT");

int32_t LineHeight(const TextBox& box)
{
    const Font& font = box.GetTextBlock().GetFont();
    return font.IsLoaded() ? font.GetLineHeight() : box.GetTextBlock().GetFontHeight();
}

// The name prompt: a refused name empties the field and keeps it open.
class ProfileCreateDialog : public TextInputDialog {
public:
    ProfileCreateDialog(ProfileManager& manager, const TextInputDialogDesc& desc)
        : TextInputDialog(desc), m_Manager(manager)
    {
    }
    bool OnAccept() override
    {
        if (m_Manager.CreateProfile(GetText()))
            return true;
        // Typed again at once: the field takes the keys back from the button.
        SetText(nullptr);
        if (PanelManager* panels = PanelManager::GetCurrent())
            panels->SetFocus(&GetEditBox());
        return false;
    }

private:
    ProfileManager& m_Manager;
};

} // namespace

void RegisterProfileManagerLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

ProfileManager::ProfileManager(IProfileStore& store)
    : m_Store(store), m_Create(s_BtnCreate), m_Delete(s_BtnDelete), m_Done(g_strCommonDone)
{
    m_Title.SetParent(this);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Title.GetTextBlock().SetAlignment(TextAlign(1, 0, 0));
    m_Title.SetMouseTransparent(true);
    m_Title.SetText(s_Title);
    for (Panel* child :
         {static_cast<Panel*>(&m_List), static_cast<Panel*>(&m_Details), static_cast<Panel*>(&m_Create),
          static_cast<Panel*>(&m_Delete), static_cast<Panel*>(&m_Done)})
        child->SetParent(this);
    if (m_List.GetRowHeight() <= 0)
        m_List.SetRowHeight(DefaultUIFontHeight()); // headless: no font to measure

    const std::string current = m_Store.GetCurrentProfile();
    m_OpeningID = current.empty() ? -1 : static_cast<int64_t>(m_Store.ReadID(current));
    FillList();
    UpdateButtons();
    ShowSelectedDetails();
}

ProfileManager::~ProfileManager()
{
    m_pChild.reset();
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void ProfileManager::FillList()
{
    m_Files = m_Store.ListProfiles();
    m_List.Clear();
    for (size_t i = 0; i < m_Files.size(); ++i)
        AddTextItem(&m_List, m_Store.ReadName(m_Files[i]), static_cast<int32_t>(i));
    const std::string current = m_Store.GetCurrentProfile();
    int32_t selected = -1;
    if (!current.empty()) {
        const uint32_t id = m_Store.ReadID(current);
        for (size_t i = 0; i < m_Files.size() && selected == -1; ++i)
            if (m_Store.ReadID(m_Files[i]) == id)
                selected = static_cast<int32_t>(i);
    }
    m_List.SelectOnly(selected);
}

std::string ProfileManager::GetSelectedFile() const
{
    const int32_t index = m_List.GetLastSelectedIndex();
    return index >= 0 && index < static_cast<int32_t>(m_Files.size()) ? m_Files[index] : std::string();
}

void ProfileManager::UpdateButtons()
{
    m_Create.SetEnabled(true);
    m_Done.SetEnabled(true);
    const int32_t index = m_List.GetLastSelectedIndex();
    m_Delete.SetEnabled(m_Files.size() >= 2 && index >= 0 && index < static_cast<int32_t>(m_Files.size()));
}

void ProfileManager::ShowSelectedDetails()
{
    const std::string file = GetSelectedFile();
    if (file.empty())
        return; // the panel keeps what it shows
    ProfileSummary summary;
    m_Store.LoadSummary(file, summary); // unreadable: the defaults
    m_Details.ShowProfile(&summary);
}

void ProfileManager::ShowChild(std::unique_ptr<Dialog> child, ChildKind kind)
{
    m_pChild = std::move(child);
    m_ChildKind = kind;
    m_pChild->SetCallback(&ProfileManager::OnChildClosed, this);
    const Rect& own = m_pChild->GetRect();
    m_pChild->Show(CenterRectIn(Rect{0, 0, own.width, own.height}, GetRect()), true, nullptr,
                   GetDialogManager());
}

void ProfileManager::OpenCreateDialog()
{
    if (m_pChild)
        return;
    TextInputDialogDesc desc;
    std::copy(g_GameSetupBorderColor, g_GameSetupBorderColor + 4, desc.m_BorderColor);
    std::copy(g_GameSetupFillColor, g_GameSetupFillColor + 4, desc.m_FillColor);
    desc.m_Prompt = s_CreateText;
    desc.m_MaxLength = m_Store.GetNameMaxLength();
    desc.m_ExcludedChars = m_Store.GetForbiddenNameChars();
    auto dialog = std::make_unique<ProfileCreateDialog>(*this, desc);
    dialog->SetRect(Rect{0, 0, TextInputDialog::kWidth, dialog->ComputeHeight()});
    ShowChild(std::move(dialog), CHILD_CREATE);
}

bool ProfileManager::CreateProfile(const std::string& name)
{
    if (name.empty())
        return false;
    // The name becomes part of a path: no separators or wildcards reach it.
    const std::string forbidden = m_Store.GetForbiddenNameChars();
    if (name.find_first_of(forbidden) != std::string::npos || name == "." || name == "..") {
        LogWarning("ProfileManager: \"%s\" cannot name a profile file\n", name.c_str());
        return false;
    }
    const std::string path = std::string("Profiles") + "/" + "Profile_" + name + ".ini";
    if (!m_Store.CreateProfile(path, name)) {
        LogWarning("ProfileManager: could not create the profile %s\n", path.c_str());
        return false;
    }
    m_Store.SwitchProfile(path);
    return true;
}

void ProfileManager::OpenQuestion(ChildKind kind, const char* format, const std::string& name)
{
    if (m_pChild)
        return;
    char text[512];
    snprintf(text, sizeof(text), format ? format : "%s", name.c_str());
    MessageDialogDesc desc;
    std::copy(g_GameSetupBorderColor, g_GameSetupBorderColor + 4, desc.m_BorderColor);
    std::copy(g_GameSetupFillColor, g_GameSetupFillColor + 4, desc.m_FillColor);
    desc.m_Text = text;
    ShowChild(std::make_unique<MessageDialog>(desc), kind);
}

void ProfileManager::SwitchAndClose(const std::string& file)
{
    if (!file.empty() && file != m_Store.GetCurrentProfile())
        m_Store.SwitchProfile(file);
    Close(1);
}

void ProfileManager::DeleteSelected()
{
    // Never the last profile file.
    if (m_Store.ListProfiles().size() < 2 || m_ChildFile.empty())
        return;
    if (!m_Store.DeleteProfile(m_ChildFile)) {
        LogWarning("ProfileManager: could not delete %s\n", m_ChildFile.c_str());
        return;
    }
    for (const std::string& file : m_Store.ListProfiles())
        if (m_Store.SwitchProfile(file))
            break;
}

void ProfileManager::OnChildClosed(Dialog* dialog, int32_t result, void* data)
{
    auto* manager = static_cast<ProfileManager*>(data);
    if (dialog != manager->m_pChild.get()) {
        delete dialog;
        return;
    }
    std::unique_ptr<Dialog> closed = std::move(manager->m_pChild);
    const ChildKind kind = manager->m_ChildKind;
    manager->m_ChildKind = CHILD_NONE;
    if (result == 1 && kind == CHILD_DELETE)
        manager->DeleteSelected();
    const bool switched = result == 1 && kind == CHILD_SWITCH;
    manager->FillList();
    manager->UpdateButtons();
    manager->ShowSelectedDetails();
    if (switched)
        manager->SwitchAndClose(manager->m_ChildFile);
}

bool ProfileManager::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (code != 0)
        return false;
    if (sender == &m_List) {
        const std::string file = GetSelectedFile();
        if (!file.empty())
            m_Store.SwitchProfile(file);
        UpdateButtons();
        ShowSelectedDetails();
        return true;
    }
    if (sender == &m_Done) {
        const std::string file = GetSelectedFile();
        if (m_OpeningID == -1 || file.empty() || static_cast<int64_t>(m_Store.ReadID(file)) == m_OpeningID) {
            SwitchAndClose(file);
        } else {
            m_ChildFile = file;
            OpenQuestion(CHILD_SWITCH, s_SwitchText, m_Store.ReadName(file));
        }
        return true;
    }
    if (sender == &m_Create) {
        OpenCreateDialog();
        return true;
    }
    if (sender == &m_Delete) {
        const std::string file = GetSelectedFile();
        if (!file.empty()) {
            m_ChildFile = file;
            OpenQuestion(CHILD_DELETE, s_DeleteText, m_Store.ReadName(file));
        }
        return true;
    }
    return false;
}

void ProfileManager::OnResize(const Rect& rect)
{
    Rect r = rect;
    if (const FrameStyle* frame = GetMainMenuDialogFrame())
        frame->GetInnerRect(&r, rect);
    const int32_t sep = GetPanelSeparation();
    const FrameStyle& listFrame = GetEditBackgroundFrame();
    const int32_t titleHeight = LineHeight(m_Title);
    m_Title.SetRect(Rect{r.x, r.y, r.width, titleHeight});

    const int32_t listTop = r.y + titleHeight + sep;
    m_ListArea = Rect{r.x, listTop, r.width / 2, std::max(0, r.y + r.height - listTop)};
    Rect listInner = m_ListArea;
    listFrame.GetInnerRect(&listInner, m_ListArea);
    m_List.SetRect(listInner);

    const int32_t w =
        std::max({0, m_Create.GetPreferredWidth(), m_Delete.GetPreferredWidth(), m_Done.GetPreferredWidth()});
    const int32_t h = m_Done.GetPreferredHeight();
    const int32_t x = r.x + r.width - w;
    const Rect done{x, r.y + r.height - h, w, h};
    const Rect remove{x, done.y - 2 * sep - h, w, h};
    const Rect create{x, remove.y - sep - h, w, h};
    m_Done.SetRect(done);
    m_Delete.SetRect(remove);
    m_Create.SetRect(create);

    const int32_t detailsX = m_ListArea.x + m_ListArea.width + sep;
    m_DetailsArea =
        Rect{detailsX, listTop, std::max(0, r.x + r.width - detailsX), std::max(0, create.y - sep - listTop)};
    Rect detailsInner = m_DetailsArea;
    listFrame.GetInnerRect(&detailsInner, m_DetailsArea);
    m_Details.SetRect(detailsInner);
}

void ProfileManager::Draw()
{
    if (const FrameStyle* frame = GetMainMenuDialogFrame())
        frame->Draw(GetRect(), nullptr);
    GetEditBackgroundFrame().Draw(m_ListArea, g_GameSetupShadowColor);
    GetEditBackgroundFrame().Draw(m_DetailsArea, g_GameSetupShadowColor);
}
