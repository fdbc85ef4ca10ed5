#pragma once
// The open dialog: GetOpenFileNameW, Explorer style.

#include "Peers.h"

#include <windows.h>

namespace win32 {

class Win32OpenDialog final : public OpenDialogPeer {
public:
    explicit Win32OpenDialog(HWND owner) : owner_(owner) {}
    OpenResult Run(const OpenRequest& request) override;

private:
    HWND owner_;
};

} // namespace win32
