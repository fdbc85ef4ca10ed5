// Qt's own line edit alone in a window titled "LineEditProbe", holding the text given
// on the command line: what a screen reader hears of it is what the program's edit box
// must say.

#include <QApplication>
#include <QLineEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LineEditProbe"));
    QLineEdit edit(argc > 1 ? QString::fromUtf8(argv[1]) : QString());
    edit.setWindowTitle(QStringLiteral("LineEditProbe"));
    edit.resize(300, 24);
    edit.show();
    return QApplication::exec();
}
