#pragma once
// The save dialog's questions about one saved game (overwrite it, delete it):
// a two-button message whose texts and colours the caller gives, holding the
// saved game's file name for the caller's result callback.
#include "engine/ui/MessageDialog.h"

#include <string>

class SaveGameConfirmDialog : public MessageDialog {
public:
    SaveGameConfirmDialog(const MessageDialogDesc& desc, const std::string& fileName)
        : MessageDialog(desc), m_FileName(fileName)
    {
    }
    const std::string& GetFileName() const { return m_FileName; }

private:
    std::string m_FileName;
};
