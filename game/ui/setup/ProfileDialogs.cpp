/*
 * Connects three modal prompts to the profile store. The delete and switch questions are built
 * from a localized format and the profile's name, and act on the path only when accepted. The
 * create prompt takes its length limit and refused characters from the store, then checks the name
 * again before making a path of it. The result of OnAccept decides whether a dialog closes: true
 * closes it, false keeps it open.
 */
#include "game/ui/setup/ProfileDialogs.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/PanelManager.h"

DECLARE_LOCALIZED_STRING(s_CreateText, "PROFILEMAN_CREATEDLG_TEXT");
DECLARE_LOCALIZED_STRING(s_DeleteText, "PROFILEMAN_DELETEDLG_TEXT");
DECLARE_LOCALIZED_STRING(s_SwitchText, "PROFILEMAN_SWITCHDLG_TEXT");

namespace {

// The question goes into the title line; the body stays empty.
MessageDialogDesc QuestionDesc(const char* format, const std::string& name)
{
    MessageDialogDesc desc;
    desc.m_Title = FormatToString(format, name.c_str());
    // The limit applies to the finished text, so with a long name the end of the question is what
    // gets cut.
    if (desc.m_Title.size() > 255)
        desc.m_Title.resize(255);
    desc.m_bTwoButtons = true;
    return desc;
}

TextInputDialogDesc CreateDesc(IProfileStore& store)
{
    TextInputDialogDesc desc;
    desc.m_Prompt = s_CreateText;
    desc.m_MaxLength = store.GetNameMaxLength();
    desc.m_ExcludedChars = store.GetForbiddenNameChars();
    return desc;
}

} // namespace

std::string ProfilePathForName(const std::string& name)
{
    return std::string("Profiles") + "/" + "Profile_" + name + ".ini";
}

ProfileDeleteDialog::ProfileDeleteDialog(IProfileStore& store, const std::string& name,
                                         const std::string& path)
    : MessageDialog(QuestionDesc(s_DeleteText, name)), m_Store(store), m_Name(name), m_Path(path)
{
}

bool ProfileDeleteDialog::OnAccept()
{
    // The list is taken before the deletion, so it still contains this profile and the loop below
    // has to skip it. Paths are compared as exact strings, so m_Path must be written the way the
    // store lists it.
    const std::vector<std::string> profiles = m_Store.ListProfiles();
    if (profiles.size() <= 1)
        return true; // the last profile stays
    if (!m_Store.DeleteProfile(m_Path)) {
        LogWarningLevel(2, "ProfileDeleteDialog: the profile %s was not deleted.\n", m_Path.c_str());
        return true;
    }
    // With A, B and C listed and B deleted, A is tried first and C only if switching to A fails.
    for (const std::string& other : profiles)
        if (other != m_Path && m_Store.SwitchProfile(other))
            break;
    return true;
}

ProfileSwitchDialog::ProfileSwitchDialog(IProfileStore& store, const std::string& name,
                                         const std::string& path)
    : MessageDialog(QuestionDesc(s_SwitchText, name)), m_Store(store), m_Name(name), m_Path(path)
{
}

bool ProfileSwitchDialog::OnAccept()
{
    m_Store.SwitchProfile(m_Path);
    return true;
}

// The base is built from the store parameter because m_Store is not yet initialised at that point.
ProfileCreateDialog::ProfileCreateDialog(IProfileStore& store, bool mandatory)
    : TextInputDialog(CreateDesc(store)), m_Store(store), m_bMandatory(mandatory)
{
    GetCancelButton().SetEnabled(!mandatory);
    // The field starts empty, so this disables OK from the start. The base constructor cannot
    // reach this class's override, hence the call here.
    OnTextChanged();
}

void ProfileCreateDialog::OnTextChanged()
{
    GetOKButton().SetEnabled(!GetText().empty());
}

bool ProfileCreateDialog::OnAccept()
{
    if (CreateNamed(GetText()))
        return true;
    // Reached only when no profile was made. The OK button is updated explicitly, so it is
    // disabled again along with the emptied field.
    SetText(nullptr);
    OnTextChanged();
    if (!m_bMandatory)
        return true;
    // Typed again at once: the field takes the keys back from the OK button.
    if (PanelManager* panels = PanelManager::GetCurrent())
        panels->SetFocus(&GetEditBox());
    return false;
}

bool ProfileCreateDialog::CreateNamed(const std::string& name)
{
    if (name.empty())
        return false;
    // The name becomes part of a path; pasted text can hold what the field
    // refuses to type.
    if (name.find_first_of(m_Store.GetForbiddenNameChars()) != std::string::npos || name == "." ||
        name == "..") {
        LogWarning("ProfileCreateDialog: \"%s\" cannot name a profile file\n", name.c_str());
        return false;
    }
    const std::string path = ProfilePathForName(name);
    // The store writes the new profile's default key bindings with it.
    if (!m_Store.CreateProfile(path, name)) {
        LogWarning("ProfileCreateDialog: could not create the profile %s\n", path.c_str());
        return false;
    }
    m_Store.SwitchProfile(path);
    return true;
}

void RegisterProfileDialogsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
