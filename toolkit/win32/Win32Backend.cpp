#include "Win32Backend.h"

#include "Win32CheckList.h"
#include "Win32Controls.h"
#include "Win32OpenDialog.h"

namespace win32 {
namespace {

HWND HandleOf(FormPeer& form)
{
    return form.Native()->Handle();
}

} // namespace

Win32Backend::Win32Backend()
{
    SetBackend(this);
}

Win32Backend::~Win32Backend()
{
    SetBackend(nullptr);
}

std::unique_ptr<FormPeer> Win32Backend::CreateForm(TForm& form)
{
    return std::make_unique<Win32Form>(form, application_);
}

std::unique_ptr<ControlPeer> Win32Backend::CreateEdit(TEdit& edit, FormPeer& parent)
{
    return std::make_unique<Win32Edit>(edit, HandleOf(parent));
}

std::unique_ptr<ControlPeer> Win32Backend::CreateButton(TBitBtn& button, FormPeer& parent)
{
    return std::make_unique<Win32Button>(button, HandleOf(parent));
}

std::unique_ptr<ControlPeer> Win32Backend::CreateLabel(TLabel& label, FormPeer& parent)
{
    return std::make_unique<Win32Label>(label, HandleOf(parent));
}

std::unique_ptr<ControlPeer> Win32Backend::CreateCheckList(TCheckListBox& list, FormPeer& parent)
{
    return std::make_unique<Win32CheckList>(list, HandleOf(parent));
}

std::unique_ptr<OpenDialogPeer> Win32Backend::CreateOpenDialog(TOpenDialog&, FormPeer* parent)
{
    return std::make_unique<Win32OpenDialog>(parent ? HandleOf(*parent) : nullptr);
}

} // namespace win32
