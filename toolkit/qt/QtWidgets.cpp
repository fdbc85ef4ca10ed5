// The simple controls: edit box, label and button, each a stock Qt widget that
// reports its input to its control.

#include "QtBackend.h"
#include "QtPeer.h"
#include "StdCtrls.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <limits>

namespace qtbackend {
namespace {

class EditWidget final : public QLineEdit {
public:
    EditWidget(TEdit& edit, QWidget* parent) : QLineEdit(parent), edit_(edit)
    {
        // Path lists of thousands of long paths must fit whole.
        setMaxLength(std::numeric_limits<int>::max());
        // Files dropped here go to the window, which joins them like the dialog.
        setAcceptDrops(false);
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { edit_.TextEdited(FromQString(text)); });
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            edit_.DoubleClicked();
    }

private:
    TEdit& edit_;
};

// Text set here is not input: setText raises no textEdited.
class EditPeer final : public QtPeer<ControlPeer> {
public:
    EditPeer(TEdit& edit, QWidget* parent) : EditPeer(new EditWidget(edit, parent)) {}
    void SetText(const std::string& text) override { line_->setText(ToQString(text)); }

private:
    explicit EditPeer(QLineEdit* line) : QtPeer(line), line_(line) {}
    QLineEdit* line_;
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
