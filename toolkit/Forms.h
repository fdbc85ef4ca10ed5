#pragma once
// The window and the application object that runs it.

#include "Controls.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

enum class TPosition : std::uint8_t { poDesigned, poScreenCenter };
enum class TFormBorderStyle : std::uint8_t { bsSizeable, bsSingle };
enum class TBorderIcon : std::uint8_t { biSystemMenu, biMinimize, biMaximize };
using TBorderIcons = std::set<TBorderIcon>;

// The frame a window gets, as a system window draws its border settings: the boxes
// in the caption bar stand only beside the system menu, which carries the close box.
struct TFormFrame {
    bool sizeable = true;
    bool systemMenu = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
    bool operator==(const TFormFrame&) const = default;
};

// Centring a window frame and all, as Windows centres one, where a window manager adds
// the frame only after the window shows. The client area is centred first; when a
// frame first shows around it, the framed window is centred once more, unless the
// window was moved from where it was put meanwhile. After either it is left alone.
class TFrameCentring {
public:
    // The top-left corner that centres a rectangle of `width` by `height` on `screen`.
    static TPoint Centred(int width, int height, const TRect& screen);
    // The client area was put at `at`.
    void Placed(TPoint at) { placed_ = at; }
    // The window as it stands: its client area, and its frame (the same rectangle while
    // no frame is known). Gives the frame's new top-left when the window is to move.
    std::optional<TPoint> Follow(const TRect& client, const TRect& frame, const TRect& screen);

private:
    std::optional<TPoint> placed_; // the client area's top-left, until the frame shows
};

class TForm : public TControl, public TControlParent {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientSize(int width, int height);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    // bsSingle: a caption bar and no sizing border. The peer reads Frame() when the
    // window is first placed or shown.
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style) { borderStyle_ = style; }
    const TBorderIcons& BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(const TBorderIcons& icons) { borderIcons_ = icons; }
    TFormFrame Frame() const;

    // The controls on this form, in the order they were made.
    const std::vector<TControl*>& Controls() const { return controls_; }
    // The focusable controls sorted by TabOrder.
    std::vector<TControl*> TabOrderList() const;

    // Places (centred on first showing when asked), shows, and focuses the first
    // enabled control in tab order.
    void Show();
    // The parent of its controls' peers.
    FormPeer* Peer() const override { return windowPeer_.get(); }

    // Files or folders dropped on the window, full paths in the order given, and the
    // file URLs of another computer the drop brought, as dropped: they name no file here.
    std::function<void(TObject* Sender, const std::vector<std::string>& paths,
                       const std::vector<std::string>& elsewhere)>
        OnDropFiles;
    // Input from the peer.
    void FilesDropped(const std::vector<std::string>& paths, const std::vector<std::string>& elsewhere = {});

private:
    // The form's font and colour pass on to the controls that follow them.
    void FontChanged() override;
    void ColorChanged() override;
    const TFont& FontForControls() const override { return Font(); }
    TColor ColorForControls() const override { return Color(); }
    FormPeer* PeerForControls() const override { return Peer(); }
    void AddControl(TControl* control) override { controls_.push_back(control); }
    void RemoveControl(TControl* control) override;

    std::unique_ptr<FormPeer> windowPeer_;
    std::string caption_;
    int clientWidth_ = 0, clientHeight_ = 0;
    TPosition position_ = TPosition::poDesigned;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TBorderIcons borderIcons_{TBorderIcon::biSystemMenu, TBorderIcon::biMinimize, TBorderIcon::biMaximize};
    bool shown_ = false;
    std::vector<TControl*> controls_;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // The main block's first call, kept for its shape: nothing needs setting up before
    // the title and the forms.
    void Initialize() {}
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    // Makes the form; the first one made becomes the main form.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        reference = new Form(this);
        if (!mainForm_)
            mainForm_ = reference;
    }
    // Shows the main form and processes input until it is closed; then frees the forms.
    void Run();

    // A message box titled with the application's title, with a stop icon and OK. The
    // application makes this the exception sink.
    void ShowException(const std::string& message);

    // The busy cursor while any BeginBusy has no matching EndBusy.
    void BeginBusy();
    void EndBusy();

    // Waiting for work on other threads with the windows painting and only Esc acting
    // (ApplicationPeer::BeginWait). Without a backend a pump returns at once and no Esc
    // comes.
    void BeginWait();
    void EndWait();
    bool PumpWait(int milliseconds, bool holdInput);
    std::function<void()> Waker();

private:
    ApplicationPeer* Peer() const;
    std::string title_;
    TForm* mainForm_ = nullptr;
    int busy_ = 0;
};

extern TApplication* Application;

// Shows the busy cursor for its lifetime.
class TBusyCursor {
public:
    TBusyCursor() { Application->BeginBusy(); }
    ~TBusyCursor() { Application->EndBusy(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// The program's main block. The program defines it; each backend's entry point
// installs the backend and calls it with the files named on the command line, full
// paths in the order given (what "Open With" or a file dropped on the program's icon
// passes).
int ProgramMain(const std::vector<std::string>& files);
