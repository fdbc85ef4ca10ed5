#pragma once
// The tool's one window: the path list in an edit box, the status line, the Open
// button and the check list of the four attributes. The selection is nothing but
// edit1's text and the attribute states nothing but attrChange's item states.

#include "CheckLst.h"
#include "Dialogs.h"
#include "AttributeStates.h"
#include "FileCalls.h"
#include "Forms.h"
#include "PathList.h"
#include "StdCtrls.h"
#include "XPMan.h"

#include <string>
#include <utility>
#include <vector>

class TForm1 : public TForm {
public: // published: the stored layout sets these up and binds the handlers
    TCheckListBox* attrChange;
    TOpenDialog* OpenFile;
    TLabel* label1;
    TEdit* edit1;
    TBitBtn* btn1;
    TXPManifest* xpmnfst1;

    void edit1DblClick(TObject* Sender);
    void edit1Change(TObject* Sender);
    void attrChangeClickCheck(TObject* Sender);
    void attrChangeClick(TObject* Sender);
    void btn1Click(TObject* Sender);

public:
    // On the system's files.
    explicit TForm1(TComponent* Owner);
    // On the given files; tests pass fakes or point it at a temporary folder.
    TForm1(TComponent* Owner, morvane::FileCalls& files);

    // Runs the open dialog; a confirmed choice replaces edit1's text, unless it is
    // refused. The check and its display run either way.
    void OpenFiles();
    // Files or folders dropped on the window take the place of the text, joined like
    // a dialog choice; a refused drop leaves the window as it was. `elsewhere`: the
    // drop's URLs of files on another computer, which refuse it.
    void FormDropFiles(TObject* Sender, const std::vector<std::string>& paths,
                       const std::vector<std::string>& elsewhere);

    // Validates edit1's text and shows the outcome: the count or the failure text in
    // label1, edit1's text in the window's font or red, attrChange enabled or not.
    morvane::PathCheck CheckPaths();
    // Checked rows become Unchecked; Grayed rows stay.
    void ClearChecks();
    // Validates again and shows the merged states of all listed paths, in one walk; an
    // invalid list takes the checked mark off the rows.
    void RefreshStates();
    // Writes the attribute of row `position` to every listed path, in the state the
    // current row shows, then refreshes. Without a current row, or for a position
    // past the rows, nothing is written; the refresh runs all the same.
    void ApplyAttribute(int position);

private:
    // Puts the paths into edit1, joined. A choice or drop is refused whole when a path
    // holds the list's bar or a NUL, a name could not be matched on disk or a dropped
    // URL is another computer's: a message box names them and edit1 keeps its text. A
    // new text (NewText) has been checked and read by edit1's change.
    enum class Listing { Refused, SameText, NewText };
    Listing ListOrRefuse(const std::vector<std::string>& paths, const std::vector<std::string>& unresolved,
                         const std::vector<std::string>& elsewhere = {});
    // Unit1Layout.cpp: makes the controls and sets every stored property.
    void LoadLayout();
    // Shows a check: the count or the failure text in label1, edit1's font or red,
    // attrChange enabled or not.
    void ShowCheck(const morvane::PathCheck& check);
    // Checks edit1's text and merges its paths' words over the shown states, one look
    // per path.
    morvane::ListReading ReadList() const;
    // Shows the check of a reading and, for a valid list, its states.
    void ShowReading(const morvane::ListReading& reading);
    // The rows' states as the list shows them, and back.
    morvane::RowStates ShownStates() const;
    void ShowStates(const morvane::RowStates& states);
    // An event that calls the published handler `Handler` on this form; a handler
    // that does not exist or does not fit the event does not compile.
    template <auto Handler>
    auto Bind()
    {
        return [this](auto&&... arguments) { (this->*Handler)(std::forward<decltype(arguments)>(arguments)...); };
    }

    morvane::FileCalls& files_;
};

extern TForm1* Form1;
