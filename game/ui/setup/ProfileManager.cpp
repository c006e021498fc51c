/*
 * Keeps the list's rows, m_Files and the store in step for the profile dialog. FillList reads the
 * store anew, then UpdateButtons and ShowSelectedDetails work from the selection it left, so they
 * run after it. OnNotify turns control notices into store calls, a close or a child dialog held in
 * m_pChild, one at a time. When that child closes, OnChildClosed runs the same three steps again,
 * because the child works on the same store.
 */
#include "game/ui/setup/ProfileManager.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/TextItem.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/ProfileDialogs.h"
#include "game/ui/setup/ProfileStore.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_Title, "PROFILEMAN_TITLE");
DECLARE_LOCALIZED_STRING(s_BtnCreate, "PROFILEMAN_BTN_CREATE");
DECLARE_LOCALIZED_STRING(s_BtnDelete, "PROFILEMAN_BTN_DELETE");

// Falls back to the text block's nominal font height when no font is loaded, so OnResize still
// gets a title height to lay out from.
int32_t LineHeight(const TextBox& box)
{
    const Font& font = box.GetTextBlock().GetFont();
    return font.IsLoaded() ? font.GetLineHeight() : box.GetTextBlock().GetFontHeight();
}

} // namespace

void RegisterProfileManagerLabels()
{
    // Passes this source file's own path, so the call has to stay in the file that declares the
    // labels.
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

    // Taken once, before a row click can switch profiles, because Done compares against it later.
    // The 64-bit field keeps -1 (no current profile) apart from every 32-bit id, 4294967295
    // included; an id of 0 still counts as an opening profile.
    const std::string current = m_Store.GetCurrentProfile();
    m_OpeningID = current.empty() ? -1 : static_cast<int64_t>(m_Store.ReadID(current));
    FillList();
    UpdateButtons();
    ShowSelectedDetails();
}

ProfileManager::~ProfileManager()
{
    // The open question goes first, while the manager it calls back is still whole. The loop below
    // walks a copy of the child list, so detaching a panel cannot disturb the iteration.
    m_pChild.reset();
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// Row i of the list stands for m_Files[i]; GetSelectedFile relies on this, so both are rebuilt
// together.
void ProfileManager::FillList()
{
    m_Files = m_Store.ListProfiles();
    m_List.Clear();
    for (size_t i = 0; i < m_Files.size(); ++i)
        AddTextItem(&m_List, m_Store.ReadName(m_Files[i]), static_cast<int32_t>(i));
    const std::string current = m_Store.GetCurrentProfile();
    int32_t selected = -1;
    if (!current.empty()) {
        // Matches by id, not by path, and the first match wins: with ids 5, 7, 7 and current id 7,
        // row 1 is selected. Without a current profile or a match, selected stays -1.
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
    // With a single file the button stays disabled, so the last profile cannot be deleted from
    // here.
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

// Takes ownership of the child; if a question is already open, the new one is destroyed on return
// without being shown.
void ProfileManager::ShowChild(std::unique_ptr<Dialog> child, ChildKind kind)
{
    if (m_pChild)
        return;
    // Child and kind are stored before Show, because OnChildClosed recognises the dialog by
    // m_pChild and reads m_ChildKind.
    m_pChild = std::move(child);
    m_ChildKind = kind;
    m_pChild->SetCallback(&ProfileManager::OnChildClosed, this);
    const Rect& own = m_pChild->GetRect();
    m_pChild->Show(CenterRectIn(Rect{0, 0, own.width, own.height}, GetRect()), true, nullptr,
                   GetDialogManager());
}

void ProfileManager::OpenCreateDialog(bool mandatory)
{
    // ShowChild tests this too; testing here saves building a dialog that would be thrown away.
    if (m_pChild)
        return;
    auto dialog = std::make_unique<ProfileCreateDialog>(m_Store, mandatory);
    // The size has to be set before ShowChild, which centres the dialog by its own width and
    // height.
    dialog->SetRect(Rect{0, 0, TextInputDialog::kWidth, dialog->ComputeHeight()});
    ShowChild(std::move(dialog), CHILD_CREATE);
}

void ProfileManager::OnChildClosed(Dialog* dialog, int32_t result, void* data)
{
    auto* manager = static_cast<ProfileManager*>(data);
    // This callback owns the dialog it is handed, so one that is not the current child is deleted
    // here and changes nothing else.
    if (dialog != manager->m_pChild.get()) {
        delete dialog;
        return;
    }
    // Emptying m_pChild lets another question open, while the local pointer keeps the closed
    // dialog alive until this function returns.
    std::unique_ptr<Dialog> closed = std::move(manager->m_pChild);
    const ChildKind kind = manager->m_ChildKind;
    manager->m_ChildKind = CHILD_NONE;
    manager->FillList();
    manager->UpdateButtons();
    manager->ShowSelectedDetails();
    // The question switched to the profile on its OK.
    if (result == 1 && kind == CHILD_SWITCH)
        manager->Close(1);
}

bool ProfileManager::OnNotify(Panel* sender, const void* data)
{
    // A notice without data counts as code -1 and, like any code other than 0, is left unhandled.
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
        // Opened on id 7, a click on id 9 makes 9 current at once and Done then asks; clicking
        // back to 7 first lets Done close without a question.
        if (m_OpeningID == -1 || file.empty() || static_cast<int64_t>(m_Store.ReadID(file)) == m_OpeningID) {
            // Two files can share an id, so the chosen path may differ from the current one even
            // when the ids agree.
            if (!file.empty() && file != m_Store.GetCurrentProfile())
                m_Store.SwitchProfile(file);
            Close(1);
        } else {
            ShowChild(std::make_unique<ProfileSwitchDialog>(m_Store, m_Store.ReadName(file), file),
                      CHILD_SWITCH);
        }
        return true;
    }
    if (sender == &m_Create) {
        OpenCreateDialog(false);
        return true;
    }
    if (sender == &m_Delete) {
        const std::string file = GetSelectedFile();
        if (!file.empty())
            ShowChild(std::make_unique<ProfileDeleteDialog>(m_Store, m_Store.ReadName(file), file),
                      CHILD_DELETE);
        return true;
    }
    return false;
}

void ProfileManager::OnResize(const Rect& rect)
{
    // Without a menu frame the whole rectangle is used.
    Rect r = rect;
    if (const FrameStyle* frame = GetMainMenuDialogFrame())
        frame->GetInnerRect(&r, rect);
    const int32_t sep = GetPanelSeparation();
    const FrameStyle& listFrame = GetEditBackgroundFrame();
    const int32_t titleHeight = LineHeight(m_Title);
    m_Title.SetRect(Rect{r.x, r.y, r.width, titleHeight});

    const int32_t listTop = r.y + titleHeight + sep;
    // The area is the outer rectangle, kept for Draw to paint the background; the list gets the
    // part inside the frame.
    m_ListArea = Rect{r.x, listTop, r.width / 2, std::max(0, r.y + r.height - listTop)};
    Rect listInner = m_ListArea;
    listFrame.GetInnerRect(&listInner, m_ListArea);
    m_List.SetRect(listInner);

    // The buttons share the widest preferred width and stack upwards from the bottom right, with a
    // double gap above Done. For a bottom edge at 500, height 30 and gap 10, they start at 470,
    // 420 and 380.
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
    // Ends one gap above the create button: with that button at 380, a gap of 10 and listTop 46,
    // the height is 324.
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
