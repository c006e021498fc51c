#pragma once
// The main menu's modal dialog of player profiles: the profile files in a list
// (one row per "Profiles/Profile_*.ini", showing its ProfileName), the chosen
// profile's statistics and badges beside it, and a column of three buttons
// (create, delete, done). A row click makes that profile current at once;
// done asks first when the chosen profile is not the one current when the
// dialog opened. Deleting needs two or more profile files. Reading, writing
// and switching profiles are the application's (IProfileStore).
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/List.h"
#include "engine/ui/TextBox.h"
#include "game/ui/setup/ProfileDetails.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IProfileStore;

class ProfileManager : public Dialog {
public:
    static constexpr int32_t kWidth = 600;
    static constexpr int32_t kHeight = 500;
    static constexpr int32_t kTitleFontHeight = 36;
    static constexpr const char* kProfilePattern = "Profiles/Profile_*.ini";
    // The open question, if any.
    enum ChildKind : int32_t { CHILD_NONE = 0, CHILD_CREATE, CHILD_DELETE, CHILD_SWITCH };

    explicit ProfileManager(IProfileStore& store);
    ~ProfileManager() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    // The prompt for a new profile's name, modal over the manager; the menu
    // opens it mandatory at once when no valid profile exists.
    void OpenCreateDialog(bool mandatory);

    const std::vector<std::string>& GetFiles() const { return m_Files; }
    TextList& GetList() { return m_List; }
    ProfileDetails& GetDetails() { return m_Details; }
    LCRButton& GetCreateButton() { return m_Create; }
    LCRButton& GetDeleteButton() { return m_Delete; }
    LCRButton& GetDoneButton() { return m_Done; }
    Dialog* GetChildDialog() const { return m_pChild.get(); }
    ChildKind GetChildKind() const { return m_ChildKind; }
    int64_t GetOpeningProfileID() const { return m_OpeningID; }
    // The selected row's file; empty without a selection.
    std::string GetSelectedFile() const;

private:
    static void OnChildClosed(Dialog* dialog, int32_t result, void* manager);
    void FillList();
    void UpdateButtons();
    void ShowSelectedDetails();
    // Centred over the manager, modal; nothing while another is open.
    void ShowChild(std::unique_ptr<Dialog> child, ChildKind kind);

    IProfileStore& m_Store;
    TextBox m_Title;
    TextList m_List;
    std::vector<std::string> m_Files;
    ProfileDetails m_Details;
    LCRButton m_Create;
    LCRButton m_Delete;
    LCRButton m_Done;
    int64_t m_OpeningID = -1;
    std::unique_ptr<Dialog> m_pChild;
    ChildKind m_ChildKind = CHILD_NONE;
    Rect m_ListArea;
    Rect m_DetailsArea;
};
