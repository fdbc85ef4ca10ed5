#pragma once
// The edit box's widget: it edits its control's LineEditor in place and lays out only
// the characters in view, so a list of any length costs a keystroke, a paint or a
// blink what its visible slice costs. Keys, the mouse, the clipboards and input
// methods become editor operations here; their rules are the editor's, and which key
// does what is EditKeys' table. QtEditBox.cpp has the events, painting and blink;
// QtEditLayout.cpp the slice and hit-testing; QtEditClipboard.cpp the menu and the
// clipboards; QtEditAccessible.cpp what assistive technology reads.

#include <QBasicTimer>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QMenu;
class TEdit;
class LineEditor;

namespace qtbackend {

// Qt counts text in UTF-16 units: the units of the characters in [from, to), and the
// position `units` away from `from` (backwards when negative).
int Utf16Length(const LineEditor& editor, std::size_t from, std::size_t to);
std::size_t PositionAfterUnits(const LineEditor& editor, std::size_t from, int units);

class QtEditBox final : public QWidget {
public:
    QtEditBox(TEdit& edit, QWidget* parent);
    ~QtEditBox() override;

    TEdit& Control() const { return edit_; }
    // The text was set from code: its start is in view.
    void TextAssigned();
    // Characters given to text layout since the widget was made: what painting costs.
    std::uint64_t ShapedCharacters() const { return shaped_; }
    // Where the caret is drawn, in widget coordinates.
    QRect CaretRect();
    // The byte position under a point of the widget, in the text's characters.
    std::size_t PositionAt(QPoint point);
    // Where the character at `position` is drawn; empty when it is out of view.
    QRect CharacterRect(std::size_t position);
    // Puts `position` at the left edge.
    void ScrollTo(std::size_t position);
    // After an input from outside the widget's own events (accessibility, the menu):
    // the caret in view, a steady caret, a repaint.
    void AfterInput();
    // The Russian menu of edit commands, enabled as they apply now.
    std::unique_ptr<QMenu> CreateContextMenu();
    // Whether the caret's blink timer runs; it never does without focus.
    bool CaretBlinking() const { return blinkTimer_.isActive(); }
    // The rectangle the text is drawn in.
    QRect TextArea() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The laid-out slice of the text around the origin, and what it was made from.
    struct Slice {
        std::uint64_t revision = ~std::uint64_t(0);
        std::size_t origin = 0, start = 0, end = 0;
        QFont font;
        int width = -1;
        QString preedit;
        int preeditCursor = 0;
        // Each character's byte position and its first index in the layout's string;
        // the last entry is the slice's end.
        std::vector<std::pair<std::size_t, int>> units;
        int preeditAt = -1; // where the preedit sits in the layout's string
        QTextLayout layout;
        qreal originX = 0;
    };
    const Slice& CurrentSlice();
    int LayoutIndex(const Slice& slice, std::size_t position) const;
    std::size_t PositionOfIndex(const Slice& slice, int index) const;

    void ScrollToCaret();
    void RestartBlink();
    void PublishSelection();
    void Copy() const;
    void Cut();
    void Paste(bool primary);
    void NotifyAccessibility(bool textChanged);

    TEdit& edit_;
    std::unique_ptr<Slice> slice_;
    std::uint64_t shaped_ = 0;
    QString preedit_;
    int preeditCursor_ = 0;
    QList<QTextLayout::FormatRange> preeditFormats_;
    bool caretShown_ = true;
    QBasicTimer blinkTimer_;
    int blinkTicks_ = 0;
    bool dragging_ = false;
    int dragX_ = 0;
    QBasicTimer dragTimer_;
    // What assistive technology was last told: the text's revision, the selection in
    // bytes, and the caret's offset in UTF-16 units.
    std::uint64_t notifiedRevision_ = 0;
    std::pair<std::size_t, std::size_t> notifiedSelection_;
    int notifiedCaret_ = 0;
};

} // namespace qtbackend
