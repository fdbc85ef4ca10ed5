#pragma once
// The Qt 6 Widgets backend. Make the QApplication first, then one QtBackend, which
// installs itself for the controls made while it lives.

#include "Controls.h"
#include "Peers.h"

#include <QWidget>

#include <memory>

namespace qtbackend {

class QtBackend : public Backend {
public:
    QtBackend();
    ~QtBackend() override;

    ApplicationPeer& Application() override;
    std::unique_ptr<FormPeer> CreateForm(TForm& form) override;
    std::unique_ptr<ControlPeer> CreateEdit(TEdit& edit, FormPeer& parent) override;
    std::unique_ptr<ControlPeer> CreateButton(TBitBtn& button, FormPeer& parent) override;
    std::unique_ptr<ControlPeer> CreateLabel(TLabel& label, FormPeer& parent) override;
    std::unique_ptr<ControlPeer> CreateCheckList(TCheckListBox& list, FormPeer& parent) override;
    std::unique_ptr<OpenDialogPeer> CreateOpenDialog(TOpenDialog& dialog, FormPeer* parent) override;

    // The widget that shows a control, for tests that drive it with Qt's own input.
    static QWidget* WidgetOf(const TControl& control);

private:
    std::unique_ptr<ApplicationPeer> application_;
};

} // namespace qtbackend
