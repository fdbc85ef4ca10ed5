#pragma once
// The common part of every Qt peer: one widget, placed, enabled, coloured and given
// a font as the control says.

#include "Peers.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>

namespace qtbackend {

QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);
inline QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
inline std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }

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
