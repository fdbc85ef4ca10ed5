#include "Unit1.h"

#include <optional>

TForm1* Form1 = nullptr;

namespace {

using morvane::CheckState;

// The core's states and the list's are kept apart: each maps to the other by name.
TCheckBoxState ToList(CheckState state)
{
    switch (state) {
    case CheckState::Checked: return TCheckBoxState::cbChecked;
    case CheckState::Grayed: return TCheckBoxState::cbGrayed;
    case CheckState::Unchecked: break;
    }
    return TCheckBoxState::cbUnchecked;
}

CheckState FromList(TCheckBoxState state)
{
    switch (state) {
    case TCheckBoxState::cbChecked: return CheckState::Checked;
    case TCheckBoxState::cbGrayed: return CheckState::Grayed;
    case TCheckBoxState::cbUnchecked: break;
    }
    return CheckState::Unchecked;
}

// Shows the busy cursor for its lifetime when the list holds many paths; for a few
// the cursor would only flicker.
class BusyForMany {
public:
    explicit BusyForMany(const std::string& list)
    {
        if (list.size() >= ManyPaths && morvane::CountPaths(list) >= ManyPaths)
            busy_.emplace();
    }

private:
    static constexpr morvane::PathCount ManyPaths = 200;
    std::optional<TBusyCursor> busy_;
};

// Why the list refuses a choice or a drop: some paths hold the bar that separates the
// list's paths, or a NUL, which no file name holds; some chosen names match no single
// name on disk; some dropped URLs name a file on another computer.
struct Refusal {
    std::vector<std::string> barred;
    std::vector<std::string> nul;
    std::vector<std::string> unresolved;
    std::vector<std::string> elsewhere;
    bool Empty() const { return barred.empty() && nul.empty() && unresolved.empty() && elsewhere.empty(); }
};

Refusal Refuse(const std::vector<std::string>& paths, const std::vector<std::string>& unresolved,
               const std::vector<std::string>& elsewhere)
{
    Refusal refusal{{}, {}, unresolved, elsewhere};
    for (const std::string& path : paths) {
        if (path.find(morvane::PathSeparator) != std::string::npos)
            refusal.barred.push_back(path);
        if (morvane::HoldsNul(path))
            refusal.nul.push_back(path);
    }
    return refusal;
}

// A NUL would end the message box's text: it is shown by its symbol.
std::string Shown(const std::string& path)
{
    std::string shown;
    for (const char c : path) {
        if (c == '\0')
            shown += "␀";
        else
            shown += c;
    }
    return shown;
}

std::string RefusalText(const Refusal& refusal)
{
    std::string text = "Список не изменён: эти пути нельзя внести в него.";
    const auto group = [&text](const char* why, const std::vector<std::string>& paths) {
        if (paths.empty())
            return;
        text += "\n\n";
        text += why;
        for (const std::string& path : paths) {
            text += '\n';
            text += Shown(path);
        }
    };
    group("В имени есть знак «|», а он разделяет пути в списке:", refusal.barred);
    group("В имени есть нулевой знак (здесь «␀»), а его не может быть ни в одном имени файла:", refusal.nul);
    group("Имя не удаётся точно сопоставить с одним файлом на диске:", refusal.unresolved);
    group("Адрес ведёт на другой компьютер, а в список вносятся только файлы этого:", refusal.elsewhere);
    return text;
}

} // namespace

TForm1::TForm1(TComponent* Owner) : TForm1(Owner, morvane::SystemFileCalls()) {}

TForm1::TForm1(TComponent* Owner, morvane::FileCalls& files) : TForm(Owner), files_(files)
{
    LoadLayout();
}

void TForm1::edit1DblClick(TObject*)
{
    OpenFiles();
}

void TForm1::btn1Click(TObject*)
{
    OpenFiles();
}

// A changed text is checked and, when valid, read, in one walk over its paths.
void TForm1::edit1Change(TObject*)
{
    const BusyForMany busy(edit1->Text());
    ShowReading(ReadList());
}

