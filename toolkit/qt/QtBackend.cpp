#include "QtBackend.h"

#include "QtCheckList.h"
#include "QtPeer.h"
#include "QtRussian.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace qtbackend {
namespace {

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
