// What a user does with the window, on real files: typing and correcting a list,
// choosing in the dialog or dropping files, and toggling or selecting rows; what
// ends on disk and in the window.

#include "UiFixture.h"

#include "AttributeStates.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>

namespace ui_test {
namespace {

using morvane::AttributeWord;
using morvane::FILE_ATTRIBUTE_ARCHIVE;
using morvane::FILE_ATTRIBUTE_DIRECTORY;
using morvane::FILE_ATTRIBUTE_HIDDEN;
using morvane::FILE_ATTRIBUTE_READONLY;
using morvane::FILE_ATTRIBUTE_SYSTEM;

constexpr int SystemRow = 0, HiddenRow = 1, ReadOnlyRow = 2, ArchiveRow = 3;
constexpr AttributeWord Four = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY
                               | FILE_ATTRIBUTE_ARCHIVE;

class FlowTest : public UiTest {
protected:
    // Lists the files by typing them, then checks that the window took them.
    void List(const std::vector<std::string>& paths)
    {
        Type(morvane::JoinPaths(paths));
        ASSERT_EQ(form->label1->Caption(), std::to_string(paths.size()) + " файл(ов)");
    }
    bool EditIsRed() const { return !form->edit1->ParentFont() && form->edit1->Font().Color == clRed; }
    bool EditShowsRed() const
    {
        return EditWidget()->palette().color(QPalette::Text) == QColor(Qt::red);
    }
    AttributeWord Bits(const std::string& path) const { return Word(path) & Four; }
};

TEST_F(FlowTest, TypingShowsCountAndMergedStates)
{
    const std::string a = File("a", FILE_ATTRIBUTE_HIDDEN);
    const std::string b = File("b", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    List({a, b});
    EXPECT_FALSE(EditIsRed());
    EXPECT_FALSE(EditShowsRed());
    EXPECT_TRUE(form->attrChange->Enabled());
    EXPECT_EQ(States().substr(0, 3), "UCG");
    EXPECT_FALSE(form->attrChange->AllowGrayed());
}

TEST_F(FlowTest, AMissingPathTurnsRedAndCorrectingItReadsAgain)
{
    const std::string a = File("a", FILE_ATTRIBUTE_SYSTEM);
    List({a});
    EXPECT_EQ(States().substr(0, 3), "CUU");

    Type("x"); // "…/ax" does not exist
    EXPECT_TRUE(EditIsRed());
    EXPECT_TRUE(EditShowsRed());
    EXPECT_FALSE(form->attrChange->Enabled());
    EXPECT_EQ(form->label1->Caption(), std::string(morvane::NoFilesText));
    EXPECT_EQ(States().substr(0, 3), "CUU"); // the rows keep what they showed

    ASSERT_TRUE(morvane::SystemFileCalls().SetAttributes(a, Word(a) | FILE_ATTRIBUTE_HIDDEN));
    const int readsBefore = files.reads;
    QTest::keyClick(EditWidget(), Qt::Key_Backspace);
    EXPECT_FALSE(EditIsRed());
    EXPECT_TRUE(form->attrChange->Enabled());
    EXPECT_EQ(form->label1->Caption(), "1 файл(ов)");
    EXPECT_GT(files.reads, readsBefore);
    EXPECT_EQ(States().substr(0, 3), "CCU");
}

TEST_F(FlowTest, DialogChoiceIsJoinedAndSameChoiceRaisesNoChange)
{
    const std::string a = File("a"), b = File("b", FILE_ATTRIBUTE_READONLY), c = File("c");
    backend->answers = {{true, {a, b, c}, 1}, {true, {a, b, c}, 1}};
    QTest::mouseClick(qtbackend::QtBackend::WidgetOf(*form->btn1), Qt::LeftButton);
    EXPECT_EQ(form->edit1->Text(), a + "|" + b + "|" + c);
    EXPECT_EQ(ShownText(), form->edit1->Text());
    EXPECT_EQ(form->label1->Caption(), "3 файл(ов)");
    EXPECT_EQ(States()[ReadOnlyRow], 'G');

    const int reads = files.reads;
    DoubleClick(EditWidget(), QPoint(20, 10)); // the same dialog, from the edit box
    EXPECT_EQ(backend->requests.size(), 2u);
    EXPECT_EQ(files.reads, reads); // checked again, but not read again
    EXPECT_EQ(form->label1->Caption(), "3 файл(ов)");
    EXPECT_EQ(backend->requests[1].fileName, a);
}

TEST_F(FlowTest, CancellingOnEmptyBoxTurnsItRed)
{
    backend->answers = {{false, {}, 1}};
    form->btn1Click(form->btn1);
    EXPECT_EQ(form->edit1->Text(), "");
    EXPECT_TRUE(EditIsRed());
    EXPECT_FALSE(form->attrChange->Enabled());
    EXPECT_EQ(form->label1->Caption(), std::string(morvane::NoFilesText));
    EXPECT_EQ(files.reads, 0);
}

TEST_F(FlowTest, ThousandsOfLongPathsReachTheBoxWhole)
{
    std::vector<std::string> paths;
    const std::string longName(120, 'n');
    for (int i = 0; i < 3000; ++i)
        paths.push_back(File(longName + std::to_string(i)));
    backend->answers = {{true, paths, 1}};
    form->OpenFiles();
    const std::string joined = morvane::JoinPaths(paths);
    ASSERT_GT(joined.size(), 32767u);
    EXPECT_EQ(ShownText(), joined);
    EXPECT_EQ(form->label1->Caption(), "3000 файл(ов)");
}

TEST_F(FlowTest, BusyCursorOnlyWhileManyPathsAreWorkedOn)
{
    struct Case {
        int paths;
        bool busy;
    };
    for (const Case c : {Case{3, false}, Case{250, true}}) {
        std::vector<std::string> paths;
        for (int i = 0; i < c.paths; ++i)
            paths.push_back(File(std::to_string(c.paths) + "-" + std::to_string(i)));
        files.reads = files.busyReads = 0;
        form->edit1->SetText(morvane::JoinPaths(paths));
        ASSERT_EQ(files.reads, c.paths);
        EXPECT_EQ(files.busyReads, c.busy ? c.paths : 0) << c.paths;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.paths;
    }
}

TEST_F(FlowTest, DroppedFilesAndFoldersAreJoined)
{
    const std::string a = File("a"), d = Folder("d");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)), QUrl::fromLocalFile(QString::fromStdString(d) + "/")});
    QWidget* window = qtbackend::QtBackend::WidgetOf(*form);
    // What a file manager's drop brings: an enter over the window, then the drop.
    QDragEnterEvent enter(QPoint(200, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(200, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    EXPECT_EQ(form->edit1->Text(), a + "|" + d);
    EXPECT_EQ(form->label1->Caption(), "2 файл(ов)");
}

// A toggle by mouse or key ends with the toggled state on every path, whichever row
// was current before; selecting a row writes the state it shows.
struct ToggleCase {
    const char* name;
    AttributeWord firstBits, secondBits; // the two listed files
    int startRow;                        // current row before the input, -1 none
    std::vector<std::string> input;      // "box N", "caption N", "space", "down", "up", "type X", "dbox N"
    int row;                             // the row whose bit is checked afterwards
    bool bitOnBoth;                      // whether both files then have it
    const char* states;                  // expected rows afterwards
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class Toggle : public FlowTest, public testing::WithParamInterface<ToggleCase> {};

TEST_P(Toggle, WritesShownStateToEveryPath)
{
    const ToggleCase& c = GetParam();
    const std::string a = File("a", c.firstBits), b = File("b", c.secondBits);
    List({a, b});
    if (c.startRow >= 0)
        form->attrChange->SetItemIndex(c.startRow);
    for (const std::string& step : c.input) {
        const int n = step.back() - '0';
        if (step.rfind("box", 0) == 0)
            ClickBox(n);
        else if (step.rfind("dbox", 0) == 0)
            DoubleClick(ListWidget(), QPoint(5, n * 14 + 7));
        else if (step.rfind("caption", 0) == 0)
            ClickCaption(n);
        else if (step == "space")
            Key(Qt::Key_Space);
        else if (step == "down")
            Key(Qt::Key_Down);
        else if (step == "up")
            Key(Qt::Key_Up);
        else if (step.rfind("type ", 0) == 0)
            TypeInto(ListWidget(), step.substr(5));
    }
    const AttributeWord bit = morvane::AttributeTable[c.row].bit;
    EXPECT_EQ((Word(a) & bit) != 0, c.bitOnBoth);
    EXPECT_EQ((Word(b) & bit) != 0, c.bitOnBoth);
    EXPECT_EQ(States().substr(0, 3), std::string(c.states).substr(0, 3));
}

const ToggleCase toggles[] = {
    {"MouseOnUncheckedBoxSets", 0, 0, -1, {"box 1"}, HiddenRow, true, "UCUx"},
    {"MouseOnCheckedBoxClears", FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_SYSTEM, 0, {"box 0"}, SystemRow, false, "UUUx"},
    {"MouseOnOtherGrayedBoxSets", FILE_ATTRIBUTE_READONLY, 0, 0, {"box 2"}, ReadOnlyRow, true, "UUCx"},
    {"SpaceOnGrayedSets", FILE_ATTRIBUTE_HIDDEN, 0, HiddenRow, {"space"}, HiddenRow, true, "UCUx"},
    {"SpaceOnCheckedClears", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN, HiddenRow, {"space"}, HiddenRow, false,
     "UUUx"},
    {"CaptionOfGrayedSets", FILE_ATTRIBUTE_SYSTEM, 0, -1, {"caption 0"}, SystemRow, true, "CUUx"},
    {"CaptionOfUncheckedKeepsCleared", 0, 0, -1, {"caption 1"}, HiddenRow, false, "UUUx"},
    {"ArrowOntoGrayedSets", 0, FILE_ATTRIBUTE_HIDDEN, SystemRow, {"down"}, HiddenRow, true, "UCUx"},
    {"TypeAheadOntoGrayedSets", 0, FILE_ATTRIBUTE_READONLY, -1, {"type т"}, ReadOnlyRow, true, "UUCx"},
    {"DoubleClickOnCheckedEndsChecked", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN, HiddenRow, {"dbox 1"},
     HiddenRow, true, "UCUx"},
    {"DoubleClickOnGrayedEndsCleared", FILE_ATTRIBUTE_HIDDEN, 0, HiddenRow, {"dbox 1"}, HiddenRow, false, "UUUx"},
};

INSTANTIATE_TEST_SUITE_P(Inputs, Toggle, testing::ValuesIn(toggles),
                         [](const testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

TEST_F(FlowTest, DoubleClickWritesTwice)
{
    const std::string a = File("a"), b = File("b");
    List({a, b});
    form->attrChange->SetItemIndex(HiddenRow);
    const int writes = files.writes;
    DoubleClick(ListWidget(), QPoint(5, HiddenRow * 14 + 7));
    EXPECT_EQ(files.writes - writes, 4);
}

TEST_F(FlowTest, OtherBitsAndTheFolderFlagStay)
{
    const std::string f = File("f", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    const std::string d = Folder("d", FILE_ATTRIBUTE_HIDDEN);
    List({f, d});
    ClickBox(SystemRow);
    EXPECT_EQ(Bits(f), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
                           | (Word(f) & FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(Word(d) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(Word(d) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(Word(d) & FILE_ATTRIBUTE_SYSTEM);
}

TEST_F(FlowTest, SinglePathNeverShowsGrayed)
{
    const std::string a = File("a", FILE_ATTRIBUTE_HIDDEN);
    List({a});
    for (int row : {SystemRow, HiddenRow, ReadOnlyRow, SystemRow}) {
        ClickBox(row);
        EXPECT_EQ(States().find('G'), std::string::npos) << row;
    }
}

TEST_F(FlowTest, VanishedPathStopsTheWriteAndTheRefreshClearsChecks)
{
    const std::string a = File("a", FILE_ATTRIBUTE_HIDDEN), b = File("b", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    List({a, b});
    EXPECT_EQ(States().substr(0, 2), "GC");
    std::filesystem::remove(a);

    const AttributeWord bBefore = Word(b);
    ClickBox(ReadOnlyRow);
    EXPECT_EQ(Word(b), bBefore);
    EXPECT_FALSE(form->attrChange->Enabled());
    EXPECT_TRUE(EditIsRed());
    EXPECT_EQ(form->label1->Caption(), std::string(morvane::NoFilesText));

    form->RefreshStates();
    EXPECT_EQ(States().substr(0, 2), "GU");
}

TEST_F(FlowTest, NoCurrentRowWritesNothing)
{
    const std::string a = File("a");
    List({a});
    ASSERT_EQ(form->attrChange->ItemIndex(), -1);
    const int writes = files.writes;
    form->attrChangeClickCheck(form->attrChange);
    EXPECT_EQ(files.writes, writes);
}

} // namespace
} // namespace ui_test
