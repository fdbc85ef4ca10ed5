#pragma once
// TForm1 on the Qt backend (offscreen), over real files in a fresh temporary folder.
// The open dialog answers from a queue instead of waiting for a user, and the file
// calls are the system's, counted, so a test can tell whether states were read.

#include "FileCalls.h"
#include "InOrderFileCalls.h"
#include "PathCalls.h"
#include "QtBackend.h"
#include "Unit1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ui_test {

// Answers the modal dialogs of one type that come up while it lives, from inside their
// own loop: `answer` runs once on each, also on one that follows another dialog.
template <class Dialog>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(Dialog&)> answer) : answer_(std::move(answer))
    {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == answered_)
                return;
            answered_ = dialog;
            ++shown;
            answer_(*dialog);
        });
        timer_.start();
    }
    int shown = 0;

private:
    std::function<void(Dialog&)> answer_;
    QPointer<Dialog> answered_;
    QTimer timer_;
};

// The system's file calls with a count of the attribute reads and writes.
class CountingFileCalls final : public morvane::test::InOrderFileCalls {
public:
    bool IsFile(std::string_view path) override { return real_.IsFile(path); }
    bool IsDirectory(std::string_view path) override { return real_.IsDirectory(path); }
    morvane::AttributeWord GetAttributes(std::string_view path) override;
    morvane::EntryKind KindOf(std::string_view path) override
    {
        ++kinds;
        return real_.KindOf(path);
    }
    morvane::PathLook Look(std::string_view path) override;
    // The real batch, spread over its threads for a long list, counted path by path after.
    void LookAll(std::span<const std::string_view> paths, std::span<morvane::PathLook> looks,
                 morvane::WalkControl& walk) override;
    bool ChangeAttributes(std::string_view path, morvane::AttributeWord mask, morvane::AttributeWord bits) override
    {
        ++writes;
        if (unreadable.contains(path))
            return false; // as the file layer does: a word it cannot read is never written
        return real_.ChangeAttributes(path, mask, bits);
    }
    // Paths whose words read as INVALID_FILE_ATTRIBUTES, as a path the user may not read;
    // a change of one fails, as the real calls fail on it.
    std::set<std::string, std::less<>> unreadable;
    // Words read, by GetAttributes or with a look.
    int reads = 0;
    int writes = 0;
    // Checks of a path's kind alone, outside a look.
    int kinds = 0;
    // Reads made while the busy cursor showed.
    int busyReads = 0;

private:
    // Counts a read of `path`'s word and tells whether it is to fail.
    bool Read(std::string_view path);

    morvane::PathCalls& real_ = morvane::SystemFileCalls();
};

// The Qt backend with an open dialog that takes its answers from `answers`.
class ScriptedQtBackend final : public qtbackend::QtBackend {
public:
    std::unique_ptr<OpenDialogPeer> CreateOpenDialog(TOpenDialog&, FormPeer*) override;
    std::deque<OpenResult> answers;
    std::vector<OpenRequest> requests;
};

class UiTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file (or folder) in the temporary folder with the given attribute bits set;
    // returns its full path.
    std::string File(const std::string& name, morvane::AttributeWord bits = 0);
    std::string Folder(const std::string& name, morvane::AttributeWord bits = 0);
    morvane::AttributeWord Word(const std::string& path) const;

    // Types `text` into edit1 key by key, as a user would.
    void Type(const std::string& text);
    // A left click at the check box, or on the caption, of a row.
    void ClickBox(int row);
    void ClickCaption(int row);
    void Key(int qtKey);
    // A double click as widgets get it: press, release, double-click, release.
    static void DoubleClick(QWidget* widget, QPoint at);
    // Characters with their text, any script, as the keyboard sends them.
    static void TypeInto(QWidget* widget, const std::string& text);
    // The four rows' states as letters, e.g. "UGUC".
    std::string States() const;
    // The text the edit box shows, as assistive technology reads it.
    std::string ShownText() const;

    QWidget* EditWidget() const { return qtbackend::QtBackend::WidgetOf(*form->edit1); }
    QWidget* ListWidget() const { return qtbackend::QtBackend::WidgetOf(*form->attrChange); }

    std::unique_ptr<ScriptedQtBackend> backend;
    CountingFileCalls files;
    std::unique_ptr<TForm1> form;
    std::string folder;
};

} // namespace ui_test
