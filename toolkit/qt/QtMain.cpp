// The program's entry point on Linux: the Qt application, the backend, then the
// program's main block.

#include "Forms.h"
#include "QtBackend.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QIcon icon;
    for (const char* size : {"24", "32", "48", "64", "128", "256"})
        icon.addFile(QStringLiteral(":/morvane/icon-%1.png").arg(QLatin1String(size)));
    QApplication::setWindowIcon(icon);
    qtbackend::QtBackend backend;
    return ProgramMain();
}
