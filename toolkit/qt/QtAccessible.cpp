// How assistive technology (AT-SPI on Linux) sees the window: the form is a frame, and
// each check list a list whose items are check boxes, named by their captions, checked,
// unchecked or mixed, the current one selected and, with the list's focus, focused,
// each with its toggle action.

#include "QtCheckList.h"
#include "QtPeer.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <vector>

namespace qtbackend {
namespace {

// An item offers the toggle action while the list is enabled; it does what a press on
// the item's check box does, so a screen reader's toggle writes as a click would.
class ItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemAccessible(ListWidget* widget, int index) : widget_(widget), index_(index) {}

    bool isValid() const override { return widget_ && index_ < widget_->List().Count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(widget_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        return ToQString(widget_->List().Items()[static_cast<std::size_t>(index_)]);
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = widget_->ItemRect(index_);
        return QRect(widget_->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const TCheckListBox& list = widget_->List();
        const bool current = list.ItemIndex() == index_;
        state.checkable = true;
        state.checked = list.State(index_) == TCheckBoxState::cbChecked;
        state.checkStateMixed = list.State(index_) == TCheckBoxState::cbGrayed;
        state.focusable = true;
        state.selectable = true;
        state.selected = current;
        state.focused = current && widget_->hasFocus();
        state.disabled = !list.Enabled();
        state.invisible = !widget_->isVisible();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() && widget_->List().Enabled() ? QStringList{toggleAction()} : QStringList{};
    }

    void doAction(const QString& name) override
    {
        if (name == toggleAction() && isValid())
            widget_->List().ToggleItem(index_);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int Index() const { return index_; }
    const ListWidget* Widget() const { return widget_; }

private:
    QPointer<ListWidget> widget_;
    int index_;
};

// The list's items are made when first asked for and live in Qt's cache of
// interfaces until the list goes.
class ListAccessible final : public QAccessibleWidget {
public:
    explicit ListAccessible(ListWidget* widget) : QAccessibleWidget(widget, QAccessible::List) {}
    ~ListAccessible() override
    {
        for (QAccessible::Id id : items_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return Widget()->List().Count(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (static_cast<int>(items_.size()) <= index)
            items_.push_back(
                QAccessible::registerAccessibleInterface(new ItemAccessible(Widget(), static_cast<int>(items_.size()))));
        return QAccessible::accessibleInterface(items_[static_cast<std::size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* item = dynamic_cast<const ItemAccessible*>(child);
        return item && item->Widget() == Widget() && item->Index() < childCount() ? item->Index() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = Widget()->mapFromGlobal(QPoint(x, y));
        return child(Widget()->List().ItemAt(at.x(), at.y()));
    }

    QAccessibleInterface* focusChild() const override
    {
        return Widget()->hasFocus() ? child(Widget()->List().ItemIndex()) : nullptr;
    }

private:
    ListWidget* Widget() const { return static_cast<ListWidget*>(widget()); }

    mutable std::vector<QAccessible::Id> items_;
};

void Send(ListWidget& widget, QAccessible::Event type, int index)
{
    QAccessibleEvent event(&widget, type);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

// The window is a frame to assistive technology. Qt would take a plain top-level
// widget for a client area.
QAccessibleInterface* Factory(const QString&, QObject* object)
{
    if (auto* list = dynamic_cast<ListWidget*>(object))
        return new ListAccessible(list);
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow() && widget->metaObject() == &QWidget::staticMetaObject)
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

// A changed check state goes out as a state change of that item; a new current item as
// the selection of the old and the new one, and as the focus when the list has it. What
// was told is kept even while nothing listens, so the first listener hears only news.
void ReportListChanges(ListWidget& widget, ReportedList& reported)
{
    const TCheckListBox& list = widget.List();
    const bool focused = widget.hasFocus();
    const ReportedList before = reported;
    reported.states.clear();
    for (int i = 0; i < list.Count(); ++i)
        reported.states.push_back(list.State(i));
    reported.itemIndex = list.ItemIndex();
    reported.focused = focused;
    if (!QAccessible::isActive())
        return;
    if (before.states.size() != reported.states.size()) {
        QAccessibleEvent event(&widget, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
    for (int i = 0; i < list.Count() && i < static_cast<int>(before.states.size()); ++i) {
        if (before.states[static_cast<std::size_t>(i)] == reported.states[static_cast<std::size_t>(i)])
            continue;
        QAccessible::State changed;
        changed.checked = true;
        changed.checkStateMixed = true;
        QAccessibleStateChangeEvent event(&widget, changed);
        event.setChild(i);
        QAccessible::updateAccessibility(&event);
    }
    if (before.itemIndex != reported.itemIndex) {
        if (before.itemIndex >= 0 && before.itemIndex < list.Count())
            Send(widget, QAccessible::Selection, before.itemIndex);
        if (reported.itemIndex >= 0)
            Send(widget, QAccessible::Selection, reported.itemIndex);
    }
    const bool focusMoved = focused && (!before.focused || before.itemIndex != reported.itemIndex);
    if (focusMoved && reported.itemIndex >= 0)
        Send(widget, QAccessible::Focus, reported.itemIndex);
}

void ReportFocusedItem(ListWidget& widget)
{
    const int current = widget.List().ItemIndex();
    if (QAccessible::isActive() && widget.hasFocus() && current >= 0)
        Send(widget, QAccessible::Focus, current);
}

void InstallAccessibility()
{
    QAccessible::installFactory(Factory);
}

} // namespace qtbackend
