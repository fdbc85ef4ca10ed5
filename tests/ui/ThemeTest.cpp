// The window in a light and in a dark palette: its colours are the palette's roles,
// and the check boxes are drawn in the palette's own colours, so they show in both.

#include "UiFixture.h"

#include "QtCheckList.h"
#include "QtPeer.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QTest>

#include <cstdlib>

namespace ui_test {
namespace {

// How far apart two colours are: the sum of their channels' differences.
int Distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The palettes the window is made in: the style's own (light), the program's dark one,
// and one whose face is the very grey the status line is stored in.
QPalette PaletteNamed(const std::string& name)
{
    if (name == "dark")
        return qtbackend::DarkPalette();
    QPalette palette = QApplication::style()->standardPalette();
    if (name == "grey") {
        palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        palette.setColor(QPalette::Button, QColor(0x80, 0x80, 0x80));
    }
    return palette;
}

// The window made in a given application palette, which is restored afterwards.
class PaletteTest : public UiTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        saved_ = QApplication::palette();
        QApplication::setPalette(PaletteNamed(GetParam()));
        UiTest::SetUp();
    }
    void TearDown() override
    {
        UiTest::TearDown();
        QApplication::setPalette(saved_);
    }

    // Row `row`'s check box as drawn, and the list's background beside it.
    QRect Box(int row) const
    {
        const TCheckListRow layout = form->attrChange->Row(row, false);
        return QRect(layout.box.Left, layout.box.Top, layout.box.Width(), layout.box.Height());
    }

private:
    QPalette saved_;
};

TEST_P(PaletteTest, ColoursAreThePalettesRoles)
{
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(qtbackend::ToQColor(clBtnFace), palette.color(QPalette::Window));
    EXPECT_EQ(qtbackend::ToQColor(clWindow), palette.color(QPalette::Base));
    EXPECT_EQ(qtbackend::ToQColor(clWindowText), palette.color(QPalette::WindowText));
    EXPECT_EQ(qtbackend::ToQColor(clRed), QColor(Qt::red));
    // Gray reads on the window's face, and stays apart from its plain text.
    const QColor gray = qtbackend::ToQColor(clGray);
    EXPECT_GE(Distance(gray, palette.color(QPalette::Window)), 150) << gray.name().toStdString();
    EXPECT_GE(Distance(gray, palette.color(QPalette::WindowText)), 150) << gray.name().toStdString();

    const QImage window = qtbackend::QtBackend::WidgetOf(*form)->grab().toImage();
    EXPECT_EQ(window.pixelColor(200, 100), palette.color(QPalette::Window)) << "the window's face";
}

// An unchecked box is filled with the palette's base, of the disabled group while the
// list is disabled, and its outline stands apart from the list's background; a checked
// box looks different disabled. Read at the box's middle and at its left edge.
TEST_P(PaletteTest, CheckBoxesAreDrawnInThePalettesColours)
{
    Type(File("a"));
    ASSERT_TRUE(form->attrChange->Enabled());
    form->attrChange->SetState(0, TCheckBoxState::cbUnchecked);
    form->attrChange->SetState(1, TCheckBoxState::cbChecked);
    const QPalette palette = QApplication::palette();
    const QColor background = qtbackend::ToQColor(form->attrChange->Color());
    const QRect unchecked = Box(0), checked = Box(1);
    QImage shown[2];
    for (bool enabled : {true, false}) {
        form->attrChange->SetEnabled(enabled);
        const QImage image = ListWidget()->grab().toImage();
        const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
        const char* what = enabled ? "enabled" : "disabled";
        EXPECT_EQ(image.pixelColor(unchecked.left() - 1, unchecked.center().y()), background) << what;
        EXPECT_EQ(image.pixelColor(unchecked.center()), palette.color(group, QPalette::Base)) << what;
        // At least 8 levels a channel: the outline stands apart from the face.
        const QColor outline = image.pixelColor(unchecked.left(), unchecked.center().y());
        EXPECT_GE(Distance(outline, background), 24) << what << " " << outline.name().toStdString();
        shown[enabled] = image.copy(checked);
    }
    EXPECT_NE(shown[true], shown[false]) << "a checked box looks the same disabled";
}

