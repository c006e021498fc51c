#include "game/ui/setup/ProfileDialogs.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"

DECLARE_LOCALIZED_STRING(s_CreateText, "PROFILEMAN_CREATEDLG_TEXT");
DECLARE_LOCALIZED_STRING(s_DeleteText, "PROFILEMAN_DELETEDLG_TEXT");
DECLARE_LOCALIZED_STRING(s_SwitchText, "PROFILEMAN_SWITCHDLG_TEXT");

namespace {

// The question goes into the title line; the body stays empty.
MessageDialogDesc QuestionDesc(const char* format, const std::string& name)
{
    MessageDialogDesc desc;
    desc.m_Title = FormatToString(format, name.c_str());
    if (desc.m_Title.size() > 255)
        desc.m_Title.resize(255);
    desc.m_bTwoButtons = true;
    return desc;
}

TextInputDialogDesc CreateDesc()
{
    TextInputDialogDesc desc;
    desc.m_Prompt = s_CreateText;
    desc.m_MaxLength = ProfileCreateDialog::kMaxLength;
    desc.m_ExcludedChars = ProfileCreateDialog::kRefusedCharacters;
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
    const std::vector<std::string> profiles = m_Store.ListProfiles();
    if (profiles.size() <= 1)
        return true; // the last profile stays
    if (!m_Store.DeleteProfile(m_Path)) {
        LogWarningLevel(2, "ProfileDeleteDialog: the profile %s was not deleted.\n", m_Path.c_str());
        return true;
    }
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

ProfileCreateDialog::ProfileCreateDialog(IProfileStore& store, bool mandatory)
    : TextInputDialog(CreateDesc()), m_Store(store), m_bMandatory(mandatory)
{
    GetCancelButton().SetEnabled(!mandatory);
    OnTextChanged();
}

void ProfileCreateDialog::OnTextChanged()
{
    GetOKButton().SetEnabled(!GetText().empty());
}

bool ProfileCreateDialog::OnAccept()
{
    const std::string name = GetText();
    const std::string path = ProfilePathForName(name);
    // The store writes the new profile's default key bindings with it.
    if (!name.empty() && m_Store.CreateProfile(path, name)) {
        m_Store.SwitchProfile(path);
        return true;
    }
    SetText("");
    return !m_bMandatory;
}

void RegisterProfileDialogsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
