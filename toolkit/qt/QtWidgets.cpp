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

QWidget* ParentWidget(FormPeer& parent)
{
    return dynamic_cast<QtControlPeer&>(parent).widget();
}

// The edit box is our own widget, which lays out only what is in view.
class EditPeer final : public QtControlPeer {
public:
    EditPeer(TEdit& edit, QWidget* parent) : QtControlPeer(new QtEditBox(edit, parent)) {}
    // The text is the control's own; the widget shows it from its start.
    void SetText(const std::string&) override { static_cast<QtEditBox*>(widget())->TextAssigned(); }
};

class LabelWidgetPeer final : public LabelPeer, public QtControlPeer {
public:
    explicit LabelWidgetPeer(QWidget* parent) : QtControlPeer(new QLabel(parent))
    {
        auto* label = static_cast<QLabel*>(widget());
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAutoFillBackground(false);
    }
    void SetText(const std::string& text) override { static_cast<QLabel*>(widget())->setText(ToQString(text)); }
    // The label has no background of its own: it shows the window's.
    void SetColor(TColor) override {}
    int TextWidth(const std::string& text, const TFont& font) override
    {
        return QFontMetrics(ToQFont(font)).horizontalAdvance(ToQString(text));
    }
};

class ButtonPeer final : public QtControlPeer {
public:
    ButtonPeer(TBitBtn& button, QWidget* parent) : QtControlPeer(new QPushButton(parent))
    {
        auto* push = static_cast<QPushButton*>(widget());
        push->setAutoDefault(false);
        QObject::connect(push, &QPushButton::clicked, push, [&button] { button.Clicked(); });
    }
    void SetText(const std::string& text) override { static_cast<QPushButton*>(widget())->setText(ToQString(text)); }
    // Buttons keep the style's own face.
    void SetColor(TColor) override {}
};

} // namespace

std::unique_ptr<ControlPeer> QtBackend::CreateEdit(TEdit& edit, FormPeer& parent)
{
    return std::make_unique<EditPeer>(edit, ParentWidget(parent));
}

std::unique_ptr<LabelPeer> QtBackend::CreateLabel(TLabel&, FormPeer& parent)
{
    return std::make_unique<LabelWidgetPeer>(ParentWidget(parent));
}

std::unique_ptr<ControlPeer> QtBackend::CreateButton(TBitBtn& button, FormPeer& parent)
{
    return std::make_unique<ButtonPeer>(button, ParentWidget(parent));
}

} // namespace qtbackend