// What a user must see reads at 3:1 or more against what it sits on (WCAG 1.4.11),
// measured in the rendered list: every box's edge against the row beside it, checked or
// not, and the focus mark, a dotted rectangle as a system list box draws it, on the
// current item's highlight and, with no current item, on the first row.
TEST_P(PaletteTest, BoxEdgesAndTheFocusMarkReadAgainstWhatTheySitOn)
{
    Type(File("a"));
    ASSERT_TRUE(form->attrChange->Enabled());
    form->attrChange->SetState(0, TCheckBoxState::cbUnchecked);
    form->attrChange->SetState(1, TCheckBoxState::cbChecked);
    form->attrChange->SetState(2, TCheckBoxState::cbGrayed);
    QWidget* window = qtbackend::QtBackend::WidgetOf(*form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ListWidget()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(ListWidget()->hasFocus());

    for (const int current : {1, -1}) {
        form->attrChange->SetItemIndex(current);
        const QImage image = ListWidget()->grab().toImage();
        const std::string when = current < 0 ? "no current item" : "a current item";
        for (int row = 0; row < 4; ++row) {
            const QRect box = Box(row);
            const QColor beside = image.pixelColor(box.left() - 1, box.center().y());
            const QPoint edges[] = {{box.left(), box.center().y()}, {box.right(), box.center().y()},
                                    {box.center().x(), box.top()}, {box.center().x(), box.bottom()}};
            for (const QPoint& edge : edges)
                EXPECT_GE(qtbackend::ContrastRatio(image.pixelColor(edge), beside), 3.0)
                    << when << ", row " << row << " at " << edge.x() << "," << edge.y() << ": "
                    << image.pixelColor(edge).name().toStdString() << " on " << beside.name().toStdString();
        }

        const int marked = current < 0 ? 0 : current;
        const TCheckListRow layout = form->attrChange->Row(marked, true);
        ASSERT_TRUE(layout.HasFocusRect());
        const QRect focus(layout.focus.Left, layout.focus.Top, layout.focus.Width(), layout.focus.Height());
        const QColor under = qtbackend::ToQColor(current < 0 ? layout.background : clHighlight);
        // Along the top and the left side the dots alternate with what is under them, on
        // the pixels whose coordinates add up to an even number, as on Windows.
        std::vector<QPoint> border;
        for (int x = focus.left(); x < focus.right(); ++x)
            border.emplace_back(x, focus.top());
        for (int y = focus.top() + 1; y < focus.bottom(); ++y)
            border.emplace_back(focus.left(), y);
        for (const QPoint& at : border) {
            const QColor shown = image.pixelColor(at);
            const bool dot = (at.x() + at.y()) % 2 == 0;
            if (dot)
                EXPECT_GE(qtbackend::ContrastRatio(shown, under), 3.0)
                    << when << " at " << at.x() << "," << at.y() << ": " << shown.name().toStdString() << " on "
                    << under.name().toStdString();
            else
                EXPECT_EQ(shown.name(), under.name()) << when << " at " << at.x() << "," << at.y() << ": no dot here";
        }
    }
}

// The desktop's theme switched while the window runs: every stored colour is taken
// again from the new palette, as if the window had started in it; red stays red.
TEST_F(UiTest, PaletteSwitchedWhileRunningRecoloursTheWindow)
{
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(PaletteNamed("light"));
    const std::string a = File("a");
    Type(a);
    QWidget* label = qtbackend::QtBackend::WidgetOf(*form->label1);
    QWidget* window = qtbackend::QtBackend::WidgetOf(*form);
    for (const char* name : {"dark", "light"}) {
        QApplication::setPalette(PaletteNamed(name));
        QApplication::processEvents();
        const QPalette palette = QApplication::palette();
        EXPECT_EQ(label->palette().color(QPalette::WindowText), qtbackend::ToQColor(clGray)) << name;
        EXPECT_EQ(EditWidget()->palette().color(QPalette::Text), palette.color(QPalette::WindowText)) << name;
        EXPECT_EQ(window->grab().toImage().pixelColor(200, 100), palette.color(QPalette::Window)) << name;
    }
    Type("|");
    QApplication::setPalette(PaletteNamed("dark"));
    QApplication::processEvents();
    EXPECT_EQ(EditWidget()->palette().color(QPalette::Text), QColor(Qt::red)) << "an invalid list";
    QApplication::setPalette(saved);
}

INSTANTIATE_TEST_SUITE_P(Palettes, PaletteTest, testing::Values("light", "dark", "grey"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
} // namespace ui_test
