// The Qt backend's own dialogs, answered from inside their modal loop: the open
// dialog as the window sets it up, and the message box for an exception that
// escapes a handler.

#include "QtBackend.h"
#include "UiFixture.h"
#include "Unit1.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

// Failures show the text, not its bytes.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace ui_test {
namespace {

// Runs `answer` on the modal dialog as soon as it is up.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

class QtDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-dialog-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        for (const char* name : {"a.ini", "b.ini", "noext"})
            std::ofstream(folder + "/" + name) << "morvane\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string folder;
    qtbackend::QtBackend backend;
};

TEST_F(QtDialogs, OpenDialogTakesSeveralFilesAndReopensWithLastFilterAndFile)
{
    TForm1 form(nullptr);
    QStringList filters;
    QString firstFilter, firstFolder;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        firstFilter = dialog.selectedNameFilter(); // shown without the patterns
        firstFolder = dialog.directory().absolutePath();
        mode = dialog.fileMode();
        dialog.setDirectory(QString::fromStdString(folder));
        dialog.selectNameFilter(dialog.nameFilters().at(2));
        dialog.selectFile(QStringLiteral("\"a.ini\" \"b.ini\""));
        static_cast<QDialog&>(dialog).accept(); // the dialog's own check of the names runs
    });
    form.OpenFiles();

    EXPECT_EQ(form.edit1->Text(), folder + "/a.ini|" + folder + "/b.ini");
    EXPECT_EQ(form.label1->Caption(), "2 файл(ов)");
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    // "All files" must show names without a dot too, so its pattern is "*".
    ASSERT_EQ(filters.size(), 3);
    EXPECT_EQ(filters.at(0), QString::fromUtf8("Все файлы (*)"));
    EXPECT_TRUE(filters.at(1).endsWith(QStringLiteral("(*.ico)")));
    EXPECT_TRUE(filters.at(2).endsWith(QStringLiteral("(*.ini)")));
    EXPECT_EQ(firstFilter, QString::fromUtf8("Все файлы"));
    EXPECT_EQ(firstFolder, QDir::currentPath());

    QString againFilter;
    QStringList againFiles;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        againFilter = dialog.selectedNameFilter();
        againFiles = dialog.selectedFiles();
        dialog.reject();
    });
    form.btn1Click(form.btn1);
    EXPECT_EQ(againFilter, QString::fromUtf8("INI-файлы (*.ini)"));
    EXPECT_EQ(againFiles, QStringList{QString::fromStdString(folder + "/a.ini")});
    EXPECT_EQ(form.edit1->Text(), folder + "/a.ini|" + folder + "/b.ini");
}

TEST_F(QtDialogs, NamesBeyondTheDefaultLimitReachTheEditWhole)
{
    TForm1 form(nullptr);
    QStringList quoted;
    std::vector<std::string> expected;
    for (int i = 0; i < 170; ++i) {
        const std::string name = std::string(200, 'l') + std::to_string(i);
        std::ofstream(folder + "/" + name) << "morvane\n";
        quoted << QLatin1Char('"') + QString::fromStdString(name) + QLatin1Char('"');
        expected.push_back(folder + "/" + name);
    }
    const QString names = quoted.join(QLatin1Char(' '));
    ASSERT_GT(names.size(), 32767);
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(folder));
        dialog.selectFile(names);
        static_cast<QDialog&>(dialog).accept();
    });
    form.OpenFiles();
    EXPECT_EQ(form.edit1->Text(), morvane::JoinPaths(expected));
    EXPECT_EQ(form.label1->Caption(), "170 файл(ов)");
}

