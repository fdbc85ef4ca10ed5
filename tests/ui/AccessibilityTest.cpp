// The window as assistive technology sees it through Qt's accessibility interfaces: a
// frame holding the edit box, named and described by the status line, and the check
// list as a list of check boxes with their states. The offscreen platform has no
// accessibility bridge, so the events sent on changes are read in the end-to-end run
// through AT-SPI instead.

#include "UiFixture.h"

#include "PathList.h"

#include <QAccessible>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace ui_test {
namespace {

class AccessibilityTest : public UiTest {
protected:
    QAccessibleInterface* List() const { return QAccessible::queryAccessibleInterface(ListWidget()); }
    QAccessibleInterface* Item(int index) const { return List()->child(index); }

    // The states of an item as letters: C checked, M mixed, S selected, F focused,
    // D disabled; "-" for none.
    std::string ItemState(int index) const
    {
        const QAccessible::State s = Item(index)->state();
        std::string letters;
        if (s.checked) letters += 'C';
        if (s.checkStateMixed) letters += 'M';
        if (s.selected) letters += 'S';
        if (s.focused) letters += 'F';
        if (s.disabled) letters += 'D';
        return letters.empty() ? "-" : letters;
    }

    void Activate()
    {
        QWidget* window = qtbackend::QtBackend::WidgetOf(*form);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

TEST_F(AccessibilityTest, WindowIsAFrameHoldingAListOfCheckBoxes)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(qtbackend::QtBackend::WidgetOf(*form));
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QString::fromUtf8("Morvane™"));

    QAccessibleInterface* list = List();
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QString::fromUtf8("Атрибуты"));
    EXPECT_EQ(list->parent()->object(), window->object());
    ASSERT_EQ(list->childCount(), 4);
    const char* captions[] = {"Системный", "Скрытый", "Только для чтения", "Архивный"};
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* item = Item(i);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item, Item(i)) << "one interface per item";
        EXPECT_EQ(item->role(), QAccessible::CheckBox) << i;
        EXPECT_EQ(item->text(QAccessible::Name), QString::fromUtf8(captions[i])) << i;
        EXPECT_EQ(item->parent(), list) << i;
        EXPECT_EQ(list->indexOfChild(item), i);
        // Each item's rectangle is its row on the screen, and its middle finds it again.
        const QRect row(ListWidget()->mapToGlobal(QPoint(0, i * 14)), QSize(139, 14));
        EXPECT_EQ(item->rect(), row) << i;
        EXPECT_EQ(list->childAt(row.center().x(), row.center().y()), item) << i;
    }
    EXPECT_EQ(list->child(4), nullptr);
    EXPECT_EQ(list->child(-1), nullptr);
}

// The edit box is named, and its description is the status line, kept up to date.
TEST_F(AccessibilityTest, EditBoxIsDescribedByTheStatusLine)
{
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(EditWidget());
    EXPECT_EQ(edit->role(), QAccessible::EditableText);
    EXPECT_EQ(edit->text(QAccessible::Name), QString::fromUtf8("Список файлов"));
    const std::string a = File("a");
    struct Step {
        std::string typed;
        std::string description;
    };
    const Step steps[] = {
        {"", std::string(morvane::NoFilesText)},
        {a, "1 файл(ов)"},
        {"|" + a, "2 файл(ов)"},
        {"|", std::string(morvane::NoFilesText)},
    };
    for (const Step& step : steps) {
        Type(step.typed);
        EXPECT_EQ(edit->text(QAccessible::Description).toStdString(), step.description) << step.typed;
        EXPECT_EQ(edit->text(QAccessible::Description).toStdString(), form->label1->Caption());
    }
}

