#pragma once
// The common part of every Qt peer: one widget, placed, enabled, coloured and given
// a font as the control says.

#include "Peers.h"
#include "Utf16Names.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>

namespace qtbackend {

QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);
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

class QtControlPeer : public virtual ControlPeer {
public:
    // Takes the widget, which its parent widget owns; a top-level one is freed here.
    explicit QtControlPeer(QWidget* widget) : widget_(widget) {}
    ~QtControlPeer() override;

    void SetBounds(int left, int top, int width, int height) override;
    void SetEnabled(bool enabled) override;
    void SetFont(const TFont& font) override;
    void SetColor(TColor color) override;
    void SetText(const std::string&) override {}
    void SetFocus() override;
    void Invalidate() override;

    QWidget* widget() const { return widget_; }

protected:
    // Guarded: Qt may have freed a child widget with its parent already.
    QPointer<QWidget> widget_;
};

} // namespace qtbackend