// Qt's own texts come in Russian from Qt's translations, which do not follow the
// locale (the tests run in whatever locale they are given): the open dialog's
// title, labels and buttons. (The edit box's menu is the box's own, in Russian too.)
TEST_F(QtDialogs, QtsOwnTextsAreRussianWhateverTheLocale)
{
    TForm1 form(nullptr);
    QString title;
    std::map<QString, QString> labels;
    QStringList buttons;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            const auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
            labels[QLatin1String(name)] = label ? label->text() : QStringLiteral("(none)");
        }
        const auto* box = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        dialog.reject();
    });
    form.OpenFiles();

    EXPECT_EQ(title, QString::fromUtf8("Открыть"));
    EXPECT_EQ(labels[QStringLiteral("lookInLabel")], QString::fromUtf8("Перейти к:"));
    EXPECT_EQ(labels[QStringLiteral("fileNameLabel")], QString::fromUtf8("&Имя файла:"));
    EXPECT_EQ(labels[QStringLiteral("fileTypeLabel")], QString::fromUtf8("Типы файлов:"));
    EXPECT_EQ(buttons, (QStringList{QString::fromUtf8("&Открыть"), QString::fromUtf8("Отмена")}));
}

// What Qt formats is Russian whatever the system's locale (the tests run under LC_ALL=C):
// numbers and dates, and in the open dialog's file list a file's size, its type and its
// date, and a folder's type, which Qt's own translations lack.
TEST_F(QtDialogs, QtsFormatsAndTheFileListAreRussianWhateverTheLocale)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
    EXPECT_EQ(QLocale().toString(1234567), QString::fromUtf8("1\u00a0234\u00a0567"));
    EXPECT_TRUE(QLocale().toString(QDate(2026, 12, 25), QLocale::LongFormat).contains(QString::fromUtf8("декабря")));

    std::filesystem::create_directory(folder + "/sub");
    std::ofstream(folder + "/two.txt") << "hi";
    TForm1 form(nullptr);
    std::map<QString, QStringList> rows; // name: size, type, date
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(folder));
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        // The folder is read on Qt's own thread.
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 5; }));
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            auto cell = [&](int column) { return model->index(row, column, view->rootIndex()).data().toString(); };
            rows[cell(0)] = QStringList{cell(1), cell(2), cell(3)};
        }
        dialog.reject();
    });
    form.OpenFiles();

    ASSERT_EQ(rows.count(QStringLiteral("two.txt")), 1u);
    const QStringList file = rows[QStringLiteral("two.txt")];
    EXPECT_EQ(file.at(0), russian.formattedDataSize(2));
    EXPECT_NE(file.at(0), QLocale::c().formattedDataSize(2));
    const QString textType = QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment();
    EXPECT_EQ(file.at(1), textType);
    EXPECT_TRUE(textType.contains(QRegularExpression(QStringLiteral("[а-яА-Я]")))) << textType.toStdString();
    const QDateTime modified = QFileInfo(QString::fromStdString(folder + "/two.txt")).lastModified();
    EXPECT_EQ(file.at(2), russian.toString(modified, QLocale::ShortFormat));
    ASSERT_EQ(rows.count(QStringLiteral("sub")), 1u);
    EXPECT_EQ(rows[QStringLiteral("sub")].at(0), QString());
    EXPECT_EQ(rows[QStringLiteral("sub")].at(1), QString::fromUtf8("Папка"));
}

// Names on disk whose bytes Qt shows differently, chosen in the real dialog by the
// name it shows: "\xff\xfe" shows as U+FFFD U+FFFD, a leading byte-order mark not at all.
struct ExactChoice {
    const char* label;
    std::vector<std::string> onDisk; // besides "keep"
    QString typed;                   // the name box's text
    std::vector<std::string> listed; // the names edit1 then holds, or none when refused
    std::vector<QString> refused;    // the names the message box shows
};

void PrintTo(const ExactChoice& c, std::ostream* os) { *os << c.label; }

class ExactChoices : public QtDialogs, public testing::WithParamInterface<ExactChoice> {};

