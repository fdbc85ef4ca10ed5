#include "UiFixture.h"

#include "AttributeStates.h"
#include "QtPeer.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ui_test {
namespace {

class ScriptedDialog final : public OpenDialogPeer {
public:
    explicit ScriptedDialog(ScriptedQtBackend& backend) : backend_(backend) {}
    OpenResult Run(const OpenRequest& request) override
    {
        backend_.requests.push_back(request);
        if (backend_.answers.empty())
            return {};
        OpenResult answer = backend_.answers.front();
        backend_.answers.pop_front();
        return answer;
    }

private:
    ScriptedQtBackend& backend_;
};

} // namespace

bool CountingFileCalls::Read(std::string_view path)
{
    ++reads;
    const QCursor* cursor = QApplication::overrideCursor();
    if (cursor && cursor->shape() == Qt::WaitCursor)
        ++busyReads;
    return !unreadable.contains(path);
}

morvane::AttributeWord CountingFileCalls::GetAttributes(std::string_view path)
{
    return Read(path) ? real_.GetAttributes(path) : morvane::INVALID_FILE_ATTRIBUTES;
}

morvane::PathLook CountingFileCalls::Look(std::string_view path)
{
    const bool readable = Read(path);
    morvane::PathLook look = real_.Look(path);
    if (!readable && look.kind != morvane::EntryKind::Missing)
        look.word = morvane::INVALID_FILE_ATTRIBUTES;
    return look;
}

void CountingFileCalls::LookAll(std::span<const std::string_view> paths, std::span<morvane::PathLook> looks,
                                morvane::WalkControl& walk)
{
    real_.LookAll(paths, looks, walk);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!Read(paths[i]) && looks[i].kind != morvane::EntryKind::Missing)
            looks[i].word = morvane::INVALID_FILE_ATTRIBUTES;
        if (looks[i].kind == morvane::EntryKind::Missing)
            break; // the looks after it do not count
    }
}

std::unique_ptr<OpenDialogPeer> ScriptedQtBackend::CreateOpenDialog(TOpenDialog&, FormPeer*)
{
    return std::make_unique<ScriptedDialog>(*this);
}

void UiTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "morvane-ui-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    const std::string probe = folder + "/probe";
    std::ofstream(probe) << "morvane\n";
    const bool storeWorks = morvane::SystemFileCalls().GetAttributes(probe) != morvane::INVALID_FILE_ATTRIBUTES;
    std::filesystem::remove(probe);
    if (!storeWorks)
        GTEST_SKIP() << folder << " keeps no attribute words (its file system has no user xattrs)";
    backend = std::make_unique<ScriptedQtBackend>();
    form = std::make_unique<TForm1>(nullptr, files);
    form->Show();
}

void UiTest::TearDown()
{
    form.reset();
    backend.reset();
    if (!folder.empty()) {
        // Read-only entries must be writable again to be removed by a plain user.
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(folder, error);
    }
}

std::string UiTest::File(const std::string& name, morvane::AttributeWord bits)
{
    const std::string path = folder + "/" + name;
    std::ofstream(path) << "morvane\n";
    const morvane::AttributeWord word = morvane::SystemFileCalls().GetAttributes(path);
    EXPECT_NE(word, morvane::INVALID_FILE_ATTRIBUTES) << path;
    if (bits) {
        EXPECT_TRUE(morvane::SystemFileCalls().ChangeAttributes(path, bits, bits)) << path;
    }
    return path;
}

std::string UiTest::Folder(const std::string& name, morvane::AttributeWord bits)
{
    const std::string path = folder + "/" + name;
    std::filesystem::create_directory(path);
    if (bits) {
        EXPECT_TRUE(morvane::SystemFileCalls().ChangeAttributes(path, bits, bits)) << path;
    }
    return path;
}

morvane::AttributeWord UiTest::Word(const std::string& path) const
{
    return morvane::SystemFileCalls().GetAttributes(path);
}

void UiTest::Type(const std::string& text)
{
    QTest::keyClicks(EditWidget(), QString::fromUtf8(text.c_str()));
}

void UiTest::ClickBox(int row)
{
    QTest::mouseClick(ListWidget(), Qt::LeftButton, {}, QPoint(5, row * 14 + 7));
}

void UiTest::ClickCaption(int row)
{
    QTest::mouseClick(ListWidget(), Qt::LeftButton, {}, QPoint(60, row * 14 + 7));
}

void UiTest::DoubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

void UiTest::TypeInto(QWidget* widget, const std::string& text)
{
    for (char32_t c : QString::fromUtf8(text.c_str()).toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &release);
    }
}

void UiTest::Key(int qtKey)
{
    QTest::keyClick(ListWidget(), Qt::Key(qtKey));
}

std::string UiTest::States() const
{
    std::string letters;
    for (int i = 0; i < form->attrChange->Count(); ++i) {
        switch (form->attrChange->State(i)) {
        case TCheckBoxState::cbUnchecked: letters += 'U'; break;
        case TCheckBoxState::cbChecked: letters += 'C'; break;
        case TCheckBoxState::cbGrayed: letters += 'G'; break;
        }
    }
    return letters;
}

} // namespace ui_test

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace ui_test {

std::string UiTest::ShownText() const
{
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(EditWidget());
    if (!box || !box->textInterface())
        return "<no text interface>";
    QAccessibleTextInterface* text = box->textInterface();
    return qtbackend::FromQString(text->text(0, text->characterCount())); // bytes as the box holds them
}

} // namespace ui_test
