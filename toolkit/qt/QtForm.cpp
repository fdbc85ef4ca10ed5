// The window: a top-level widget framed as its form asks, which takes files dropped
// on it.

#include "FileUrls.h"
#include "Forms.h"
#include "QtBackend.h"
#include "QtPeer.h"

#include <QChildEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QUrl>

#include <optional>
#include <utility>

namespace qtbackend {
namespace {

// Set while the focus moves for a Tab or Shift+Tab the user pressed.
bool tabKeyMoving = false;

// Tab and Shift+Tab as QWidget reads them: without Ctrl or Alt.
std::optional<bool> TabKeyForward(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return std::nullopt;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return std::nullopt;
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)))
        return false;
    if (key->key() == Qt::Key_Tab)
        return true;
    return std::nullopt;
}

// What a drop brings: the files' names as the file system holds them, and the file URLs
// of another computer, which name no file here. The names are taken from the URL's
// encoded form, where every byte of the name is kept, percent-encoded where it must be;
// QUrl's decoded path would turn a byte that is not UTF-8 into U+FFFD.
struct DroppedNames {
    std::vector<std::string> paths;
    std::vector<std::string> elsewhere;
    bool Empty() const { return paths.empty() && elsewhere.empty(); }
};

DroppedNames NamesOf(const QMimeData* data)
{
    DroppedNames names;
    if (!data || !data->hasUrls())
        return names;
    for (const QUrl& url : data->urls()) {
        TUrlName name = NameOfUrl(url.toEncoded().toStdString());
        if (name.kind == TUrlName::TKind::Path)
            names.paths.push_back(std::move(name.text));
        else if (name.kind == TUrlName::TKind::Elsewhere)
            names.elsewhere.push_back(std::move(name.text));
    }
    return names;
}

class FormWidget final : public QWidget {
public:
    explicit FormWidget(TForm& form) : QWidget(nullptr, Qt::Window), form_(form)
    {
        setAcceptDrops(true);
        setAutoFillBackground(true);
    }

    // Centres the client area on the primary screen; the frame, once the window
    // manager has drawn it, is centred in its turn (TFrameCentring).
    void Centre()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const TPoint at = TFrameCentring::Centred(width(), height(), ToTRect(screen->geometry()));
        setGeometry(QRect(QPoint(at.X, at.Y), size()));
        centring_.Placed({geometry().left(), geometry().top()});
        FollowFrame();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const std::optional<bool> forward = TabKeyForward(event);
        // A dialog over the window moves its own focus.
        if (!forward || static_cast<QWidget*>(watched)->window() != this)
            return false;
        MoveFocusByTabKey(*forward);
        return true;
    }

    // The focus moves on only by Tab. A control that loses it otherwise, because it was
    // disabled or hidden, leaves it with the window, as a system control leaves it:
    // keys typed then reach no control, and Tab goes on into the next one.
    bool focusNextPrevChild(bool next) override
    {
        if (tabKeyMoving)
            return QWidget::focusNextPrevChild(next);
        setFocus(Qt::OtherFocusReason);
        return true;
    }

    // Tab with the focus on the window itself moves it into the controls; Tab in any of
    // the controls comes here through the filter, where it is known to come from the
    // key. The window manager frames the window without moving its client area, so no
    // move tells of the frame: the first paint, once the framed window is mapped, does.
    bool event(QEvent* event) override
    {
        if (const std::optional<bool> forward = TabKeyForward(event)) {
            MoveFocusByTabKey(*forward);
            return true;
        }
        if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        const bool handled = QWidget::event(event);
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Paint: FollowFrame(); break;
        default: break;
        }
        return handled;
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!NamesOf(event->mimeData()).Empty())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const DroppedNames names = NamesOf(event->mimeData());
        if (names.Empty())
            return;
        event->acceptProposedAction();
        form_.FilesDropped(names.paths, names.elsewhere);
    }

private:
    void MoveFocusByTabKey(bool next)
    {
        const bool outer = tabKeyMoving;
        tabKeyMoving = true;
        focusNextPrevChild(next);
        tabKeyMoving = outer;
    }

    void FollowFrame()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!isVisible() || !screen)
            return;
        if (const std::optional<TPoint> to =
                centring_.Follow(ToTRect(geometry()), ToTRect(frameGeometry()), ToTRect(screen->geometry())))
            move(to->X, to->Y); // a top-level's move places its frame
    }

    TForm& form_;
    TFrameCentring centring_;
};

// The window's buttons as the form's frame asks; the close button is the system menu's.
Qt::WindowFlags FrameFlags(const TFormFrame& frame)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (frame.systemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (frame.minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (frame.maximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

class WindowPeer final : public QtPeer<FormPeer> {
public:
    explicit WindowPeer(TForm& form) : WindowPeer(form, new FormWidget(form)) {}

    void SetBounds(int, int, int, int) override {}
    void SetText(const std::string& text) override { widget()->setWindowTitle(ToQString(text)); }
    void SetClientSize(int width, int height) override
    {
        widget()->resize(width, height);
        ApplyBorder();
    }
    void SetTabOrder(const std::vector<ControlPeer*>& order) override
    {
        QWidget* previous = nullptr;
        for (ControlPeer* peer : order) {
            QWidget* next = PeerWidget(peer);
            if (previous)
                QWidget::setTabOrder(previous, next);
            previous = next;
        }
    }
    // Placed by the window itself, so it is centred even where no window manager
    // places windows.
    void CenterOnScreen() override
    {
        ApplyFrame();
        formWidget_->Centre();
    }
    void Show() override
    {
        ApplyFrame();
        widget()->show();
    }

private:
    // Before the first showing, and before the window is placed: new flags make Qt
    // set the window up again.
    void ApplyFrame()
    {
        const Qt::WindowFlags flags = FrameFlags(form_.Frame());
        if (widget()->isVisible() || widget()->windowFlags() == flags)
            return;
        widget()->setWindowFlags(flags);
        ApplyBorder();
    }

    // A single border has no sizing frame: the window keeps its size.
    void ApplyBorder()
    {
        const QSize size = widget()->size();
        if (!form_.Frame().sizeable) {
            widget()->setFixedSize(size);
        } else {
            widget()->setMinimumSize(0, 0);
            widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }

    WindowPeer(TForm& form, FormWidget* widget) : QtPeer(widget), form_(form), formWidget_(widget) {}

    TForm& form_;
    FormWidget* formWidget_;
};

} // namespace

bool FocusMovedByTabKey()
{
    return tabKeyMoving;
}

std::unique_ptr<FormPeer> QtBackend::CreateForm(TForm& form)
{
    return std::make_unique<WindowPeer>(form);
}

} // namespace qtbackend
