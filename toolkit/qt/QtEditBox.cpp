#include "QtEditBox.h"

#include "EditKeys.h"
#include "QtPeer.h"
#include "StdCtrls.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextFormat>

#include <algorithm>
#include <string>

namespace qtbackend {

void InstallEditAccessibility(); // QtEditAccessible.cpp

namespace {

using Motion = LineEditor::Motion;

// The caret stops blinking, and stays shown, this long after the last input, so that
// an idle window does no work.
constexpr int BlinkTimeoutMs = 10000;
constexpr int DragScrollMs = 50;

EditKey EditKeyOf(int key)
{
    switch (key) {
    case Qt::Key_A: return EditKey::A;
    case Qt::Key_C: return EditKey::C;
    case Qt::Key_V: return EditKey::V;
    case Qt::Key_X: return EditKey::X;
    case Qt::Key_Y: return EditKey::Y;
    case Qt::Key_Z: return EditKey::Z;
    case Qt::Key_Left: return EditKey::Left;
    case Qt::Key_Right: return EditKey::Right;
    case Qt::Key_Home: return EditKey::Home;
    case Qt::Key_End: return EditKey::End;
    case Qt::Key_Backspace: return EditKey::Backspace;
    case Qt::Key_Delete: return EditKey::Delete;
    case Qt::Key_Insert: return EditKey::Insert;
    default: return EditKey::Other;
    }
}

QKeySequence::StandardKey ToQt(StandardEditKey key)
{
    switch (key) {
    case StandardEditKey::SelectAll: return QKeySequence::SelectAll;
    case StandardEditKey::Copy: return QKeySequence::Copy;
    case StandardEditKey::Cut: return QKeySequence::Cut;
    case StandardEditKey::Paste: return QKeySequence::Paste;
    case StandardEditKey::Undo: return QKeySequence::Undo;
    case StandardEditKey::Redo: return QKeySequence::Redo;
    }
    return QKeySequence::UnknownKey;
}

// The platform's standard sequences first, then the key in the table's terms; the
// keypad's keys are the main block's. Qt judges what is printable.
EditKeyCommand CommandFor(const QKeyEvent& key)
{
    const auto mods = key.modifiers();
    if (!(mods & (Qt::AltModifier | Qt::MetaModifier)))
        for (const StandardEditBinding& binding : StandardEditBindings())
            if (key.matches(ToQt(binding.standard)))
                return binding.command;
    const QString text = key.text();
    const std::string typed = !text.isEmpty() && text.at(0).isPrint() ? FromQString(text) : std::string();
    return CommandForKey(EditKeyOf(key.key()),
                         {.shift = bool(mods & Qt::ShiftModifier),
                          .control = bool(mods & Qt::ControlModifier),
                          .alt = bool(mods & (Qt::AltModifier | Qt::MetaModifier))},
                         typed);
}

} // namespace

int Utf16Length(const LineEditor& editor, std::size_t from, std::size_t to)
{
    int units = 0;
    for (; from < to; from = editor.Next(from))
        units += editor.CharAt(from) >= 0x10000 ? 2 : 1;
    return units;
}

std::size_t PositionAfterUnits(const LineEditor& editor, std::size_t from, int units)
{
    for (; units < 0 && from > 0; from = editor.Previous(from))
        units += editor.CharAt(editor.Previous(from)) >= 0x10000 ? 2 : 1;
    for (; units > 0 && from < editor.Text().size(); from = editor.Next(from))
        units -= editor.CharAt(from) >= 0x10000 ? 2 : 1;
    return from;
}

QtEditBox::QtEditBox(TEdit& edit, QWidget* parent) : QWidget(parent), edit_(edit)
{
    InstallEditAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression, false);
    setCursor(Qt::IBeamCursor);
    setAutoFillBackground(false);
    // Files dropped here go to the window, which joins them like the dialog.
    setAcceptDrops(false);
    // What changed is told to assistive technology as it happens.
    edit_.Edit([](LineEditor& e) { e.RecordChanges(true); });
}

