#include "QtPeer.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

#include <functional>

namespace qtbackend {

// The system colours come from the application's palette, so the window follows the
// desktop's style like the controls Qt draws itself, light or dark. Gray is the
// window's text halfway to the window's face: the stored mid grey on a light palette,
// a lighter grey on a dark one. Every other colour (the red of an invalid list) is
// kept as it is.
QColor ToQColor(TColor color)
{
    const QPalette palette = QApplication::palette();
    if (color == clGray) {
        const QColor text = palette.color(QPalette::WindowText), face = palette.color(QPalette::Window);
        return QColor((text.red() + face.red()) / 2, (text.green() + face.green()) / 2,
                      (text.blue() + face.blue()) / 2);
    }
    if (!IsSystemColor(color))
        return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    switch (color) {
    case clWindow: return palette.color(QPalette::Base);
    case clWindowText: return palette.color(QPalette::WindowText);
    case clHighlight: return palette.color(QPalette::Highlight);
    case clHighlightText: return palette.color(QPalette::HighlightedText);
    case clGrayText: return palette.color(QPalette::Disabled, QPalette::Text);
    case clBtnFace:
    default: return palette.color(QPalette::Window);
    }
}

QPalette DarkPalette()
{
    const QColor face(0x35, 0x35, 0x35), base(0x1e, 0x1e, 0x1e), text(0xee, 0xee, 0xee), gray(0x80, 0x80, 0x80);
    QPalette palette(text, face, face.lighter(150), face.darker(200), face.darker(150), text, text, base, face);
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, face);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, gray);
    palette.setColor(QPalette::Link, QColor(0x5e, 0xa8, 0xf0));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, gray);
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, face.lighter(130));
    return palette;
}

// A negative height is the character height in pixels, which is Qt's pixel size; a
// positive one is the cell height, of which the character is about 85 percent.
QFont ToQFont(const TFont& font)
{
    QFont qfont(ToQString(font.Name));
    const int pixels = font.Height < 0 ? -font.Height : (font.Height * 85 + 50) / 100;
    if (pixels > 0)
        qfont.setPixelSize(pixels);
    return qfont;
}

} // namespace qtbackend

using qtbackend::ToQColor;
using qtbackend::ToQFont;

namespace {

// Calls back when the application's palette changes; it lives as the widget's child.
// Qt tells a window of the change but not a child with a palette of its own, as every
// coloured control has, so only the window's watch listens, and it tells every watch
// inside the window.
class PaletteWatch final : public QObject {
public:
    PaletteWatch(QWidget* widget, std::function<void()> changed) : QObject(widget), changed_(std::move(changed))
    {
        if (widget->isWindow())
            widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ApplicationPaletteChange)
            return false;
        for (QObject* object : watched->findChildren<QObject*>())
            if (auto* inner = dynamic_cast<PaletteWatch*>(object))
                inner->changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

} // namespace

NativeWindow::~NativeWindow()
{
    delete paletteWatch_;
    delete widget_;
}

void NativeWindow::SetBounds(int left, int top, int width, int height)
{
    widget_->setGeometry(left, top, width, height);
}

void NativeWindow::SetEnabled(bool enabled)
{
    widget_->setEnabled(enabled);
}

void NativeWindow::SetFont(const TFont& font)
{
    font_ = font;
    FollowPalette();
    ApplyFont(font);
}

void NativeWindow::SetColor(TColor color)
{
    color_ = color;
    FollowPalette();
    ApplyColor(color);
}

void NativeWindow::FollowPalette()
{
    if (paletteWatch_ || !widget_)
        return;
    paletteWatch_ = new PaletteWatch(widget_, [this] {
        if (font_)
            ApplyFont(*font_);
        if (color_)
            ApplyColor(*color_);
    });
}

void NativeWindow::ApplyFont(const TFont& font)
{
    widget_->setFont(ToQFont(font));
    QPalette palette = widget_->palette();
    const QColor color = ToQColor(font.Color);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, color);
        palette.setColor(QPalette::Inactive, role, color);
    }
    widget_->setPalette(palette);
}

void NativeWindow::ApplyColor(TColor color)
{
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Base, ToQColor(color));
    palette.setColor(QPalette::Window, ToQColor(color));
    widget_->setPalette(palette);
}

void NativeWindow::SetFocus()
{
    widget_->setFocus(Qt::OtherFocusReason);
}

void NativeWindow::Update()
{
    widget_->update();
}

