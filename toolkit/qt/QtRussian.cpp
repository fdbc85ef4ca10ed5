#include "QtRussian.h"

#include <QCoreApplication>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace qtbackend {
namespace {

// Words the open dialog shows on Linux for which qtbase_ru has no translation.
struct Word {
    const char* context;
    const char* source;
    const char* russian;
};
constexpr Word OwnWords[] = {
    {"QAbstractFileIconProvider", "Folder", "Папка"},
    {"QAbstractFileIconProvider", "Drive", "Диск"},
};

class OwnTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (!context || !source)
            return {};
        for (const Word& word : OwnWords)
            if (std::strcmp(word.context, context) == 0 && std::strcmp(word.source, source) == 0)
                return QString::fromUtf8(word.russian);
        return {};
    }
};

// Columns of QFileSystemModel: name, size, type, date modified.
constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

class FileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != SizeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == DateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        // A folder has no size, as the model shows it.
        return files->isDir(source) ? QIdentityProxyModel::data(index, role)
                                    : QLocale().formattedDataSize(files->size(source));
    }
};

} // namespace

void UseRussian()
{
    static constexpr const char* Name = "morvane-own-ru";
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    if (!qApp || qApp->findChild<QTranslator*>(QLatin1String(Name), Qt::FindDirectChildrenOnly))
        return;
    auto* translator = new OwnTranslator(qApp);
    translator->setObjectName(QLatin1String(Name));
    QCoreApplication::installTranslator(translator);
}

QAbstractProxyModel* RussianFileColumns(QObject* parent)
{
    return new FileColumns(parent);
}

} // namespace qtbackend
