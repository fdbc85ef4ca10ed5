#pragma once
// The toolkit's backend on Windows: it makes the Win32 peers and is installed for as
// long as it lives.

#include "Peers.h"
#include "Win32Form.h"

namespace win32 {

class Win32Backend final : public Backend {
public:
    Win32Backend();
    ~Win32Backend() override;

    ApplicationPeer& Application() override { return application_; }
    std::unique_ptr<FormPeer> CreateForm(TForm& form) override;
    std::unique_ptr<ControlPeer> CreateEdit(TEdit& edit, FormPeer& parent) override;
    std::unique_ptr<ControlPeer> CreateButton(TBitBtn& button, FormPeer& parent) override;
    std::unique_ptr<ControlPeer> CreateLabel(TLabel& label, FormPeer& parent) override;
    std::unique_ptr<ControlPeer> CreateCheckList(TCheckListBox& list, FormPeer& parent) override;
    std::unique_ptr<OpenDialogPeer> CreateOpenDialog(TOpenDialog& dialog, FormPeer* parent) override;

private:
    Win32Application application_;
};

} // namespace win32
