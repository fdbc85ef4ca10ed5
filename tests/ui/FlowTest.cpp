// What a user does with the window, on real files: typing and correcting a list,
// choosing in the dialog or dropping files, and toggling or selecting rows; what
// ends on disk and in the window.

#include "UiFixture.h"

#include "AttributeStates.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>

namespace ui_test {
namespace {

using namespace std::string_literals;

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
    // What a file manager's drop brings: an enter over the window, then the drop.
    void Drop(QMimeData& data)
    {
        QWidget* window = qtbackend::QtBackend::WidgetOf(*form);
        QDragEnterEvent enter(QPoint(200, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(200, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
    }
    // A drop of local files, written in the URL list as a file manager writes it: every
    // byte of the name kept, percent-encoded.
    void DropFiles(const std::vector<std::string>& paths, const std::vector<std::string>& urls = {})
    {
        QByteArray list;
        for (const std::string& path : paths)
            list += "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n";
        for (const std::string& url : urls)
            list += QByteArray::fromStdString(url) + "\r\n";
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), list);
        Drop(data);
    }
};

TEST_F(FlowTest, TypingShowsCountAndMergedStates)
{
    const std::string a = File("a", FILE_ATTRIBUTE_HIDDEN);
    const std::string b = File("b", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    List({a, b});
    EXPECT_FALSE(EditIsRed());
    EXPECT_FALSE(EditShowsRed());
    EXPECT_TRUE(form->attrChange->Enabled());
    EXPECT_EQ(States(), "UCGC");
    EXPECT_FALSE(form->attrChange->AllowGrayed());
}

TEST_F(FlowTest, AMissingPathTurnsRedAndCorrectingItReadsAgain)
{
    const std::string a = File("a", FILE_ATTRIBUTE_SYSTEM);
    List({a});
    EXPECT_EQ(States(), "CUUC");

    Type("x"); // "…/ax" does not exist
    EXPECT_TRUE(EditIsRed());
    EXPECT_TRUE(EditShowsRed());
    EXPECT_FALSE(form->attrChange->Enabled());
    EXPECT_EQ(form->label1->Caption(), std::string(morvane::NoFilesText));
    EXPECT_EQ(States(), "CUUC"); // the rows keep what they showed

    ASSERT_TRUE(morvane::SystemFileCalls().ChangeAttributes(a, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN));
    const int readsBefore = files.reads;
    QTest::keyClick(EditWidget(), Qt::Key_Backspace);
    EXPECT_FALSE(EditIsRed());
    EXPECT_TRUE(form->attrChange->Enabled());
    EXPECT_EQ(form->label1->Caption(), "1 файл(ов)");
    EXPECT_GT(files.reads, readsBefore);
    EXPECT_EQ(States(), "CCUC");
}

TEST_F(FlowTest, DialogChoiceIsJoinedAndSameChoiceRaisesNoChange)
{
    const std::string a = File("a"), b = File("b", FILE_ATTRIBUTE_READONLY), c = File("c");
    backend->answers = {{true, {a, b, c}, 1, {}}, {true, {a, b, c}, 1, {}}};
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
    backend->answers = {{false, {}, 1, {}}};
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
    backend->answers = {{true, paths, 1, {}}};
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
    Drop(data);
    EXPECT_EQ(form->edit1->Text(), a + "|" + d);
    EXPECT_EQ(form->label1->Caption(), "2 файл(ов)");
}

// A file URL names a file here when its host is empty or this computer's own name,
// whatever its case.
TEST_F(FlowTest, DroppedUrlsOfThisComputerAreListed)
{
    const std::string a = File("a"), d = Folder("d");
    DropFiles({}, {"file://localhost" + a, "file://LocalHost" + d + "/", "file:" + a});
    EXPECT_EQ(form->edit1->Text(), a + "|" + d + "|" + a);
    EXPECT_EQ(form->label1->Caption(), "3 файл(ов)");
}

// A drop that changes the list is checked and read in the one walk its change makes;
// one that lists what the box holds already is checked again, and nothing is read.
TEST_F(FlowTest, DroppedListIsWalkedOnce)
{
    const std::string a = File("a"), b = File("b");
    DropFiles({a, b});
    ASSERT_EQ(form->edit1->Text(), a + "|" + b);
    EXPECT_EQ(form->label1->Caption(), "2 файл(ов)");
    EXPECT_EQ(files.reads, 2);
    EXPECT_EQ(files.kinds, 0) << "the list was checked a second time";
    DropFiles({a, b});
    EXPECT_EQ(form->label1->Caption(), "2 файл(ов)");
    EXPECT_EQ(files.reads, 2);
    EXPECT_EQ(files.kinds, 2);
}

// A name whose bytes Qt would show otherwise, dropped beside the file Qt's own reading
// of it would name: the list, the box's text after an edit, and the write all keep to
// the dropped file.
struct ByteName {
    const char* label;
    std::string name;
};

void PrintTo(const ByteName& c, std::ostream* os) { *os << c.label; }

class ByteNames : public FlowTest, public testing::WithParamInterface<ByteName> {};

TEST_P(ByteNames, DroppedNameKeepsItsBytesThroughTheBoxAndTheWrite)
{
    const std::string path = File(GetParam().name);
    const std::string lookAlike = QFile::encodeName(QFile::decodeName(QByteArray::fromStdString(path))).toStdString();
    if (lookAlike != path)
        File(lookAlike.substr(folder.size() + 1));
    DropFiles({path});
    EXPECT_EQ(form->edit1->Text(), path);
    ASSERT_EQ(form->label1->Caption(), "1 файл(ов)");

    // An edit that ends where it began gives back the same bytes.
    QTest::keyClick(EditWidget(), Qt::Key_End);
    QTest::keyClicks(EditWidget(), QStringLiteral("z"));
    QTest::keyClick(EditWidget(), Qt::Key_Backspace);
    EXPECT_EQ(form->edit1->Text(), path);
    ASSERT_EQ(form->label1->Caption(), "1 файл(ов)");

    ClickBox(HiddenRow);
    EXPECT_TRUE(Word(path) & FILE_ATTRIBUTE_HIDDEN);
    if (lookAlike != path) {
        EXPECT_FALSE(Word(lookAlike) & FILE_ATTRIBUTE_HIDDEN);
    }
}

const ByteName byteNames[] = {
    {"NotUtf8", "\xff\xfe"},
    {"SurrogateInUtf8Form", "\xed\xa0\x80"},
    {"CutSequence", "a\xe1\x80"},
    {"ByteOrderMarkAhead", "\xef\xbb\xbf" "c"},
    {"LoneSurrogateCodes", "\xed\xb2\x80"},
    {"Cyrillic", "Отчёт 50%"},
};

INSTANTIATE_TEST_SUITE_P(Names, ByteNames, testing::ValuesIn(byteNames),
                         [](const testing::TestParamInfo<ByteName>& info) { return std::string(info.param.label); });

// The current folder for a test's scope, so that relative paths name the test's files.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : previous_(QDir::currentPath())
    {
        QDir::setCurrent(QString::fromStdString(folder));
    }
    ~InFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

// A choice or a drop that the list cannot hold as it is: a name with the list's bar,
// which would list "x" and the relative "y" instead; a name with a NUL, which the
// system's calls would read as "x"; a name the dialog could not match on disk; a URL
// of another computer, whose path names "x" here. Refused whole: the box keeps its list
// and a click writes only that.
struct Unlistable {
    const char* label;
    bool drop;                          // dropped, else chosen in the dialog
    std::vector<std::string> names;     // in the test's folder
    std::vector<std::string> unresolved; // as the dialog reports them
    std::vector<std::string> named;     // the paths the message box names
    // Dropped as written after the names, "@" standing for the test folder's path
    // without its leading slash, and those of them the message box names as dropped.
    std::vector<std::string> urls = {};
    std::vector<std::string> namedUrls = {};
};

std::string Substituted(std::string url, const std::string& folder)
{
    const std::size_t at = url.find('@');
    return at == std::string::npos ? url : url.replace(at, 1, folder.substr(1));
}

void PrintTo(const Unlistable& c, std::ostream* os) { *os << c.label; }

class Unlistables : public FlowTest, public testing::WithParamInterface<Unlistable> {};

TEST_P(Unlistables, AreRefusedWholeAndNothingIsWritten)
{
    const Unlistable& c = GetParam();
    const InFolder here(folder);
    const std::string keep = File("keep"), x = File("x"), y = File("y"), other = File("other");
    File("x|y");
    std::vector<std::string> paths, unresolved;
    for (const std::string& name : c.names)
        paths.push_back(folder + "/" + name);
    for (const std::string& name : c.unresolved)
        unresolved.push_back(folder + "/" + name);
    List({keep});

    QString boxText;
    ModalAnswer<QMessageBox> boxes([&](QMessageBox& box) {
        boxText = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    std::vector<std::string> urls;
    for (const std::string& url : c.urls)
        urls.push_back(Substituted(url, folder));
    if (c.drop) {
        DropFiles(paths, urls);
    } else {
        backend->answers = {{true, paths, 1, unresolved}};
        form->OpenFiles();
    }
    EXPECT_EQ(boxes.shown, 1);
    for (const std::string& name : c.named)
        EXPECT_TRUE(boxText.contains(QString::fromStdString(folder + "/" + name))) << boxText.toStdString();
    for (const std::string& url : c.namedUrls)
        EXPECT_TRUE(boxText.contains(QString::fromStdString(Substituted(url, folder)))) << boxText.toStdString();
    EXPECT_FALSE(boxText.contains(QStringLiteral("other"))) << boxText.toStdString();
    EXPECT_EQ(form->edit1->Text(), keep);
    EXPECT_EQ(ShownText(), keep);
    EXPECT_EQ(form->label1->Caption(), "1 файл(ов)");

    ClickBox(HiddenRow);
    EXPECT_TRUE(Word(keep) & FILE_ATTRIBUTE_HIDDEN);
    for (const std::string& untouched : {x, y, other, folder + "/x|y"})
        EXPECT_FALSE(Word(untouched) & FILE_ATTRIBUTE_HIDDEN) << untouched;
}

const Unlistable unlistables[] = {
    {"DialogBar", false, {"other", "x|y"}, {}, {"x|y"}},
    {"DialogUnresolved", false, {"other"}, {"\uFFFD\uFFFD"}, {"\uFFFD\uFFFD"}},
    {"DialogBoth", false, {"x|y"}, {"\uFFFD"}, {"x|y", "\uFFFD"}},
    {"DropBar", true, {"x|y", "other"}, {}, {"x|y"}},
    {"DialogNul", false, {"other", "x\0y"s}, {}, {"x␀y"}},
    {"DropNul", true, {"x\0/y"s, "other"}, {}, {"x␀/y"}},
    {"DropNulAndBar", true, {"x|y\0"s}, {}, {"x|y␀"}},
    // The folder's first component as the host: read as a local path, the rest of the
    // URL names the folder's own "x".
    {"DropOtherHost", true, {"other"}, {}, {}, {"file://@/x"}, {"file://@/x"}},
    {"DropOtherHostAfterFiles", true, {}, {}, {}, {"file://localhost/@/other", "file://evil/@/x"}, {"file://evil/@/x"}},
};

INSTANTIATE_TEST_SUITE_P(Choices, Unlistables, testing::ValuesIn(unlistables),
                         [](const testing::TestParamInfo<Unlistable>& info) { return std::string(info.param.label); });

// A toggle by mouse or key ends with the toggled state on every path, whichever row
// was current before; selecting a row writes the state it shows. A press on the box of
// a row that was not current both toggles and selects it, so it writes twice, as does
// each press of a double-click.
struct ToggleCase {
    const char* name;
    AttributeWord firstBits, secondBits; // the two listed files
    int startRow;                        // current row before the input, -1 none
    std::vector<std::string> input;      // "box N", "caption N", "space", "down", "up", "type X", "dbox N"
    int row;                             // the row whose bit is checked afterwards
    bool bitOnBoth;                      // whether both files then have it
    const char* states;                  // expected rows afterwards
    int writes;                          // attribute writes the input made, over both files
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
    const int writesBefore = files.writes;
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
    EXPECT_EQ(States(), c.states);
    EXPECT_EQ(files.writes - writesBefore, c.writes);
}

const ToggleCase toggles[] = {
    {"MouseOnUncheckedBoxSets", 0, 0, -1, {"box 1"}, HiddenRow, true, "UCUC", 4},
    {"MouseOnCheckedBoxClears", FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_SYSTEM, 0, {"box 0"}, SystemRow, false, "UUUC", 2},
    {"MouseOnOtherGrayedBoxSets", FILE_ATTRIBUTE_READONLY, 0, 0, {"box 2"}, ReadOnlyRow, true, "UUCC", 4},
    {"SpaceOnGrayedSets", FILE_ATTRIBUTE_HIDDEN, 0, HiddenRow, {"space"}, HiddenRow, true, "UCUC", 2},
    {"SpaceOnCheckedClears", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN, HiddenRow, {"space"}, HiddenRow, false,
     "UUUC", 2},
    {"CaptionOfGrayedSets", FILE_ATTRIBUTE_SYSTEM, 0, -1, {"caption 0"}, SystemRow, true, "CUUC", 2},
    {"CaptionOfUncheckedKeepsCleared", 0, 0, -1, {"caption 1"}, HiddenRow, false, "UUUC", 2},
    {"ArrowOntoGrayedSets", 0, FILE_ATTRIBUTE_HIDDEN, SystemRow, {"down"}, HiddenRow, true, "UCUC", 2},
    {"TypeAheadOntoGrayedSets", 0, FILE_ATTRIBUTE_READONLY, -1, {"type т"}, ReadOnlyRow, true, "UUCC", 2},
    {"DoubleClickOnCheckedEndsChecked", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN, HiddenRow, {"dbox 1"},
     HiddenRow, true, "UCUC", 4},
    {"DoubleClickOnGrayedEndsCleared", FILE_ATTRIBUTE_HIDDEN, 0, HiddenRow, {"dbox 1"}, HiddenRow, false, "UUUC", 4},
    // Every row writes its own bit, Archive included.
    {"MouseOnCurrentArchiveBoxClears", 0, 0, ArchiveRow, {"box 3"}, ArchiveRow, false, "UUUU", 2},
};

INSTANTIATE_TEST_SUITE_P(Inputs, Toggle, testing::ValuesIn(toggles),
                         [](const testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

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

// A path that vanished since the last check, first or last in the list, stops the
// write before any path is written; the refresh then clears the checked rows.
TEST_F(FlowTest, VanishedPathStopsTheWriteAndTheRefreshClearsChecks)
{
    for (const bool lastVanishes : {false, true}) {
        const std::string tag = lastVanishes ? "last-" : "first-";
        form->edit1->SetText("");
        const std::string a = File(tag + "a", FILE_ATTRIBUTE_HIDDEN);
        const std::string b = File(tag + "b", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        List({a, b});
        EXPECT_EQ(States(), "GCUC");
        const std::string& gone = lastVanishes ? b : a;
        const std::string& kept = lastVanishes ? a : b;
        std::filesystem::remove(gone);

        const AttributeWord keptBefore = Word(kept);
        form->attrChange->SetItemIndex(ReadOnlyRow);
        ClickBox(ReadOnlyRow);
        EXPECT_EQ(Word(kept), keptBefore) << tag;
        EXPECT_FALSE(form->attrChange->Enabled());
        EXPECT_TRUE(EditIsRed());
        EXPECT_EQ(form->label1->Caption(), std::string(morvane::NoFilesText));

        form->RefreshStates();
        EXPECT_EQ(States(), "GUUU") << tag;
    }
}

// When no listed path can be read, the merge has nothing to fold: the rows keep what
// they showed, after an edit and after a click. (The file calls refuse to write a word
// they cannot read; their own tests hold that.)
TEST_F(FlowTest, UnreadablePathsKeepTheRows)
{
    const std::string a = File("a", FILE_ATTRIBUTE_SYSTEM), b = File("b", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
    List({a, b});
    ASSERT_EQ(States(), "CGUC");
    files.unreadable = {a, b};

    form->edit1->SetText(b + "|" + a); // checked valid, read again
    EXPECT_EQ(form->label1->Caption(), "2 файл(ов)");
    EXPECT_EQ(States(), "CGUC");

    form->attrChange->SetItemIndex(SystemRow);
    ClickBox(SystemRow);
    EXPECT_EQ(States(), "UGUC"); // the toggled row, as nothing was read back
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
