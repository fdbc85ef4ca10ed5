// The open dialog on QFileDialog.

#include "Dialogs.h"
#include "QtBackend.h"
#include "QtPeer.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>

#include <limits>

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

class DialogPeer final : public OpenDialogPeer {
public:
    explicit DialogPeer(FormPeer* parent) : parent_(PeerWidget(parent)) {}

    OpenResult Run(const OpenRequest& request) override
    {
        QFileDialog dialog(parent_, ToQString(request.title), ToQString(request.initialDir));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(!request.fileMustExist    ? QFileDialog::AnyFile
                           : request.allowMultiSelect ? QFileDialog::ExistingFiles
                                                      : QFileDialog::ExistingFile);
        dialog.setSizeGripEnabled(request.enableSizing);
        dialog.setOption(QFileDialog::HideNameFilterDetails, true);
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
            dialog.selectFile(ToQString(request.fileName));

        OpenResult result;
        if (dialog.exec() != QDialog::Accepted)
            return result;
        for (const QString& file : dialog.selectedFiles())
            result.files.push_back(FromQString(file));
        result.confirmed = !result.files.empty();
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
