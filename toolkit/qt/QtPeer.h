#pragma once
// The common part of every Qt peer: one widget, placed, enabled, coloured and given
// a font as the control says. The widget is the peer's native window; each peer
// kind holds one and passes the common calls on to it.

#include "Peers.h"
#include "Utf16Names.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

namespace qtbackend {

QColor ToQColor(TColor color);
inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect ToTRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QFont ToQFont(const TFont& font);
// Light text on a dark face, for a desktop that gives Qt no dark palette of its own.
QPalette DarkPalette();
// Between the toolkit's bytes and Qt's text, exactly both ways: a byte that is not part
// of valid UTF-8 travels as the lone surrogate that stands for it.
inline QString ToQString(const std::string& text)
{
    const std::u16string units = morvane::Utf16FromBytes(text);
    return QString::fromUtf16(units.data(), qsizetype(units.size()));
}
inline std::string FromQString(const QString& text)
{
    return morvane::BytesFromUtf16(std::u16string_view(QStringView(text).utf16(), std::size_t(text.size())));
}

} // namespace qtbackend

class NativeWindow {
public:
    // Takes the widget, which its parent widget owns; a top-level one is freed here.
    explicit NativeWindow(QWidget* widget) : widget_(widget) {}
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    QWidget* widget() const { return widget_; }
    void SetBounds(int left, int top, int width, int height);
    void SetEnabled(bool enabled);
    void SetFont(const TFont& font);
    // The background, where the widget fills one.
    void SetColor(TColor color);
    void SetFocus();
    void Update();

private:
    void ApplyFont(const TFont& font);
    void ApplyColor(TColor color);
    // Stored colours are palette roles: when the application's palette changes (the
    // desktop's theme switched while the program runs), they are taken from it again.
    void FollowPalette();

    // Guarded: Qt may have freed a child widget with its parent already.
    QPointer<QWidget> widget_;
    std::optional<TFont> font_;
    std::optional<TColor> color_;
    QPointer<QObject> paletteWatch_;
};

namespace qtbackend {

// A peer of kind `Kind` (a control's or a form's) over one widget.
template <class Kind>
class QtPeer : public Kind {
public:
    explicit QtPeer(QWidget* widget) : window_(widget) {}

    NativeWindow* Native() override { return &window_; }
    void SetBounds(int left, int top, int width, int height) override { window_.SetBounds(left, top, width, height); }
    void SetEnabled(bool enabled) override { window_.SetEnabled(enabled); }
    void SetFont(const TFont& font) override { window_.SetFont(font); }
    void SetColor(TColor color) override { window_.SetColor(color); }
    void SetText(const std::string&) override {}
    void SetFocus() override { window_.SetFocus(); }
    void Invalidate() override { window_.Update(); }
    void SetAccessibleName(const std::string& name) override { widget()->setAccessibleName(ToQString(name)); }
    void SetAccessibleDescription(const std::string& description) override
    {
        widget()->setAccessibleDescription(ToQString(description));
    }

protected:
    QWidget* widget() const { return window_.widget(); }

private:
    NativeWindow window_;
};

// Whether the focus is being moved by a Tab or Shift+Tab the user pressed, rather than
// from code or by Qt after a control was disabled or hidden (QtForm.cpp).
bool FocusMovedByTabKey();

// The widget a peer draws in; null for a peer with none.
inline QWidget* PeerWidget(ControlPeer* peer)
{
    NativeWindow* window = peer ? peer->Native() : nullptr;
    return window ? window->widget() : nullptr;
}

} // namespace qtbackend
