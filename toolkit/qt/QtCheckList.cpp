// The check list, drawn item by item with the style's check box glyph. It has no
// behaviour of its own: presses and keys go to the control, which decides, and
// tells this peer what to draw again.

#include "CheckLst.h"
#include "QtBackend.h"
#include "QtPeer.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QFrame>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>

namespace qtbackend {
namespace {

// The style's glyph; the same number the hit test uses.
int GlyphWidth(const QWidget* widget)
{
    return widget->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
}

class ListWidget final : public QWidget {
public:
    ListWidget(TCheckListBox& list, QWidget* parent) : QWidget(parent), list_(list)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled, false);
        clock_.start();
    }

    QRect ItemRect(int index) const
    {
        const int height = list_.ItemHeight();
        return QRect(0, index * height, width(), height);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(list_.Color()));
        const int glyph = GlyphWidth(this);
        const bool enabled = list_.Enabled();
        for (int i = 0; i < list_.Count(); ++i) {
            const QRect item = ItemRect(i);
            QStyleOptionButton box;
            box.initFrom(this);
            box.rect = QRect(item.left() + 1, item.top() + (item.height() - glyph) / 2, glyph, glyph);
            box.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
            box.state |= enabled ? QStyle::State_Enabled : QStyle::State_None;
            if (!enabled)
                box.state &= ~QStyle::State_Enabled;
            switch (list_.State(i)) {
            case TCheckBoxState::cbUnchecked: box.state |= QStyle::State_Off; break;
            case TCheckBoxState::cbChecked: box.state |= QStyle::State_On; break;
            case TCheckBoxState::cbGrayed: box.state |= QStyle::State_NoChange; break;
            }
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);

            // The caption starts past the check box column.
            const QRect textArea(item.left() + glyph + 2, item.top(), item.width() - glyph - 2, item.height());
            const QString caption = ToQString(list_.Items()[i]);
            const int textWidth = fontMetrics().horizontalAdvance(caption) + 4;
            const QRect highlight(textArea.left(), textArea.top(), std::min(textWidth, textArea.width()),
                                  textArea.height());
            QColor textColor = enabled ? ToQColor(list_.Font().Color) : ToQColor(clGrayText);
            if (i == list_.ItemIndex()) {
                painter.fillRect(highlight, ToQColor(clHighlight));
                if (enabled)
                    textColor = ToQColor(clHighlightText);
                if (hasFocus()) {
                    QStyleOptionFocusRect focus;
                    focus.initFrom(this);
                    focus.rect = highlight;
                    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
                }
            }
            painter.setPen(textColor);
            painter.drawText(textArea.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
        }
        if (list_.BorderStyle() == TBorderStyle::bsSingle) {
            QStyleOptionFrame frame;
            frame.initFrom(this);
            frame.frameShape = QFrame::StyledPanel;
            frame.state |= QStyle::State_Sunken;
            style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        setFocus(Qt::MouseFocusReason);
        const QPoint at = event->position().toPoint();
        list_.MouseDown(at.x(), at.y());
    }

    // The second press of a double-click is a press like the first.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Up: return list_.KeyDown(ListKey::Up);
        case Qt::Key_Down: return list_.KeyDown(ListKey::Down);
        case Qt::Key_Home: return list_.KeyDown(ListKey::Home);
        case Qt::Key_End: return list_.KeyDown(ListKey::End);
        case Qt::Key_PageUp: return list_.KeyDown(ListKey::PageUp);
        case Qt::Key_PageDown: return list_.KeyDown(ListKey::PageDown);
        case Qt::Key_Backspace: return list_.KeyPress(U'\b', clock_.elapsed());
        default: break;
        }
        const QString text = event->text();
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && !text.isEmpty() && text.at(0).isPrint()) {
            for (char32_t c : text.toUcs4())
                list_.KeyPress(c, clock_.elapsed());
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    TCheckListBox& list_;
    // Times the type-ahead prefix; any origin will do.
    QElapsedTimer clock_;
};

class ListPeer final : public CheckListPeer, public QtControlPeer {
public:
    ListPeer(TCheckListBox& list, QWidget* parent) : QtControlPeer(new ListWidget(list, parent)) {}
    int CheckWidth() override { return GlyphWidth(widget()); }
    void InvalidateItem(int index) override
    {
        auto* list = static_cast<ListWidget*>(widget());
        list->update(list->ItemRect(index));
    }
    // The list draws its own background from the control's colour.
    void SetColor(TColor) override { widget()->update(); }
    void SetEnabled(bool enabled) override
    {
        QtControlPeer::SetEnabled(enabled);
        widget()->update();
    }
};

} // namespace

std::unique_ptr<CheckListPeer> QtBackend::CreateCheckList(TCheckListBox& list, FormPeer& parent)
{
    return std::make_unique<ListPeer>(list, dynamic_cast<QtControlPeer&>(parent).widget());
}

} // namespace qtbackend
