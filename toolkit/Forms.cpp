#include "Forms.h"

#include "ExceptionSink.h"

#include <algorithm>

namespace {
TApplication theApplication;
} // namespace

TApplication* Application = &theApplication;

TForm::TForm(TComponent* owner) : TControl(owner)
{
    SetColor(clBtnFace);
    if (Backend* backend = CurrentBackend()) {
        windowPeer_ = backend->CreateForm(*this);
        ShowState(*windowPeer_);
    }
}

// The controls and their peers go before the window's peer.
TForm::~TForm()
{
    DestroyComponents();
}

void TForm::SetCaption(const std::string& caption)
{
    caption_ = caption;
    if (windowPeer_)
        windowPeer_->SetText(caption_);
}

TPoint TFrameCentring::Centred(int width, int height, const TRect& screen)
{
    return {screen.Left + (screen.Width() - width) / 2, screen.Top + (screen.Height() - height) / 2};
}

std::optional<TPoint> TFrameCentring::Follow(const TRect& client, const TRect& frame, const TRect& screen)
{
    if (!placed_)
        return std::nullopt;
    if (TPoint{client.Left, client.Top} != *placed_) {
        placed_.reset(); // moved: the window stays where it is now
        return std::nullopt;
    }
    if (frame.Width() == client.Width() && frame.Height() == client.Height())
        return std::nullopt; // no frame known yet, or none at all
    placed_.reset();
    return Centred(frame.Width(), frame.Height(), screen);
}

TFormFrame TForm::Frame() const
{
    const bool menu = borderIcons_.contains(TBorderIcon::biSystemMenu);
    return {.sizeable = borderStyle_ == TFormBorderStyle::bsSizeable,
            .systemMenu = menu,
            .minimizeBox = menu && borderIcons_.contains(TBorderIcon::biMinimize),
            .maximizeBox = menu && borderIcons_.contains(TBorderIcon::biMaximize)};
}

void TForm::SetClientSize(int width, int height)
{
    clientWidth_ = width;
    clientHeight_ = height;
    if (windowPeer_)
        windowPeer_->SetClientSize(width, height);
}

void TForm::FontChanged()
{
    for (TControl* control : controls_)
        control->ParentFontChanged(Font());
}

void TForm::ColorChanged()
{
    for (TControl* control : controls_)
        control->ParentColorChanged(Color());
}

void TForm::RemoveControl(TControl* control)
{
    std::erase(controls_, control);
}

std::vector<TControl*> TForm::TabOrderList() const
{
    std::vector<TControl*> order;
    for (TControl* control : controls_)
        if (control->TabStop())
            order.push_back(control);
    std::stable_sort(order.begin(), order.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    return order;
}

void TForm::Show()
{
    const std::vector<TControl*> order = TabOrderList();
    if (windowPeer_) {
        std::vector<ControlPeer*> peers;
        for (TControl* control : order)
            if (control->Peer())
                peers.push_back(control->Peer());
        windowPeer_->SetTabOrder(peers);
        if (!shown_ && position_ == TPosition::poScreenCenter)
            windowPeer_->CenterOnScreen();
        windowPeer_->Show();
    }
    shown_ = true;
    // The focus starts in the first control in tab order that can take it.
    auto first = std::find_if(order.begin(), order.end(), [](const TControl* c) { return c->Enabled(); });
    if (first != order.end() && (*first)->Peer())
        (*first)->Peer()->SetFocus();
}

void TForm::FilesDropped(const std::vector<std::string>& paths, const std::vector<std::string>& elsewhere)
{
    if (!OnDropFiles || (paths.empty() && elsewhere.empty()))
        return;
    CallEvent([&](TObject* sender) { OnDropFiles(sender, paths, elsewhere); }, this);
}

TApplication::TApplication() : TComponent(nullptr)
{
    SetExceptionSink([this](const std::string& message) { ShowException(message); });
}

TApplication::~TApplication()
{
    SetExceptionSink({});
}

ApplicationPeer* TApplication::Peer() const
{
    Backend* backend = CurrentBackend();
    return backend ? &backend->Application() : nullptr;
}

void TApplication::SetTitle(const std::string& title)
{
    title_ = title;
    if (ApplicationPeer* peer = Peer())
        peer->SetTitle(title_);
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    mainForm_->Show();
    if (ApplicationPeer* peer = Peer())
        peer->Run();
    // The forms and their peers go while the backend still stands.
    mainForm_ = nullptr;
    DestroyComponents();
}

void TApplication::ShowException(const std::string& message)
{
    if (ApplicationPeer* peer = Peer())
        peer->ShowError(title_, message);
}

void TApplication::BeginBusy()
{
    if (busy_++ == 0)
        if (ApplicationPeer* peer = Peer())
            peer->SetBusy(true);
}

void TApplication::EndBusy()
{
    if (busy_ > 0 && --busy_ == 0)
        if (ApplicationPeer* peer = Peer())
            peer->SetBusy(false);
}

void TApplication::BeginWait()
{
    if (ApplicationPeer* peer = Peer())
        peer->BeginWait();
}

void TApplication::EndWait()
{
    if (ApplicationPeer* peer = Peer())
        peer->EndWait();
}

bool TApplication::PumpWait(int milliseconds, bool holdInput)
{
    ApplicationPeer* peer = Peer();
    return peer && peer->PumpWait(milliseconds, holdInput);
}

std::function<void()> TApplication::Waker()
{
    if (ApplicationPeer* peer = Peer())
        return peer->Waker();
    return [] {};
}
