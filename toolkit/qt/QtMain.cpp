// The program's entry point on Linux: the Qt application, the backend, the files
// named on the command line, then the program's main block.

#include "Forms.h"
#include "QtBackend.h"

#include <QApplication>
#include <QIcon>

#include <cerrno>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The current folder, as bytes; empty when it cannot be named.
std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// Each argument names a file, its bytes taken as they are. A relative one is put
// under the current folder, so that it means the same file later whatever the
// folder becomes; an empty one names nothing.
std::vector<std::string> FilesFromArguments(int argc, char** argv)
{
    std::vector<std::string> files;
    const std::string folder = CurrentFolder();
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.empty())
            continue;
        if (argument.front() == '/' || folder.empty())
            files.push_back(argument);
        else
            files.push_back(folder + (folder.back() == '/' ? "" : "/") + argument);
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt takes its own options (-platform, -style, ...) out of argc and argv here.
    QApplication app(argc, argv);
    QIcon icon;
    for (const char* size : {"16", "24", "32", "48", "64", "128", "256"})
        icon.addFile(QStringLiteral(":/morvane/icon-%1.png").arg(QLatin1String(size)));
    QApplication::setWindowIcon(icon);
    qtbackend::QtBackend backend;
    return ProgramMain(FilesFromArguments(argc, argv));
}