void TForm1::attrChangeClickCheck(TObject*)
{
    const BusyForMany busy(edit1->Text());
    ApplyAttribute(attrChange->ItemIndex());
}

// Selecting a row writes its shown state, exactly as a toggle writes the toggled one.
void TForm1::attrChangeClick(TObject*)
{
    if (attrChange->OnClickCheck)
        attrChange->OnClickCheck(this);
}

// The text is checked once it is chosen: a new text by its change, which also reads it;
// a cancelled, refused or unchanged choice here.
void TForm1::OpenFiles()
{
    if (OpenFile->Execute() && ListOrRefuse(OpenFile->Files(), OpenFile->Unresolved()) == Listing::NewText)
        return;
    const BusyForMany busy(edit1->Text());
    CheckPaths();
}

void TForm1::FormDropFiles(TObject*, const std::vector<std::string>& paths, const std::vector<std::string>& elsewhere)
{
    if (ListOrRefuse(paths, {}, elsewhere) != Listing::SameText)
        return;
    const BusyForMany busy(edit1->Text());
    CheckPaths();
}

TForm1::Listing TForm1::ListOrRefuse(const std::vector<std::string>& paths, const std::vector<std::string>& unresolved,
                                     const std::vector<std::string>& elsewhere)
{
    const Refusal refusal = Refuse(paths, unresolved, elsewhere);
    if (!refusal.Empty()) {
        Application->ShowException(RefusalText(refusal));
        return Listing::Refused;
    }
    const std::string text = morvane::JoinPaths(paths);
    if (text == edit1->Text())
        return Listing::SameText;
    edit1->SetText(text);
    return Listing::NewText;
}

morvane::PathCheck TForm1::CheckPaths()
{
    const morvane::PathCheck check = morvane::CheckPaths(edit1->Text(), files_);
    ShowCheck(check);
    return check;
}

void TForm1::ShowCheck(const morvane::PathCheck& check)
{
    if (check.valid) {
        edit1->SetParentFont(true);
        attrChange->SetEnabled(true);
    } else {
        edit1->SetFontColor(clRed);
        attrChange->SetEnabled(false);
    }
    const std::string status = morvane::StatusText(check);
    label1->SetCaption(status);
    // A screen reader tells the status with the edit box it is about.
    edit1->SetAccessibleDescription(status);
}

morvane::ListReading TForm1::ReadList() const
{
    return morvane::ReadList(edit1->Text(), files_, ShownStates());
}

void TForm1::ShowReading(const morvane::ListReading& reading)
{
    ShowCheck(reading.check);
    if (!reading.check.valid)
        return;
    attrChange->SetAllowGrayed(true);
    ShowStates(reading.states);
    attrChange->SetAllowGrayed(false);
}

morvane::RowStates TForm1::ShownStates() const
{
    morvane::RowStates shown{};
    for (std::size_t row = 0; row < shown.size(); ++row)
        shown[row] = FromList(attrChange->State(static_cast<int>(row)));
    return shown;
}

void TForm1::ShowStates(const morvane::RowStates& states)
{
    for (std::size_t row = 0; row < states.size(); ++row)
        attrChange->SetState(static_cast<int>(row), ToList(states[row]));
}

void TForm1::ClearChecks()
{
    ShowStates(morvane::ClearChecks(ShownStates()));
}

void TForm1::RefreshStates()
{
    const morvane::ListReading reading = ReadList();
    ShowReading(reading);
    if (!reading.check.valid)
        ClearChecks();
}

void TForm1::ApplyAttribute(int position)
{
    const morvane::PathCheck check = CheckPaths();
    if (!check.valid)
        return;
    const int current = attrChange->ItemIndex();
    if (current >= 0 && position >= 0 && static_cast<std::size_t>(position) < morvane::AttributeTable.size()) {
        morvane::ApplyToPaths(edit1->Text(), check.count, static_cast<std::size_t>(position),
                              FromList(attrChange->State(current)), files_);
    }
    RefreshStates();
}
