#include "QtEditBox.h"

#include "QtPeer.h"
#include "StdCtrls.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <string>

// The edit box's geometry: the slice of the text laid out around the view, where a
// position is drawn, which position lies under a point, and the scroll that keeps the
// caret in view.

namespace qtbackend {
namespace {

// Characters laid out on either side of the view, so that shaping sees its neighbours.
constexpr int ContextChars = 4;
// The gap between the frame's contents and the text, as Qt's own line edit keeps it.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;

QString CharString(const std::string& text, std::size_t at, std::size_t length)
{
    return ToQString(text.substr(at, length));
}

qreal CharAdvance(const QFontMetricsF& metrics, char32_t c)
{
    if (c < 0x10000)
        return metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
    return metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
}

} // namespace

QRect QtEditBox::TextArea() const
{
    QStyleOptionFrame panel;
    panel.initFrom(this);
    panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .adjusted(HorizontalMargin, VerticalMargin, -HorizontalMargin, -VerticalMargin);
}

// The slice reaches from a few characters before the origin to a few past the right
// edge; its extent comes from the font's cached advances, and only the slice is
// shaped, once for each change of what is in view.
const QtEditBox::Slice& QtEditBox::CurrentSlice()
{
    const LineEditor& editor = edit_.Editor();
    const int width = TextArea().width();
    if (slice_ && slice_->revision == editor.Revision() && slice_->origin == editor.Origin() &&
        slice_->width == width && slice_->font == font() && slice_->preedit == preedit_ &&
        slice_->preeditCursor == preeditCursor_)
        return *slice_;

    auto slice = std::make_unique<Slice>();
    slice->revision = editor.Revision();
    slice->origin = editor.Origin();
    slice->width = width;
    slice->font = font();
    slice->preedit = preedit_;
    slice->preeditCursor = preeditCursor_;

    const std::string& text = editor.Text();
    std::size_t start = editor.Origin();
    for (int i = 0; i < ContextChars && start > 0; ++i)
        start = editor.Previous(start);
    const QFontMetricsF metrics(font());
    std::size_t end = editor.Origin();
    for (qreal used = 0; end < text.size() && used <= width; end = editor.Next(end))
        used += CharAdvance(metrics, editor.CharAt(end));
    for (int i = 0; i < ContextChars && end < text.size(); ++i)
        end = editor.Next(end);
    slice->start = start;
    slice->end = end;

    QString shown;
    for (std::size_t at = start; at < end; at = editor.Next(at)) {
        if (at == editor.Caret() && !preedit_.isEmpty()) {
            slice->preeditAt = int(shown.size());
            shown += preedit_;
        }
        slice->units.emplace_back(at, int(shown.size()));
        shown += CharString(text, at, editor.Next(at) - at);
    }
    if (end == editor.Caret() && !preedit_.isEmpty()) {
        slice->preeditAt = int(shown.size());
        shown += preedit_;
    }
    slice->units.emplace_back(end, int(shown.size()));

    slice->layout.setText(shown);
    slice->layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    slice->layout.setTextOption(option);
    if (slice->preeditAt >= 0) {
        QList<QTextLayout::FormatRange> formats = preeditFormats_;
        for (QTextLayout::FormatRange& range : formats)
            range.start += slice->preeditAt;
        slice->layout.setFormats(formats);
    }
    slice->layout.beginLayout();
    QTextLine line = slice->layout.createLine();
    line.setLineWidth(1e9);
    slice->layout.endLayout();
    shaped_ += std::uint64_t(shown.size());
    slice->originX = line.cursorToX(LayoutIndex(*slice, editor.Origin()));
    slice_ = std::move(slice);
    return *slice_;
}

// A position inside the slice as an index of the layout's string; the preedit sits
// at the caret and counts as after it.
int QtEditBox::LayoutIndex(const Slice& slice, std::size_t position) const
{
    const auto& units = slice.units;
    if (position <= units.front().first)
        return units.front().second;
    if (position >= units.back().first)
        return units.back().second;
    auto it = std::lower_bound(units.begin(), units.end(), position,
                               [](const std::pair<std::size_t, int>& unit, std::size_t p) { return unit.first < p; });
    return it->second;
}

std::size_t QtEditBox::PositionOfIndex(const Slice& slice, int index) const
{
    const auto& units = slice.units;
    if (slice.preeditAt >= 0 && index >= slice.preeditAt && index <= slice.preeditAt + slice.preedit.size())
        return edit_.Editor().Caret();
    auto it = std::upper_bound(units.begin(), units.end(), index,
                               [](int i, const std::pair<std::size_t, int>& unit) { return i < unit.second; });
    return it == units.begin() ? units.front().first : std::prev(it)->first;
}

QRect QtEditBox::CaretRect()
{
    const Slice& slice = CurrentSlice();
    const QRect area = TextArea();
    const QTextLine line = slice.layout.lineAt(0);
    int index = LayoutIndex(slice, edit_.Editor().Caret());
    if (slice.preeditAt >= 0)
        index = slice.preeditAt + preeditCursor_;
    const qreal x = area.left() + line.cursorToX(index) - slice.originX;
    const int top = area.top() + (area.height() - int(line.height())) / 2;
    const int width = std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
    return QRect(int(x), top, width, int(line.height()) + 1);
}

QRect QtEditBox::CharacterRect(std::size_t position)
{
    const Slice& slice = CurrentSlice();
    if (position < slice.start || position >= slice.end)
        return {};
    const QRect area = TextArea();
    const QTextLine line = slice.layout.lineAt(0);
    const qreal left = line.cursorToX(LayoutIndex(slice, position)) - slice.originX;
    const qreal right = line.cursorToX(LayoutIndex(slice, edit_.Editor().Next(position))) - slice.originX;
    const int top = area.top() + (area.height() - int(line.height())) / 2;
    return QRect(area.left() + int(left), top, std::max(1, int(right - left)), int(line.height()));
}

void QtEditBox::ScrollTo(std::size_t position)
{
    edit_.Edit([&](LineEditor& e) { e.SetOrigin(position); });
    update();
}

std::size_t QtEditBox::PositionAt(QPoint point)
{
    const Slice& slice = CurrentSlice();
    const qreal x = point.x() - TextArea().left() + slice.originX;
    return PositionOfIndex(slice, slice.layout.lineAt(0).xToCursor(x));
}

void QtEditBox::ScrollToCaret()
{
    const QFontMetricsF metrics(font());
    const qreal caret = std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this)) + 1;
    qreal width = TextArea().width();
    if (!preedit_.isEmpty())
        width -= metrics.horizontalAdvance(preedit_);
    edit_.Edit([&](LineEditor& e) {
        e.ScrollToCaret(width, caret, [&metrics](char32_t c) { return CharAdvance(metrics, c); });
    });
}

} // namespace qtbackend
