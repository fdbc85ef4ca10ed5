#pragma once
// What a backend supplies. Each control owns one small peer that draws it and feeds it
// input: the peer's widget events call the control's input methods, and the control
// tells its peer what to show. Every rule of behaviour lives in the controls; a peer
// only draws and reports. Without a backend the controls have no peers and work alone.

#include "Graphics.h"
#include "InstalledBackend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm;
class TEdit;
class TLabel;
class TBitBtn;
class TCheckListBox;
class TOpenDialog;

// The backend's own window or widget behind a peer. Only the backend that made it
// defines it and looks inside; the toolkit hands it on unopened, so a backend reaches
// the native parent of a new peer without casting.
class NativeWindow;

// One peer for every kind of control. A call that only some kinds use has a default
// that does what the other kinds need.
class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual NativeWindow* Native() = 0;
    // Client coordinates of the parent form, in pixels.
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetFont(const TFont& font) = 0;
    virtual void SetColor(TColor color) = 0;
    // A caption, or the text of an edit box. Never reported back as input.
    virtual void SetText(const std::string& text) = 0;
    virtual void SetFocus() = 0;
    // Draws the whole control again from its control's state.
    virtual void Invalidate() = 0;
    // Draws one item of a list again (its state, or whether it is the current item).
    virtual void InvalidateItem(int) { Invalidate(); }
    // Width in pixels of `text` drawn in `font`.
    virtual int TextWidth(const std::string&, const TFont&) { return 0; }
    // Width in pixels of the system's check box glyph; the classic glyph's by default.
    virtual int CheckWidth() { return ClassicCheckWidth; }
    // What assistive technology (a screen reader) says for the control: its name and
    // a longer description. A backend without an accessibility bridge ignores them.
    virtual void SetAccessibleName(const std::string&) {}
    virtual void SetAccessibleDescription(const std::string&) {}

    static constexpr int ClassicCheckWidth = 13;
};

class FormPeer : public ControlPeer {
public:
    virtual void SetClientSize(int width, int height) = 0;
    // The focusable controls in the order Tab visits them.
    virtual void SetTabOrder(const std::vector<ControlPeer*>& order) = 0;
    // Places the window centred on the primary screen.
    virtual void CenterOnScreen() = 0;
    virtual void Show() = 0;
};

struct FileFilter {
    std::string name;
    std::string pattern; // as written in the filter text, e.g. "*.*" or "*.ico"
};

struct OpenRequest {
    std::string fileName; // put into the file name box
    std::vector<FileFilter> filters;
    int filterIndex = 1; // 1-based
    bool allowMultiSelect = false;
    bool fileMustExist = false;
    bool enableSizing = false;
};

struct OpenResult {
    bool confirmed = false;
    std::vector<std::string> files; // full paths, in the dialog's order
    int filterIndex = 1;            // the filter chosen last, 1-based
    // Chosen names the backend could not match to exactly one name on disk, as the
    // dialog showed them; they are not among `files`.
    std::vector<std::string> unresolved;
};

class OpenDialogPeer {
public:
    virtual ~OpenDialogPeer() = default;
    // Shows the dialog and waits for the user.
    virtual OpenResult Run(const OpenRequest& request) = 0;
};

class ApplicationPeer {
public:
    virtual ~ApplicationPeer() = default;
    // The program's name as desktops show it. Set before the first window is made.
    virtual void SetTitle(const std::string& title) = 0;
    // Processes input until the main window is closed.
    virtual void Run() = 0;
    // A modal message box with a stop icon and an OK button.
    virtual void ShowError(const std::string& title, const std::string& message) = 0;
    // Shows or takes away the busy cursor.
    virtual void SetBusy(bool busy) = 0;

    // While the program waits for work on other threads: between BeginWait and EndWait
    // the windows paint, a close of a window is refused, and the user's input is held or
    // dropped as each PumpWait says.
    virtual void BeginWait() {}
    virtual void EndWait() {}
    // Paints and takes what is pending, for at most `milliseconds` or until woken. With
    // `holdInput` the user's input stays queued, in order; without, only Esc acts and the
    // rest is dropped (never applied later, out of order). True when Esc was pressed.
    virtual bool PumpWait(int milliseconds, bool holdInput) = 0;
    // Ends a PumpWait early: callable from any thread, at any time.
    virtual std::function<void()> Waker() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual ApplicationPeer& Application() = 0;
    virtual std::unique_ptr<FormPeer> CreateForm(TForm& form) = 0;
    virtual std::unique_ptr<ControlPeer> CreateEdit(TEdit& edit, FormPeer& parent) = 0;
    virtual std::unique_ptr<ControlPeer> CreateButton(TBitBtn& button, FormPeer& parent) = 0;
    virtual std::unique_ptr<ControlPeer> CreateLabel(TLabel& label, FormPeer& parent) = 0;
    virtual std::unique_ptr<ControlPeer> CreateCheckList(TCheckListBox& list, FormPeer& parent) = 0;
    virtual std::unique_ptr<OpenDialogPeer> CreateOpenDialog(TOpenDialog& dialog, FormPeer* parent) = 0;
};
