#include "QtEditBox.h"

#include "QtPeer.h"
#include "StdCtrls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>

// The edit box's context menu and its use of the clipboard and the primary selection.

namespace qtbackend {

std::unique_ptr<QMenu> QtEditBox::CreateContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    const LineEditor& editor = edit_.Editor();
    auto add = [&](const char* caption, const char* keys, bool enabled, auto action) {
        QString text = QString::fromUtf8(caption);
        if (keys)
            text += QLatin1Char('\t') + QKeySequence(QString::fromLatin1(keys)).toString(QKeySequence::NativeText);
        QAction* item = menu->addAction(text);
        item->setEnabled(enabled && isEnabled());
        connect(item, &QAction::triggered, this, [this, action] {
            action();
            AfterInput();
        });
    };
    const bool selection = editor.HasSelection();
    add("&Отменить", "Ctrl+Z", editor.CanUndo(), [this] { edit_.Edit([](LineEditor& e) { e.Undo(); }); });
    add("&Повторить", "Ctrl+Shift+Z", editor.CanRedo(), [this] { edit_.Edit([](LineEditor& e) { e.Redo(); }); });
    menu->addSeparator();
    add("&Вырезать", "Ctrl+X", selection, [this] { Cut(); });
    add("&Копировать", "Ctrl+C", selection, [this] { Copy(); });
    add("Вст&авить", "Ctrl+V", !QGuiApplication::clipboard()->text().isEmpty(), [this] { Paste(false); });
    add("&Удалить", nullptr, selection, [this] { edit_.Edit([](LineEditor& e) { e.EraseForward(false); }); });
    menu->addSeparator();
    const bool all = editor.SelectionStart() == 0 && editor.SelectionEnd() == editor.Text().size();
    add("Выделить &всё", "Ctrl+A", !editor.Text().empty() && !all, [this] {
        edit_.Edit([](LineEditor& e) { e.SelectAll(); });
        PublishSelection();
    });
    return menu;
}

// On X11 what is selected is offered as the primary selection.
void QtEditBox::PublishSelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && edit_.Editor().HasSelection())
        clipboard->setText(ToQString(edit_.Editor().SelectedText()), QClipboard::Selection);
}

void QtEditBox::Copy() const
{
    if (edit_.Editor().HasSelection())
        QGuiApplication::clipboard()->setText(ToQString(edit_.Editor().SelectedText()));
}

void QtEditBox::Cut()
{
    if (!edit_.Editor().HasSelection())
        return;
    Copy();
    edit_.Edit([](LineEditor& e) { e.EraseForward(false); });
}

void QtEditBox::Paste(bool primary)
{
    const QString pasted = QGuiApplication::clipboard()->text(primary ? QClipboard::Selection : QClipboard::Clipboard);
    if (pasted.isEmpty())
        return;
    const std::string text = FromQString(pasted);
    edit_.Edit([&](LineEditor& e) { e.Insert(text); });
}

} // namespace qtbackend
