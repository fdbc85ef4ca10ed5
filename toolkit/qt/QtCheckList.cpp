// The check list, drawn item by item with the style's check box glyph. It has no
// behaviour of its own: presses and keys go to the control, which decides, and
// tells this peer what to draw again.

#include "QtCheckList.h"

#include "QtBackend.h"
#include "QtPeer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QFrame>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace qtbackend {
namespace {

// The style's glyph; the list lays its rows and hit test out with it.
int GlyphWidth(const QWidget* widget)
{
    return widget->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
}

// A boundary reads against what it sits on at a contrast of 3:1 or more (WCAG 1.4.11);
// a little more is kept, so that rounding to whole levels never falls short.
constexpr double BoundaryContrast = 3.2;

// The colour `t` of the way from `from` to `to`.
QColor Mixed(QColor from, QColor to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

// The box's edge: the face mixed with the text only as far as the contrast asks, so
// the edge stays as soft as the palette allows; black or white where even the text
// falls short.
QColor EdgeOn(QColor face, QColor text)
{
    for (int step = 5; step <= 10; ++step) {
        const QColor edge = Mixed(face, text, step / 10.0);
        if (ContrastRatio(edge, face) >= BoundaryContrast)
            return edge;
    }
    return ContrastRatio(Qt::black, face) > ContrastRatio(Qt::white, face) ? QColor(Qt::black) : QColor(Qt::white);
}

// The focus mark in `preferred` where that reads on `under`, else in black or white.
QColor MarkOn(QColor under, QColor preferred)
{
    if (ContrastRatio(preferred, under) >= BoundaryContrast)
        return preferred;
    return ContrastRatio(Qt::black, under) > ContrastRatio(Qt::white, under) ? QColor(Qt::black) : QColor(Qt::white);
}

// The dotted rectangle a system list box draws round its focused item: every other
// pixel of its one-pixel border, those whose coordinates in the list add up to an even
// number, as the Windows program's list has them.
void DrawDottedRect(QPainter& painter, const QRect& rect, QColor color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(color, 0));
    auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0)
            painter.drawPoint(x, y);
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        dot(x, rect.top());
        dot(x, rect.bottom());
    }
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        dot(rect.left(), y);
        dot(rect.right(), y);
    }
    painter.restore();
}

} // namespace

double ContrastRatio(QColor a, QColor b)
{
    auto luminance = [](QColor c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ListWidget::ListWidget(TCheckListBox& list, QWidget* parent) : QWidget(parent), list_(list)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    clock_.start();
}

QRect ListWidget::ItemRect(int index) const
{
    return ToQRect(list_.Row(index, false).row);
}

void ListWidget::ReportChanges()
{
    ReportListChanges(*this, reported_);
}

// Each row as the list lays it out: the style's check box glyph and the text.
void ListWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(list_.Color()));
    for (int i = 0; i < list_.Count(); ++i)
        DrawRow(painter, list_.Row(i, hasFocus()), ToQString(list_.Items()[i]));
    if (list_.BorderStyle() == TBorderStyle::bsSingle) {
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.frameShape = QFrame::StyledPanel;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    }
}

void ListWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    list_.MouseDown(at.x(), at.y());
}

// The second press of a double-click is a press like the first.
void ListWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void ListWidget::keyPressEvent(QKeyEvent* event)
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

// Qt tells assistive technology of the list's own focus once this returns; the
// current item's focus is told after that, so that it is the item that has it.
void ListWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    ReportChanges();
    QMetaObject::invokeMethod(this, [this] { ReportFocusedItem(*this); }, Qt::QueuedConnection);
}

void ListWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
    ReportChanges();
}

void ListWidget::DrawRow(QPainter& painter, const TCheckListRow& row, const QString& caption)
{
    painter.fillRect(ToQRect(row.row), ToQColor(row.background));
    QStyleOptionButton box;
    box.initFrom(this);
    // The box in the palette's own base and text colours, as a check box of the style
    // is drawn, not in the list's background, which may be the very colour the style
    // fills boxes with; disabled, in the palette's disabled colours.
    box.palette = QApplication::palette(this);
    box.palette.setCurrentColorGroup(row.boxEnabled ? palette().currentColorGroup() : QPalette::Disabled);
    box.rect = ToQRect(row.box);
    box.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Enabled);
    if (row.boxEnabled)
        box.state |= QStyle::State_Enabled;
    switch (row.state) {
    case TCheckBoxState::cbUnchecked: box.state |= QStyle::State_Off; break;
    case TCheckBoxState::cbChecked: box.state |= QStyle::State_On; break;
    case TCheckBoxState::cbGrayed: box.state |= QStyle::State_NoChange; break;
    }
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
    // The style draws the edge in its own shade of the face, which on a dark face is
    // barely darker than the face; it is drawn again where it reads. A disabled box's
    // edge is greyed like a disabled caption.
    const QColor text = box.palette.color(QPalette::WindowText);
    const QColor edge = row.boxEnabled ? EdgeOn(ToQColor(row.background), text) : text;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(edge, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.rect.adjusted(0, 0, -1, -1));
    painter.restore();
    if (row.highlight.Width() > 0)
        painter.fillRect(ToQRect(row.highlight), ToQColor(clHighlight));
    painter.setPen(ToQColor(row.textColor));
    painter.drawText(ToQRect(row.text), Qt::AlignLeft | Qt::AlignVCenter, caption);
    if (row.HasFocusRect()) {
        // The mark reads against what it sits on: the highlight, or the row.
        const bool highlighted = row.highlight.Width() > 0;
        const QColor under = ToQColor(highlighted ? clHighlight : row.background);
        const QColor preferred = ToQColor(highlighted ? clHighlightText : row.textColor);
        DrawDottedRect(painter, ToQRect(row.focus), MarkOn(under, preferred));
    }
}

namespace {

class ListPeer final : public QtPeer<ControlPeer> {
public:
    ListPeer(TCheckListBox& list, QWidget* parent) : ListPeer(new ListWidget(list, parent)) {}
    int CheckWidth() override { return GlyphWidth(list_); }
    // Every change the control shows is one assistive technology hears of.
    void Invalidate() override
    {
        QtPeer::Invalidate();
        list_->ReportChanges();
    }
    void InvalidateItem(int index) override
    {
        list_->update(list_->ItemRect(index));
        list_->ReportChanges();
    }
    // The list draws its own background from the control's colour.
    void SetColor(TColor) override { list_->update(); }
    void SetEnabled(bool enabled) override
    {
        QtPeer::SetEnabled(enabled);
        list_->update();
    }

private:
    explicit ListPeer(ListWidget* list) : QtPeer(list), list_(list) {}
    ListWidget* list_;
};

} // namespace

std::unique_ptr<ControlPeer> QtBackend::CreateCheckList(TCheckListBox& list, FormPeer& parent)
{
    return std::make_unique<ListPeer>(list, PeerWidget(&parent));
}

} // namespace qtbackend
