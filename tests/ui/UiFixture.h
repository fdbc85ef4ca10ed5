#pragma once
// TForm1 on the Qt backend (offscreen), over real files in a fresh temporary folder.
// The open dialog answers from a queue instead of waiting for a user, and the file
// calls are the system's, counted, so a test can tell whether states were read.

#include "FileCalls.h"
#include "QtBackend.h"
#include "Unit1.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace ui_test {

// The system's file calls with a count of the attribute reads and writes.
class CountingFileCalls final : public morvane::FileCalls {
public:
    bool IsFile(std::string_view path) override { return real_.IsFile(path); }
    bool IsDirectory(std::string_view path) override { return real_.IsDirectory(path); }
    morvane::AttributeWord GetAttributes(std::string_view path) override;
    bool SetAttributes(std::string_view path, morvane::AttributeWord word) override
    {
        ++writes;
        return real_.SetAttributes(path, word);
    }
    int reads = 0;
    int writes = 0;
    // Reads made while the busy cursor showed.
    int busyReads = 0;

private:
    morvane::FileCalls& real_ = morvane::SystemFileCalls();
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
