#pragma once
// The window is Russian whatever the user's locale: what Qt formats (numbers, sizes,
// dates, file types) and the words of the open dialog that Qt's own Russian
// translations lack.

class QAbstractProxyModel;
class QObject;

namespace qtbackend {

// Makes Russian the default locale and installs the dialog's missing words, once.
void UseRussian();
// The open dialog's file list with sizes and dates in the default locale: Qt's file
// model formats them in the system's, which may be any.
QAbstractProxyModel* RussianFileColumns(QObject* parent);

} // namespace qtbackend
