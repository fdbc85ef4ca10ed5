#pragma once
// A backend without a window system: every peer writes what it was told into one
// shared log, so tests see what was drawn and in which order against the events.
// Text is measured at 7 pixels a character, the check glyph is the classic 13 pixels, and
// the open dialog answers with the results queued for it.

#include "CheckLst.h"
#include "Forms.h"
#include "Peers.h"
#include "Text.h"

#include <deque>
#include <string>
#include <type_traits>
#include <vector>

namespace toolkit_test {

using Log = std::vector<std::string>;

// One peer for every control: labels measure text and lists report the items drawn.
template <class Kind>
class RecordingPeerOf : public Kind {
public:
    RecordingPeerOf(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    NativeWindow* Native() override { return nullptr; }
    void SetBounds(int l, int t, int w, int h) override
    {
        Write("bounds " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(w) + "," + std::to_string(h));
    }
    void SetEnabled(bool on) override { Write(on ? "enable" : "disable"); }
    void SetFont(const TFont& font) override { lastFont = font; Write("font"); }
    void SetColor(TColor) override { Write("color"); }
    void SetText(const std::string& text) override { lastText = text; Write("text " + text); }
    void SetFocus() override { Write("focus"); }
    void SetAccessibleName(const std::string& name) override { Write("name " + name); }
    void SetAccessibleDescription(const std::string& text) override { Write("description " + text); }
    void Invalidate() override { Write("invalidate"); }
    void InvalidateItem(int index) override { Write("draw " + std::to_string(index)); }
    int TextWidth(const std::string& text, const TFont&) override
    {
        return 7 * static_cast<int>(DecodeUtf8(text).size());
    }

    TFont lastFont;
    std::string lastText;

protected:
    void Write(const std::string& what) { log_.push_back(name_ + ": " + what); }
    Log& log_;
    std::string name_;
};

using RecordingPeer = RecordingPeerOf<ControlPeer>;

class RecordingFormPeer final : public RecordingPeerOf<FormPeer> {
public:
    using RecordingPeerOf::RecordingPeerOf;
    void SetClientSize(int w, int h) override { Write("client " + std::to_string(w) + "x" + std::to_string(h)); }
    void SetTabOrder(const std::vector<ControlPeer*>& order) override { tabOrder = order; Write("taborder"); }
    void CenterOnScreen() override { Write("center"); }
    void Show() override { Write("show"); }
    std::vector<ControlPeer*> tabOrder;
};

class ScriptedDialogPeer final : public OpenDialogPeer {
public:
    ScriptedDialogPeer(std::deque<OpenResult>& answers, std::vector<OpenRequest>& requests)
        : answers_(answers), requests_(requests) {}
    OpenResult Run(const OpenRequest& request) override
    {
        requests_.push_back(request);
        if (answers_.empty())
            return {};
        OpenResult answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

private:
    std::deque<OpenResult>& answers_;
    std::vector<OpenRequest>& requests_;
};

class RecordingApplicationPeer final : public ApplicationPeer {
public:
    explicit RecordingApplicationPeer(Log& log) : log_(log) {}
    void SetTitle(const std::string& title) override { log_.push_back("app: title " + title); }
    void Run() override { log_.push_back("app: run"); }
    void ShowError(const std::string& title, const std::string& message) override
    {
        log_.push_back("app: error " + title + ": " + message);
    }
    void SetBusy(bool busy) override { log_.push_back(busy ? "app: busy" : "app: idle"); }
    bool PumpWait(int, bool) override { return false; }
    std::function<void()> Waker() override { return [] {}; }

private:
    Log& log_;
};

// Installed for its lifetime; controls made meanwhile get recording peers named
// after their kind.
class RecordingBackend final : public Backend {
public:
    RecordingBackend() : app_(log) { SetBackend(this); }
    ~RecordingBackend() override { SetBackend(nullptr); }

    ApplicationPeer& Application() override { return app_; }
    std::unique_ptr<FormPeer> CreateForm(TForm&) override { return Keep<RecordingFormPeer>("form"); }
    std::unique_ptr<ControlPeer> CreateEdit(TEdit&, FormPeer&) override { return Keep<RecordingPeer>("edit"); }
    std::unique_ptr<ControlPeer> CreateButton(TBitBtn&, FormPeer&) override { return Keep<RecordingPeer>("button"); }
    std::unique_ptr<ControlPeer> CreateLabel(TLabel&, FormPeer&) override { return Keep<RecordingPeer>("label"); }
    std::unique_ptr<ControlPeer> CreateCheckList(TCheckListBox&, FormPeer&) override
    {
        return Keep<RecordingPeer>("list");
    }
    std::unique_ptr<OpenDialogPeer> CreateOpenDialog(TOpenDialog&, FormPeer*) override
    {
        return std::make_unique<ScriptedDialogPeer>(dialogAnswers, dialogRequests);
    }

    // Log lines that begin with `prefix`, in order.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : log)
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    Log log;
    std::deque<OpenResult> dialogAnswers;
    std::vector<OpenRequest> dialogRequests;
    RecordingPeer* lastPeer = nullptr;

private:
    template <class Peer>
    std::unique_ptr<Peer> Keep(const std::string& name)
    {
        auto peer = std::make_unique<Peer>(log, name);
        if constexpr (std::is_convertible_v<Peer*, RecordingPeer*>)
            lastPeer = peer.get();
        return peer;
    }
    RecordingApplicationPeer app_;
};

} // namespace toolkit_test
