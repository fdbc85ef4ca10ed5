// What assistive technology reads of the edit box: a single-line editable text with
// its caret and selection, which it may also edit (insert, delete, replace; the bridge
// cuts, copies and pastes with these) by the editor's own rules, as typing does.
// Offsets count UTF-16 units of the whole text, as Qt's interface does, and are worked
// out only when asked.

#include "QtEditBox.h"
#include "QtPeer.h"
#include "StdCtrls.h"

#include <QAccessibleWidget>

namespace qtbackend {
namespace {

class EditAccessible final : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(QtEditBox* box) : QAccessibleWidget(box, QAccessible::EditableText), box_(box) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return ToQString(Editor().Text());
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        state.multiLine = false;
        return state;
    }
    // Setting the value is setting the whole text, as a paste over all of it would.
    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (kind == QAccessible::Value)
            replaceText(0, characterCount(), text);
        else
            QAccessibleWidget::setText(kind, text);
    }

    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        if (!box_->isEnabled())
            return;
        const std::size_t from = Position(startOffset), to = Position(std::max(startOffset, endOffset));
        const std::string bytes = FromQString(text);
        if (from == to && bytes.empty())
            return;
        Edit([&](LineEditor& e) {
            e.MoveTo(from, false);
            e.MoveTo(to, true);
            if (bytes.empty())
                e.EraseForward(false);
            else
                e.Insert(bytes);
        });
    }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index != 0 || !Editor().HasSelection())
            return;
        *start = Offset(Editor().SelectionStart());
        *end = *start + Utf16Length(Editor(), Editor().SelectionStart(), Editor().SelectionEnd());
    }
    int selectionCount() const override { return Editor().HasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override
    {
        Edit([](LineEditor& e) { e.MoveTo(e.Caret(), false); });
    }
    void setSelection(int, int start, int end) override
    {
        const std::size_t from = Position(start), to = Position(end);
        Edit([&](LineEditor& e) {
            e.MoveTo(from, false);
            e.MoveTo(to, true);
        });
    }
    int cursorPosition() const override { return Offset(Editor().Caret()); }
    void setCursorPosition(int offset) override
    {
        const std::size_t to = Position(offset);
        Edit([&](LineEditor& e) { e.MoveTo(to, false); });
    }
    QString text(int start, int end) const override
    {
        const std::size_t from = Position(start), to = Position(end);
        return from < to ? ToQString(Editor().Text().substr(from, to - from)) : QString();
    }
    int characterCount() const override { return Offset(Editor().Text().size()); }
    QRect characterRect(int offset) const override
    {
        const QRect rect = box_->CharacterRect(Position(offset));
        return rect.isEmpty() ? rect : QRect(box_->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = box_->mapFromGlobal(point);
        if (!box_->rect().contains(local))
            return -1;
        return Offset(box_->PositionAt(local));
    }
    void scrollToSubstring(int start, int) override { box_->ScrollTo(Position(start)); }
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    const LineEditor& Editor() const { return box_->Control().Editor(); }
    int Offset(std::size_t position) const { return Utf16Length(Editor(), 0, position); }
    std::size_t Position(int offset) const { return PositionAfterUnits(Editor(), 0, std::max(0, offset)); }
    void Edit(const std::function<void(LineEditor&)>& edit)
    {
        box_->Control().Edit(edit);
        box_->AfterInput();
    }

    QtEditBox* box_;
};

QAccessibleInterface* EditFactory(const QString&, QObject* object)
{
    if (auto* box = dynamic_cast<QtEditBox*>(object))
        return new EditAccessible(box);
    return nullptr;
}

} // namespace

void InstallEditAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(EditFactory);
        return true;
    }();
    (void)installed;
}

} // namespace qtbackend