QtEditBox::~QtEditBox() = default;

void QtEditBox::TextAssigned()
{
    // A composition in progress belongs to the text that is gone.
    if (!preedit_.isEmpty() && hasFocus())
        QGuiApplication::inputMethod()->reset();
    preedit_.clear();
    update();
    NotifyAccessibility(true);
}

void QtEditBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    panel.initFrom(this);
    panel.rect = rect();
    panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect area = TextArea();
    painter.setClipRect(area, Qt::IntersectClip);
    const Slice& slice = CurrentSlice();
    const LineEditor& editor = edit_.Editor();
    const QTextLine line = slice.layout.lineAt(0);
    const QPointF at(area.left() - slice.originX, area.top() + (area.height() - line.height()) / 2);

    QList<QTextLayout::FormatRange> selections;
    if (editor.HasSelection() && editor.SelectionEnd() > slice.start && editor.SelectionStart() < slice.end) {
        const int from = LayoutIndex(slice, editor.SelectionStart());
        const int to = LayoutIndex(slice, editor.SelectionEnd());
        QTextLayout::FormatRange range;
        range.start = from;
        range.length = to - from;
        range.format.setBackground(palette().brush(QPalette::Highlight));
        range.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections.push_back(range);
    }
    painter.setPen(palette().color(QPalette::Text));
    slice.layout.draw(&painter, at, selections);
    if (hasFocus() && caretShown_ && isEnabled())
        painter.fillRect(CaretRect(), palette().color(QPalette::Text));
}

bool QtEditBox::event(QEvent* event)
{
    // The keys this box edits with are its own, ahead of any window shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (CommandFor(*key).kind != EditKeyCommand::Kind::None)
            key->accept();
    }
    return QWidget::event(event);
}

void QtEditBox::keyPressEvent(QKeyEvent* event)
{
    using Kind = EditKeyCommand::Kind;
    const EditKeyCommand command = CommandFor(*event);
    switch (command.kind) {
    case Kind::None: event->ignore(); return;
    case Kind::Move:
        edit_.Edit([&](LineEditor& e) { e.Move(command.motion, command.extend); });
        if (command.extend)
            PublishSelection();
        break;
    case Kind::SelectAll:
        edit_.Edit([](LineEditor& e) { e.SelectAll(); });
        PublishSelection();
        break;
    case Kind::Undo: edit_.Edit([](LineEditor& e) { e.Undo(); }); break;
    case Kind::Redo: edit_.Edit([](LineEditor& e) { e.Redo(); }); break;
    case Kind::EraseBackward: edit_.Edit([&](LineEditor& e) { e.EraseBackward(command.word); }); break;
    case Kind::EraseForward: edit_.Edit([&](LineEditor& e) { e.EraseForward(command.word); }); break;
    case Kind::Type: {
        const std::string typed = FromQString(event->text());
        edit_.Edit([&](LineEditor& e) { e.Insert(typed, LineEditor::EditKind::Typing); });
        break;
    }
    case Kind::Copy: Copy(); break;
    case Kind::Cut: Cut(); break;
    case Kind::Paste: Paste(false); break;
    }
    AfterInput();
}

void QtEditBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const std::size_t position = PositionAt(at);
        const bool extend = event->modifiers() & Qt::ShiftModifier;
        edit_.Edit([&](LineEditor& e) { e.MoveTo(position, extend); });
        dragging_ = true;
        dragX_ = at.x();
        AfterInput();
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        const std::size_t position = PositionAt(at);
        edit_.Edit([&](LineEditor& e) { e.MoveTo(position, false); });
        Paste(true);
        AfterInput();
    } else {
        QWidget::mousePressEvent(event);
    }
}

void QtEditBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    dragX_ = event->position().toPoint().x();
    const QRect area = TextArea();
    if (dragX_ < area.left() || dragX_ > area.right()) {
        if (!dragTimer_.isActive())
            dragTimer_.start(DragScrollMs, this);
    } else {
        dragTimer_.stop();
    }
    const std::size_t position = PositionAt(QPoint(dragX_, area.center().y()));
    edit_.Edit([&](LineEditor& e) { e.MoveTo(position, true); });
    AfterInput();
}

void QtEditBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    if (dragging_ && edit_.Editor().HasSelection())
        PublishSelection();
    dragging_ = false;
    dragTimer_.stop();
}

// A double-click opens the dialog; it selects no word.
void QtEditBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        edit_.DoubleClicked();
}

void QtEditBox::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    menu->exec(event->globalPos());
}

void QtEditBox::focusInEvent(QFocusEvent* event)
{
    // Reached by a Tab the user pressed, the box selects its whole text, as system edit
    // boxes do; a focus moved from code keeps the caret and the text safe from the
    // next key.
    const bool tab = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (tab && FocusMovedByTabKey())
        edit_.Edit([](LineEditor& e) { e.SelectAll(); });
    QWidget::focusInEvent(event);
    AfterInput();
}

void QtEditBox::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    blinkTimer_.stop();
    dragTimer_.stop();
    dragging_ = false;
    update();
}

void QtEditBox::inputMethodEvent(QInputMethodEvent* event)
{
    const std::string commit = FromQString(event->commitString());
    if (!commit.empty() || event->replacementLength() > 0) {
        // The replacement range counts UTF-16 units from the caret.
        edit_.Edit([&](LineEditor& e) {
            if (event->replacementLength() > 0) {
                const std::size_t from = PositionAfterUnits(e, e.Caret(), event->replacementStart());
                e.MoveTo(from, false);
                e.MoveTo(PositionAfterUnits(e, from, event->replacementLength()), true);
            }
            e.Insert(commit);
        });
    }
    preedit_ = event->preeditString();
    preeditCursor_ = int(preedit_.size());
    preeditFormats_.clear();
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCursor_ = attribute.start;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat();
            if (format.isValid())
                preeditFormats_.push_back({attribute.start, attribute.length, format});
        }
    }
    event->accept();
    AfterInput();
}

// The surrounding text is the few hundred characters around the caret, enough for an
// input method's context without copying a list of any length.
QVariant QtEditBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    constexpr int Around = 256;
    const LineEditor& editor = edit_.Editor();
    std::size_t from = editor.Caret(), to = editor.Caret();
    for (int i = 0; i < Around; ++i) {
        from = editor.Previous(from);
        to = editor.Next(to);
    }
    auto units = [&](std::size_t a, std::size_t b) { return Utf16Length(editor, a, b); };
    switch (query) {
    case Qt::ImEnabled: return isEnabled();
    case Qt::ImCursorRectangle: return const_cast<QtEditBox*>(this)->CaretRect();
    case Qt::ImFont: return font();
    case Qt::ImSurroundingText: return ToQString(editor.Text().substr(from, to - from));
    case Qt::ImCursorPosition: return units(from, editor.Caret());
    case Qt::ImAnchorPosition:
        return units(from, std::clamp(editor.Anchor(), from, to));
    case Qt::ImCurrentSelection: return ToQString(editor.SelectedText());
    case Qt::ImMaximumTextLength: return QVariant();
    case Qt::ImHints: return int(Qt::ImhNoPredictiveText);
    default: return QWidget::inputMethodQuery(query);
    }
}