// Each item's states as the list shows them: checked, mixed or neither; the current
// item selected, and focused while the list has the focus; all disabled with the list.
TEST_F(AccessibilityTest, ItemStatesFollowTheList)
{
    using S = TCheckBoxState;
    struct Case {
        const char* name;
        int itemIndex;
        bool focused;
        bool enabled;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"NoCurrentItem", -1, true, true, {"-", "C", "M", "-"}},
        {"CurrentWithFocus", 2, true, true, {"-", "C", "MSF", "-"}},
        {"CurrentWithoutFocus", 1, false, true, {"-", "CS", "M", "-"}},
        {"Disabled", 0, false, false, {"SD", "CD", "MD", "D"}},
    };
    Type(File("a"));
    Activate();
    for (const Case& c : cases) {
        form->attrChange->SetEnabled(true);
        form->attrChange->SetState(0, S::cbUnchecked);
        form->attrChange->SetState(1, S::cbChecked);
        form->attrChange->SetState(2, S::cbGrayed);
        form->attrChange->SetState(3, S::cbUnchecked);
        form->attrChange->SetItemIndex(c.itemIndex);
        if (c.focused)
            ListWidget()->setFocus(Qt::OtherFocusReason);
        else
            EditWidget()->setFocus(Qt::OtherFocusReason);
        form->attrChange->SetEnabled(c.enabled);
        ASSERT_EQ(ListWidget()->hasFocus(), c.focused) << c.name;
        std::vector<std::string> states;
        for (int i = 0; i < 4; ++i)
            states.push_back(ItemState(i));
        EXPECT_EQ(states, c.expected) << c.name;
    }
}

// A screen reader's toggle of an item writes what a click on that item's box writes:
// on each row, from a list whose files differ in it (a mixed row, not current), the
// action and the click leave the same words on disk, the same rows and the same number
// of writes. A disabled list offers no action.
TEST_F(AccessibilityTest, ToggleActionWritesAsAClickOnTheBox)
{
    using morvane::AttributeWord;
    const AttributeWord bits[] = {morvane::FILE_ATTRIBUTE_SYSTEM, morvane::FILE_ATTRIBUTE_HIDDEN,
                                  morvane::FILE_ATTRIBUTE_READONLY, morvane::FILE_ATTRIBUTE_ARCHIVE};
    EXPECT_TRUE(Item(0)->actionInterface()->actionNames().isEmpty()) << "no list yet, the list is disabled";
    for (int row = 0; row < 4; ++row) {
        struct Outcome {
            std::vector<AttributeWord> words;
            std::string states;
            int writes;
        };
        auto run = [&](const std::string& tag, const std::function<void()>& input) {
            const std::string a = File(tag + "-a", bits[row]), b = File(tag + "-b");
            // A new file reads as Archive; b holds no attribute at all.
            EXPECT_TRUE(morvane::SystemFileCalls().ChangeAttributes(b, morvane::FILE_ATTRIBUTE_ARCHIVE, 0));
            form->edit1->SetText("");
            Type(a + "|" + b);
            form->attrChange->SetItemIndex(-1);
            const int before = files.writes;
            input();
            return Outcome{{Word(a), Word(b)}, States(), files.writes - before};
        };
        const Outcome acted = run("action" + std::to_string(row), [&] {
            QAccessibleActionInterface* action = Item(row)->actionInterface();
            ASSERT_NE(action, nullptr);
            ASSERT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
            action->doAction(QAccessibleActionInterface::toggleAction());
        });
        const Outcome clicked = run("click" + std::to_string(row), [&] { ClickBox(row); });
        EXPECT_NE(acted.words[0] & bits[row], 0u) << row;
        EXPECT_NE(acted.words[1] & bits[row], 0u) << row << ": the mixed row ends set on every path";
        EXPECT_EQ(acted.words, clicked.words) << row;
        EXPECT_EQ(acted.states, clicked.states) << row;
        EXPECT_EQ(acted.writes, clicked.writes) << row;
        EXPECT_GT(acted.writes, 0) << row;
    }
}

} // namespace
} // namespace ui_test
