// The simple controls: edit box, label and button, each a Qt widget that reports its
// input to its control.

#include "QtBackend.h"
#include "QtEditBox.h"
#include "QtPeer.h"
#include "StdCtrls.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace qtbackend {
namespace {

// The edit box is our own widget, which lays out only what is in view.
class EditPeer final : public QtPeer<ControlPeer> {
public:
    EditPeer(TEdit& edit, QWidget* parent) : EditPeer(new QtEditBox(edit, parent)) {}
    // The text is the control's own; the widget shows it from its start.
    void SetText(const std::string&) override { box_->TextAssigned(); }

private:
    explicit EditPeer(QtEditBox* box) : QtPeer(box), box_(box) {}
    QtEditBox* box_;
};

class LabelPeer final : public QtPeer<ControlPeer> {
public:
    explicit LabelPeer(QWidget* parent) : LabelPeer(new QLabel(parent)) {}
    void SetText(const std::string& text) override { label_->setText(ToQString(text)); }
    // The label has no background of its own: it shows the window's.
    void SetColor(TColor) override {}
    int TextWidth(const std::string& text, const TFont& font) override
    {
        return QFontMetrics(ToQFont(font)).horizontalAdvance(ToQString(text));
    }

private:
    explicit LabelPeer(QLabel* label) : QtPeer(label), label_(label)
    {
        label_->setTextFormat(Qt::PlainText);
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label_->setAutoFillBackground(false);
    }
    QLabel* label_;
};

class ButtonPeer final : public QtPeer<ControlPeer> {
public:
    ButtonPeer(TBitBtn& button, QWidget* parent) : ButtonPeer(new QPushButton(parent))
    {
        push_->setAutoDefault(false);
        QObject::connect(push_, &QPushButton::clicked, push_, [&button] { button.Clicked(); });
    }
    void SetText(const std::string& text) override { push_->setText(ToQString(text)); }
    // Buttons keep the style's own face.
    void SetColor(TColor) override {}

private:
    explicit ButtonPeer(QPushButton* push) : QtPeer(push), push_(push) {}
    QPushButton* push_;
};

} // namespace

std::unique_ptr<ControlPeer> QtBackend::CreateEdit(TEdit& edit, FormPeer& parent)
{
    return std::make_unique<EditPeer>(edit, PeerWidget(&parent));
}

std::unique_ptr<ControlPeer> QtBackend::CreateLabel(TLabel&, FormPeer& parent)
{
    return std::make_unique<LabelPeer>(PeerWidget(&parent));
}

std::unique_ptr<ControlPeer> QtBackend::CreateButton(TBitBtn& button, FormPeer& parent)
{
    return std::make_unique<ButtonPeer>(button, PeerWidget(&parent));
}

} // namespace qtbackend
