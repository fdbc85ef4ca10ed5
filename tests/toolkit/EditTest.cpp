// The edit box's change event: once for every change of its text, whether typed or
// assigned, and never for the text it already shows.

#include "Forms.h"
#include "RecordingBackend.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace toolkit_test {
namespace {

struct Step {
    bool fromCode; // SetText; otherwise the peer reports an edit by the user
    std::string text;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    // The text the handler saw at each OnChange.
    std::vector<std::string> expectedChanges;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EditChange : public testing::TestWithParam<Case> {};

TEST_P(EditChange, RaisesOncePerChangedText)
{
    RecordingBackend backend;
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    auto* peer = backend.lastPeer;
    std::vector<std::string> changes;
    edit->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, edit);
        // An assignment reaches the peer before the handler runs.
        EXPECT_EQ(peer->lastText, edit->Text());
        changes.push_back(edit->Text());
    };
    for (const Step& step : GetParam().steps) {
        if (step.fromCode) {
            edit->SetText(step.text);
        } else {
            peer->lastText = step.text; // what the user's widget shows
            edit->TextEdited(step.text);
        }
        EXPECT_EQ(edit->Text(), step.text);
    }
    EXPECT_EQ(changes, GetParam().expectedChanges);
}

const Case cases[] = {
    {"AssignmentRaises", {{true, "/tmp/a"}}, {"/tmp/a"}},
    {"SameAssignmentIsSkipped", {{true, "/tmp/a"}, {true, "/tmp/a"}}, {"/tmp/a"}},
    {"ComparisonIsCaseSensitive", {{true, "/tmp/a"}, {true, "/tmp/A"}}, {"/tmp/a", "/tmp/A"}},
    {"EmptyAtStartIsNoChange", {{true, ""}}, {}},
    {"TypingRaisesPerKey", {{false, "/"}, {false, "/t"}, {false, "/"}}, {"/", "/t", "/"}},
    {"TypedThenSameAssigned", {{false, "ab"}, {true, "ab"}}, {"ab"}},
    // An edit that leaves the text as it was (a paste of the selected text over itself,
    // a replaced character typed again) is no change.
    {"UserEditToSameTextIsSkipped", {{false, "a|b"}, {false, "a|b"}}, {"a|b"}},
    {"UserEditBackToAssignedText", {{true, "a|b"}, {false, "a|b"}}, {"a|b"}},
    {"ClearingRaises", {{true, "x|y"}, {false, ""}}, {"x|y", ""}},
    {"LongTextWhole", {{true, std::string(100000, 'p')}}, {std::string(100000, 'p')}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, EditChange, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Edit, NoChangeWhileBeingMade)
{
    RecordingBackend backend;
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetFont(TFont{"Tahoma", -12, RUSSIAN_CHARSET, clWindowText});
    edit->SetBounds(6, 6, 318, 22);
    edit->SetTabOrder(1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(edit->Text(), "");
}

TEST(Edit, DoubleClickRaisesOnDblClick)
{
    TEdit edit(nullptr);
    TObject* sender = nullptr;
    edit.OnDblClick = [&](TObject* s) { sender = s; };
    edit.DoubleClicked();
    EXPECT_EQ(sender, &edit);
}

} // namespace
} // namespace toolkit_test