TEST_P(ExactChoices, ChosenNamesAreListedWithTheirBytesOrRefusedWhole)
{
    const ExactChoice& c = GetParam();
    for (const std::string& name : c.onDisk)
        std::ofstream(folder + "/" + name) << "morvane\n";
    const std::string keep = folder + "/a.ini";
    TForm1 form(nullptr);
    form.edit1->SetText(keep);
    const QString shownFolder = QString::fromStdString(folder);

    ModalAnswer<QFileDialog> dialogs([&](QFileDialog& dialog) {
        dialog.setDirectory(shownFolder);
        dialog.selectFile(c.typed);
        static_cast<QDialog&>(dialog).accept();
        if (dialog.isVisible()) // Qt's own check kept it open
            dialog.reject();
    });
    QString boxText;
    ModalAnswer<QMessageBox> boxes([&](QMessageBox& box) {
        boxText = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    form.OpenFiles();

    EXPECT_EQ(dialogs.shown, 1);
    if (c.refused.empty()) {
        std::vector<std::string> paths;
        for (const std::string& name : c.listed)
            paths.push_back(folder + "/" + name);
        EXPECT_EQ(boxes.shown, 0) << boxText.toStdString();
        EXPECT_EQ(form.edit1->Text(), morvane::JoinPaths(paths));
        EXPECT_EQ(form.label1->Caption(), std::to_string(paths.size()) + " файл(ов)");
        return;
    }
    EXPECT_EQ(boxes.shown, 1);
    EXPECT_EQ(form.edit1->Text(), keep);
    EXPECT_EQ(form.label1->Caption(), "1 файл(ов)"); // the kept text is checked again
    for (const QString& name : c.refused)
        EXPECT_TRUE(boxText.contains(shownFolder + "/" + name)) << boxText.toStdString();
    EXPECT_FALSE(boxText.contains(QStringLiteral("a.ini"))) << boxText.toStdString();
}

const ExactChoice exactChoices[] = {
    {"BytesNotUtf8", {"\xff\xfe"}, QString::fromUtf16(u"\uFFFD\uFFFD"), {"\xff\xfe"}, {}},
    {"ByteOrderMarkAhead", {"\xef\xbb\xbf" "c"}, QStringLiteral("c"), {"\xef\xbb\xbf" "c"}, {}},
    {"Several", {"\xff", "\xfe\xfd"}, QString::fromUtf16(u"\"\uFFFD\uFFFD\" \"\uFFFD\""), {"\xfe\xfd", "\xff"}, {}},
    // Both names show alike; either could be meant.
    {"RawBesideLookAlike", {"\xff\xfe", "\uFFFD\uFFFD"}, QString::fromUtf16(u"\uFFFD\uFFFD"), {},
     {QString::fromUtf16(u"\uFFFD\uFFFD")}},
    {"ByteOrderMarkBesideName", {"\xef\xbb\xbf" "c", "c"}, QStringLiteral("c"), {}, {QStringLiteral("c")}},
    // The bar would make two paths of one name.
    {"Bar", {"x|y", "x"}, QStringLiteral("x|y"), {}, {QStringLiteral("x|y")}},
    {"BarAmongOthers", {"x|y", "b.ini"}, QStringLiteral("\"b.ini\" \"x|y\""), {}, {QStringLiteral("x|y")}},
};

INSTANTIATE_TEST_SUITE_P(Names, ExactChoices, testing::ValuesIn(exactChoices),
                         [](const testing::TestParamInfo<ExactChoice>& info) { return std::string(info.param.label); });

// File calls that fail the way a toolkit error would: by throwing.
class ThrowingFileCalls final : public morvane::test::InOrderFileCalls {
public:
    bool IsFile(std::string_view) override { throw std::runtime_error("Нет доступа к диску"); }
    bool IsDirectory(std::string_view) override { return false; }
    morvane::AttributeWord GetAttributes(std::string_view) override { return morvane::INVALID_FILE_ATTRIBUTES; }
    bool ChangeAttributes(std::string_view, morvane::AttributeWord, morvane::AttributeWord) override { return false; }
};

TEST_F(QtDialogs, EscapedExceptionIsShownInAStopBoxAndTheToolGoesOn)
{
    ThrowingFileCalls files;
    Application->SetTitle("Morvane");
    TForm1 form(nullptr, files);
    int boxes = 0;
    for (const std::string text : {"x", "y"}) {
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            ++boxes;
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Morvane"));
            EXPECT_EQ(box.text(), QString::fromUtf8("Нет доступа к диску"));
            EXPECT_EQ(box.icon(), QMessageBox::Critical);
            EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
            box.button(QMessageBox::Ok)->click();
        });
        form.edit1->SetText(text);
        EXPECT_EQ(form.edit1->Text(), text);
    }
    EXPECT_EQ(boxes, 2);
}

} // namespace
} // namespace ui_test
