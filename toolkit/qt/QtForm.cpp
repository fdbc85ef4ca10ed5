// The window: a fixed-size top-level widget with a system menu and a minimize
// button, which takes files dropped on it.

#include "Forms.h"
#include "QtBackend.h"
#include "QtPeer.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QUrl>

namespace qtbackend {
namespace {

std::vector<std::string> LocalPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        QString path = url.toLocalFile();
        // A folder comes as "/a/b/"; the list names it without the slash.
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        paths.push_back(FromQString(path));
    }
    return paths;
}

class FormWidget final : public QWidget {
public:
    explicit FormWidget(TForm& form)
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                               | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
          form_(form)
    {
        setAcceptDrops(true);
        setAutoFillBackground(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!LocalPaths(event->mimeData()).empty())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const std::vector<std::string> paths = LocalPaths(event->mimeData());
        if (paths.empty())
            return;
        event->acceptProposedAction();
        form_.FilesDropped(paths);
    }

private:
    TForm& form_;
};

class WindowPeer final : public FormPeer, public QtControlPeer {
public:
    explicit WindowPeer(TForm& form) : QtControlPeer(new FormWidget(form)) {}

    void SetBounds(int, int, int, int) override {}
    void SetText(const std::string& text) override { widget()->setWindowTitle(ToQString(text)); }
    void SetClientSize(int width, int height) override { widget()->setFixedSize(width, height); }
    void SetTabOrder(const std::vector<ControlPeer*>& order) override
    {
        QWidget* previous = nullptr;
        for (ControlPeer* peer : order) {
            QWidget* next = dynamic_cast<QtControlPeer&>(*peer).widget();
            if (previous)
                QWidget::setTabOrder(previous, next);
            previous = next;
        }
    }
    // Placed by the window itself, so it is centred even where no window manager
    // places windows.
    void CenterOnScreen() override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->geometry();
        const QSize size = widget()->size();
        widget()->setGeometry(area.x() + (area.width() - size.width()) / 2,
                              area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
    }
    void Show() override { widget()->show(); }
};

} // namespace

std::unique_ptr<FormPeer> QtBackend::CreateForm(TForm& form)
{
    return std::make_unique<WindowPeer>(form);
}

} // namespace qtbackend
