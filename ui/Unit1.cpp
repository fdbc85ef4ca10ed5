#include "Unit1.h"

#include "PathCalls.h"

#include "Walks.h"

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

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

// How the window waits for a walk: the application paints and watches for Esc, with
// input held off; from ProgressAfter on the status line tells how far the walk has got,
// with the busy cursor.
class WindowWait final : public morvane::WalkWaiter {
public:
    explicit WindowWait(TLabel& status) : status_(status) { Application->BeginWait(); }
    ~WindowWait() override { Application->EndWait(); }
    WindowWait(const WindowWait&) = delete;
    WindowWait& operator=(const WindowWait&) = delete;

    std::function<void()> Waker() override { return Application->Waker(); }
    bool Pump(std::chrono::milliseconds upTo, bool holdInput) override
    {
        return Application->PumpWait(static_cast<int>(upTo.count()), holdInput);
    }
    void ShowProgress(const std::string& text) override
    {
        if (!busy_)
            busy_.emplace();
        status_.SetCaption(text);
    }
    void EndProgress() override { busy_.reset(); }

private:
    TLabel& status_;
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
    if (walking_) {
        ShowStopped(); // cannot happen from the user's input, which waits
        return;
    }
    const morvane::LiveReading live = ReadListLive();
    if (live.whole)
        ShowReading(live.reading);
    else
        ShowStopped();
}

// A list disabled meanwhile (a stopped check, say, in the press that also selects the
// row) writes nothing.
void TForm1::attrChangeClickCheck(TObject*)
{
    if (!walking_ && attrChange->Enabled())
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
    if (walking_)
        return;
    if (OpenFile->Execute() && ListOrRefuse(OpenFile->Files(), OpenFile->Unresolved()) == Listing::NewText)
        return;
    CheckAgain();
}

void TForm1::FormDropFiles(TObject*, const std::vector<std::string>& paths, const std::vector<std::string>& elsewhere)
{
    if (walking_ || ListOrRefuse(paths, {}, elsewhere) != Listing::SameText)
        return;
    CheckAgain();
}

// After a stop the states shown are not those of a whole reading: the list is read
// again, not only checked.
void TForm1::CheckAgain()
{
    if (stopped_)
        edit1Change(this);
    else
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
    const morvane::LiveCheck live = Walk([&](morvane::WalkWaiter& wait) {
        return morvane::CheckListLive(edit1->Text(), files_, wait);
    });
    if (!live.whole) {
        ShowStopped();
        return {};
    }
    ShowCheck(live.check);
    return live.check;
}

void TForm1::ShowStopped()
{
    stopped_ = true;
    attrChange->SetEnabled(false);
    const std::string status(morvane::StoppedText);
    label1->SetCaption(status);
    edit1->SetAccessibleDescription(status);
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

morvane::LiveReading TForm1::ReadListLive()
{
    return Walk([&](morvane::WalkWaiter& wait) {
        return morvane::ReadListLive(edit1->Text(), files_, ShownStates(), wait);
    });
}

void TForm1::ShowReading(const morvane::ListReading& reading)
{
    stopped_ = false;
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
    const morvane::LiveReading live = ReadListLive();
    if (!live.whole)
        return ShowStopped();
    ShowReading(live.reading);
    if (!live.reading.check.valid)
        ClearChecks();
}

// A stopped write goes on to the read back, which shows what was written.
void TForm1::ApplyAttribute(int position)
{
    const morvane::PathCheck check = CheckPaths();
    if (!check.valid)
        return;
    const int current = attrChange->ItemIndex();
    if (current >= 0 && position >= 0 && static_cast<std::size_t>(position) < morvane::AttributeTable.size()) {
        const CheckState state = FromList(attrChange->State(current));
        Walk([&](morvane::WalkWaiter& wait) {
            return morvane::ApplyLive(edit1->Text(), check.count, static_cast<std::size_t>(position), state, files_,
                                      wait);
        });
    }
    RefreshStates();
}

template <class Run>
auto TForm1::Walk(Run run) -> decltype(run(std::declval<morvane::WalkWaiter&>()))
{
    walking_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{walking_};
    WindowWait wait(*label1);
    return run(wait);
}
