#pragma once
// The profile manager's three small dialogs: the questions before deleting a
// profile and before switching to one, and the prompt for a new profile's
// name. What they do with the profile files goes through IProfileStore, which
// the application implements over its profiles.
#include "engine/ui/MessageDialog.h"
#include "engine/ui/TextInputDialog.h"
#include "game/ui/setup/ProfileStore.h"

#include <string>
#include <vector>

// "Profiles/Profile_<name>.ini".
std::string ProfilePathForName(const std::string& name);

class ProfileDeleteDialog : public MessageDialog {
public:
    ProfileDeleteDialog(IProfileStore& store, const std::string& name, const std::string& path);
    // With more than one profile: deletes this one and switches to the first
    // of the others (as listed before) that can be switched to; with one or
    // none nothing is deleted. Always closes.
    bool OnAccept() override;
    const std::string& GetPath() const { return m_Path; }

private:
    IProfileStore& m_Store;
    std::string m_Name;
    std::string m_Path;
};

class ProfileSwitchDialog : public MessageDialog {
public:
    ProfileSwitchDialog(IProfileStore& store, const std::string& name, const std::string& path);
    bool OnAccept() override;
    const std::string& GetPath() const { return m_Path; }

private:
    IProfileStore& m_Store;
    std::string m_Name;
    std::string m_Path;
};

class ProfileCreateDialog : public TextInputDialog {
public:
    // Mandatory: no profile exists yet, so the dialog cannot be cancelled
    // and stays open until a profile is made. The field takes the store's
    // longest name and refuses the characters a name cannot hold.
    ProfileCreateDialog(IProfileStore& store, bool mandatory);
    // Creates the profile with default key bindings and switches to it. On
    // a failure the field is emptied; a mandatory prompt stays open with the
    // keyboard focus in its field, an optional one closes.
    bool OnAccept() override;
    void OnTextChanged() override;
    bool IsMandatory() const { return m_bMandatory; }

private:
    // False, logged, for a name the store refuses or that cannot become a
    // file name (a refused character, "." or "..").
    bool CreateNamed(const std::string& name);

    IProfileStore& m_Store;
    bool m_bMandatory;
};
