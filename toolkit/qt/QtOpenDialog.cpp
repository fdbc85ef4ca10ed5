// The open dialog on QFileDialog.

#include "Dialogs.h"
#include "QtBackend.h"
#include "QtPeer.h"
#include "QtRussian.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace qtbackend {
namespace {

// A filter entry as QFileDialog reads it: the name, then the patterns in brackets.
// "*.*" means every file, but on Linux it would hide names without a dot, so it
// becomes "*". The name is shown without the bracket Qt reads.
QString ToQtFilter(const FileFilter& filter)
{
    QStringList patterns;
    for (const QString& pattern : ToQString(filter.pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << (pattern.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : pattern.trimmed());
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return ToQString(filter.name) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Qt shows a file's name as QFile::decodeName gives it, which loses bytes: one that is
// not UTF-8 becomes U+FFFD, a leading byte-order mark goes. A name the dialog hands
// back may therefore stand for no name on disk, or for several; it is matched against
// the names its folder really holds. The folder is taken as Qt encodes it, since that
// is the folder whose names the dialog listed.
class DiskNames {
public:
    // Every name in the folder of `file` that Qt shows as its name, as full paths in
    // bytes. A folder that cannot be listed (one the user may enter but not read, with
    // the name typed) holds just the name as typed, if it exists.
    std::vector<std::string> Matches(const QString& file)
    {
        const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
        const QString shown = file.mid(slash + 1);
        const QByteArray folder =
            slash < 0 ? QByteArray(".") : QFile::encodeName(slash == 0 ? QStringLiteral("/") : file.left(slash));
        const QByteArray prefix = slash < 0 ? QByteArray() : folder.endsWith('/') ? folder : folder + '/';
        std::vector<std::string> matches;
        const std::optional<Listing>& listing = ListingOf(folder);
        if (!listing) {
            const QByteArray typed = prefix + QFile::encodeName(shown);
            struct stat info {};
            if (lstat(typed.constData(), &info) == 0)
                matches.push_back(typed.toStdString());
            return matches;
        }
        for (auto it = listing->find(shown); it != listing->end() && it.key() == shown; ++it)
            matches.push_back((prefix + it.value()).toStdString());
        return matches;
    }

private:
    // The folder's names by the text Qt shows for them.
    using Listing = QMultiHash<QString, QByteArray>;

    const std::optional<Listing>& ListingOf(const QByteArray& folder)
    {
        auto found = listings_.find(folder);
        if (found != listings_.end())
            return found->second;
        std::optional<Listing>& listing = listings_[folder];
        if (DIR* dir = opendir(folder.constData())) {
            listing.emplace();
            while (const dirent* entry = readdir(dir)) {
                const QByteArray name(entry->d_name);
                if (name != "." && name != "..")
                    listing->insert(QFile::decodeName(name), name);
            }
            closedir(dir);
        }
        return listing;
    }

    std::map<QByteArray, std::optional<Listing>> listings_;
};

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// QFileDialog checks that chosen files exist by encoding their shown names again, which
// finds nothing for a name whose bytes are not UTF-8: such a file could never be
// chosen. When each chosen name that Qt cannot find stands for at least one file on
// disk, the choice is taken here; it is matched exactly once the dialog has closed.
// Anything else (a folder to enter, a name that is nowhere) goes to Qt's own check.
class ChoiceDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        if (fileMode() == ExistingFiles || fileMode() == ExistingFile) {
            const QStringList files = selectedFiles();
            DiskNames disk;
            bool foundOnlyOnDisk = false;
            bool takeHere = !files.isEmpty();
            for (const QString& file : files) {
                const QFileInfo info(file);
                if (info.exists()) {
                    takeHere = takeHere && !info.isDir();
                    continue;
                }
                const std::vector<std::string> matches = disk.Matches(file);
                foundOnlyOnDisk = foundOnlyOnDisk || !matches.empty();
                takeHere = takeHere && !matches.empty() && std::none_of(matches.begin(), matches.end(), IsDirectory);
            }
            if (takeHere && foundOnlyOnDisk) {
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }
};

class DialogPeer final : public OpenDialogPeer {
public:
    explicit DialogPeer(FormPeer* parent) : parent_(PeerWidget(parent)) {}

    OpenResult Run(const OpenRequest& request) override
    {
        // Names go to Qt as Qt itself shows them.
        ChoiceDialog dialog(parent_);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(!request.fileMustExist    ? QFileDialog::AnyFile
                           : request.allowMultiSelect ? QFileDialog::ExistingFiles
                                                      : QFileDialog::ExistingFile);
        dialog.setSizeGripEnabled(request.enableSizing);
        dialog.setOption(QFileDialog::HideNameFilterDetails, true);
        dialog.setProxyModel(RussianFileColumns(&dialog));
        QStringList filters, names;
        for (const FileFilter& filter : request.filters) {
            filters << ToQtFilter(filter);
            names << ToQString(filter.name).trimmed();
        }
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex : 1;
            dialog.selectNameFilter(filters.at(index - 1));
        }
        // The name box holds the chosen names quoted one after the other; thousands
        // of them must fit whole.
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
            edit->setMaxLength(std::numeric_limits<int>::max());
        if (!request.fileName.empty())
            dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(request.fileName)));

        OpenResult result;
        if (dialog.exec() != QDialog::Accepted)
            return result;
        DiskNames disk;
        for (const QString& file : dialog.selectedFiles()) {
            std::vector<std::string> matches = disk.Matches(file);
            if (matches.size() == 1)
                result.files.push_back(std::move(matches.front()));
            else if (matches.empty() && !request.fileMustExist)
                result.files.push_back(QFile::encodeName(file).toStdString()); // a name yet to be made
            else
                result.unresolved.push_back(FromQString(file));
        }
        result.confirmed = !result.files.empty() || !result.unresolved.empty();
        // With the details hidden the dialog names the chosen filter by its name alone.
        const QString chosen = dialog.selectedNameFilter();
        qsizetype index = filters.indexOf(chosen);
        if (index < 0)
            index = names.indexOf(chosen.trimmed());
        result.filterIndex = index < 0 ? 1 : int(index) + 1;
        return result;
    }

private:
    QWidget* parent_;
};

} // namespace

std::unique_ptr<OpenDialogPeer> QtBackend::CreateOpenDialog(TOpenDialog&, FormPeer* parent)
{
    return std::make_unique<DialogPeer>(parent);
}

} // namespace qtbackend
