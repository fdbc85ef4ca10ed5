#include "QtBackend.h"

#include "QtCheckList.h"
#include "QtPeer.h"
#include "QtRussian.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QKeyEvent>
#include <QTimer>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <utility>

namespace qtbackend {
namespace {

// While the program waits: input is dropped before any widget sees it, Esc noted, and
// a window's close and a drop refused. A drop cannot be held: Qt hands it over at once
// even while user input waits in the queue, and its handler would run inside the wait.
class WaitFilter final : public QObject {
public:
    bool escape = false;
    bool dropInput = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Close:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: event->ignore(); return true;
        default: break;
        }
        if (!dropInput)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                escape = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};

class AppPeer final : public ApplicationPeer {
public:
    // On Linux the title is the program's name for desktops: the X11 class and the
    // desktop entry. It must be set before the first window exists.
    void SetTitle(const std::string& title) override
    {
        QCoreApplication::setApplicationName(ToQString(title));
        QGuiApplication::setDesktopFileName(ToQString(title).toLower());
    }
    void Run() override { QApplication::exec(); }
    void ShowError(const std::string& title, const std::string& message) override
    {
        QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(message), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
    void SetBusy(bool busy) override
    {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    void BeginWait() override
    {
        if (waits_++ == 0 && qApp)
            qApp->installEventFilter(&filter_);
    }
    void EndWait() override
    {
        if (waits_ > 0 && --waits_ == 0 && qApp)
            qApp->removeEventFilter(&filter_);
    }
    // A timer bounds the wait; Waker's posted event ends it sooner.
    bool PumpWait(int milliseconds, bool holdInput) override
    {
        QTimer bound;
        bound.setSingleShot(true);
        bound.start(milliseconds);
        filter_.dropInput = !holdInput;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents
                                        | (holdInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents));
        filter_.dropInput = false;
        return std::exchange(filter_.escape, false);
    }
    std::function<void()> Waker() override
    {
        return [] {
            if (QCoreApplication* application = QCoreApplication::instance())
                QCoreApplication::postEvent(application, new QEvent(QEvent::User));
        };
    }

private:
    WaitFilter filter_;
    int waits_ = 0;
};

// Where Debian's fonts-wine puts its metric-compatible Tahoma.
constexpr const char* WineFontFolder = "/usr/share/wine/fonts";

// The window speaks Russian whatever the user's locale, so Qt's own texts (the open
// dialog, its buttons, the edit box's context menu) do too. Installed once, owned by
// the application.
void LoadQtRussian()
{
    static constexpr const char* Name = "morvane-qtbase-ru";
    if (!qApp || qApp->findChild<QTranslator*>(QLatin1String(Name), Qt::FindDirectChildrenOnly))
        return;
    auto* translator = new QTranslator(qApp);
    translator->setObjectName(QLatin1String(Name));
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    // Qt's formats (sizes, dates, file types) follow the default locale, and Qt's
    // translations lack a few of the dialog's words.
    UseRussian();
}

// Makes "Tahoma" available from a metric-compatible copy when the system has none.
void EnsureTahoma()
{
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return;
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
        const QString path = QDir(QString::fromLatin1(WineFontFolder)).filePath(QString::fromLatin1(file));
        if (QFileInfo::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
}

} // namespace

QtBackend::QtBackend() : application_(std::make_unique<AppPeer>())
{
    EnsureTahoma();
    LoadQtRussian();
    // MORVANE_PALETTE=dark: the window in light text on a dark face, where the desktop
    // gives Qt no palette of its own.
    if (qgetenv("MORVANE_PALETTE") == "dark")
        QApplication::setPalette(DarkPalette());
    InstallAccessibility();
    SetBackend(this);
}

QtBackend::~QtBackend()
{
    if (CurrentBackend() == this)
        SetBackend(nullptr);
}

ApplicationPeer& QtBackend::Application()
{
    return *application_;
}

QWidget* QtBackend::WidgetOf(const TControl& control)
{
    return PeerWidget(control.Peer());
}

} // namespace qtbackend