void QtEditBox::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == blinkTimer_.timerId()) {
        const int interval = QGuiApplication::styleHints()->cursorFlashTime() / 2;
        if (++blinkTicks_ * interval >= BlinkTimeoutMs) {
            blinkTimer_.stop();
            caretShown_ = true;
        } else {
            caretShown_ = !caretShown_;
        }
        update(CaretRect());
    } else if (event->timerId() == dragTimer_.timerId()) {
        const QRect area = TextArea();
        const bool left = dragX_ < area.left();
        if (!left && dragX_ <= area.right())
            return dragTimer_.stop();
        edit_.Edit([&](LineEditor& e) { e.Move(left ? Motion::CharLeft : Motion::CharRight, true); });
        AfterInput();
    } else {
        QWidget::timerEvent(event);
    }
}

void QtEditBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ScrollToCaret();
}

void QtEditBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        ScrollToCaret();
        update();
    } else if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) {
        update();
    }
}

void QtEditBox::AfterInput()
{
    ScrollToCaret();
    RestartBlink();
    update();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    NotifyAccessibility(false);
}

void QtEditBox::RestartBlink()
{
    caretShown_ = true;
    blinkTicks_ = 0;
    const int interval = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    if (hasFocus() && interval > 0)
        blinkTimer_.start(interval, this);
    else
        blinkTimer_.stop();
}

// As a line edit tells it: each change of the text as the text removed and the text
// inserted at its place (a text set from code as one update), then the selection when
// it changed, and the caret when its offset moved with no selection. Offsets count UTF-16 units of the whole
// text, as the interface does; they are worked out only while someone listens.
void QtEditBox::NotifyAccessibility(bool textChanged)
{
    std::vector<LineEditor::Change> changes;
    edit_.Edit([&](LineEditor& e) { changes = e.TakeChanges(); });
    const LineEditor& editor = edit_.Editor();
    const bool changed = textChanged || notifiedRevision_ != editor.Revision();
    const std::pair<std::size_t, std::size_t> before = notifiedSelection_;
    notifiedRevision_ = editor.Revision();
    notifiedSelection_ = {editor.SelectionStart(), editor.SelectionEnd()};
    if (!QAccessible::isActive())
        return;
    const std::string& text = editor.Text();
    const int caret = Utf16Length(editor, 0, editor.Caret());
    const int caretBefore = std::exchange(notifiedCaret_, caret);
    for (const LineEditor::Change& change : changes) {
        const QString removed = ToQString(change.removed);
        if (change.whole) {
            QAccessibleTextUpdateEvent updated(this, 0, removed, ToQString(text));
            QAccessible::updateAccessibility(&updated);
            continue;
        }
        const QString inserted = ToQString(change.inserted);
        // An edit that ends at the caret, as typing does, is not walked to again.
        const int offset = change.at + change.inserted.size() == editor.Caret()
                               ? caret - int(inserted.size())
                               : Utf16Length(editor, 0, std::min(change.at, text.size()));
        if (!removed.isEmpty()) {
            QAccessibleTextRemoveEvent gone(this, offset, removed);
            QAccessible::updateAccessibility(&gone);
        }
        if (!inserted.isEmpty()) {
            QAccessibleTextInsertEvent come(this, offset, inserted);
            QAccessible::updateAccessibility(&come);
        }
    }
    if (changed) {
        QAccessibleValueChangeEvent value(this, QVariant());
        QAccessible::updateAccessibility(&value);
    }
    // A selection carries the caret; without one the caret is told on its own.
    const bool selectionMoved = notifiedSelection_ != before || (changed && editor.HasSelection());
    if (selectionMoved && (editor.HasSelection() || before.first != before.second)) {
        const int start = editor.HasSelection() ? Utf16Length(editor, 0, editor.SelectionStart()) : caret;
        const int end = start + Utf16Length(editor, editor.SelectionStart(), editor.SelectionEnd());
        QAccessibleTextSelectionEvent selected(this, start, end);
        selected.setCursorPosition(caret);
        QAccessible::updateAccessibility(&selected);
    }
    if (!editor.HasSelection() && caret != caretBefore) {
        QAccessibleTextCursorEvent moved(this, caret);
        QAccessible::updateAccessibility(&moved);
    }
}

} // namespace qtbackend
