// Accessible texts, fonts that follow the form or not, the label's width, the form's
// first showing, and what happens to an exception that escapes a handler.

#include "Forms.h"
#include "RecordingBackend.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace toolkit_test {
namespace {

const TFont formFont{"Tahoma", -12, RUSSIAN_CHARSET, clWindowText};

// The accessible name and description reach the peer as set, and a text equal to the
// one set already is not passed on again.
TEST(AccessibleText, ReachesThePeerOncePerChange)
{
    RecordingBackend backend;
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    backend.log.clear();
    edit->SetAccessibleName("Список файлов");
    edit->SetAccessibleName("Список файлов");
    edit->SetAccessibleDescription("1 файл(ов)");
    edit->SetAccessibleDescription("1 файл(ов)");
    edit->SetAccessibleDescription("2 файл(ов)");
    edit->SetAccessibleDescription("");
    EXPECT_EQ(backend.log, (Log{"edit: name Список файлов", "edit: description 1 файл(ов)",
                                "edit: description 2 файл(ов)", "edit: description "}));
    EXPECT_EQ(edit->AccessibleName(), "Список файлов");
    EXPECT_EQ(edit->AccessibleDescription(), "");
}

TEST(Font, NewControlCopiesTheFormFontAndFollowsIt)
{
    TForm form(nullptr);
    form.SetFont(formFont);
    auto* edit = new TEdit(&form);
    EXPECT_TRUE(edit->ParentFont());
    EXPECT_EQ(edit->Font(), formFont);

    TFont bigger = formFont;
    bigger.Height = -16;
    form.SetFont(bigger);
    EXPECT_EQ(edit->Font(), bigger);
}

TEST(Font, ColourDetachesFromTheFormFont)
{
    TForm form(nullptr);
    form.SetFont(formFont);
    auto* edit = new TEdit(&form);
    edit->SetFontColor(clRed);
    EXPECT_FALSE(edit->ParentFont());
    EXPECT_EQ(edit->Font().Color, clRed);
    EXPECT_EQ(edit->Font().Name, "Tahoma");

    TFont other = formFont;
    other.Name = "Other";
    form.SetFont(other);
    EXPECT_EQ(edit->Font().Name, "Tahoma");
}

TEST(Font, ParentFontRestoresAFullCopy)
{
    RecordingBackend backend;
    TForm form(nullptr);
    form.SetFont(formFont);
    auto* edit = new TEdit(&form);
    auto* peer = backend.lastPeer;
    edit->SetFont(TFont{"Courier", -20, DEFAULT_CHARSET, clRed});
    edit->SetParentFont(true);
    EXPECT_TRUE(edit->ParentFont());
    EXPECT_EQ(edit->Font(), formFont);
    EXPECT_EQ(peer->lastFont, formFont);
}

TEST(Label, WidthFollowsCaption)
{
    RecordingBackend backend;
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->SetBounds(46, 30, 233, 14);
    label->SetCaption("3 файл(ов)"); // 10 characters at 7 pixels
    EXPECT_EQ(label->Width(), 70);
    label->SetCaption("Файлы не указаны или указаны не верно");
    EXPECT_EQ(label->Width(), 7 * 37);
    EXPECT_EQ(label->Left(), 46);
    label->SetAutoSize(false);
    label->SetCaption("x");
    EXPECT_EQ(label->Width(), 7 * 37);
}

TEST(Form, FirstShowingCentresAndFocusesFirstEnabledInTabOrder)
{
    RecordingBackend backend;
    TForm form(nullptr);
    form.SetPosition(TPosition::poScreenCenter);
    auto* list = new TEdit(&form);
    auto* edit = new TEdit(&form);
    auto* button = new TBitBtn(&form);
    auto* label = new TLabel(&form);
    button->SetTabOrder(2);
    edit->SetTabOrder(1);
    list->SetTabOrder(0);
    list->SetEnabled(false);
    label->SetTabOrder(3);

    backend.log.clear();
    form.Show();
    EXPECT_EQ(form.TabOrderList(), (std::vector<TControl*>{list, edit, button}));
    EXPECT_EQ(backend.Lines("form: center").size(), 1u);
    EXPECT_EQ(backend.Lines("edit: focus").size(), 1u);
    EXPECT_TRUE(backend.Lines("button: focus").empty());

    backend.log.clear();
    form.Show();
    EXPECT_TRUE(backend.Lines("form: center").empty());
}

// The frame both backends give a window: the caption bar's boxes stand only beside
// the system menu, as a system window shows them.
TEST(Form, FrameFollowsBorderSettings)
{
    using I = TBorderIcon;
    struct Case {
        TFormBorderStyle border;
        TBorderIcons icons;
        TFormFrame expected;
    };
    const Case cases[] = {
        {TFormBorderStyle::bsSizeable, {I::biSystemMenu, I::biMinimize, I::biMaximize}, {true, true, true, true}},
        {TFormBorderStyle::bsSingle, {I::biSystemMenu, I::biMinimize}, {false, true, true, false}},
        {TFormBorderStyle::bsSingle, {I::biSystemMenu, I::biMaximize}, {false, true, false, true}},
        {TFormBorderStyle::bsSizeable, {I::biMinimize, I::biMaximize}, {true, false, false, false}},
        {TFormBorderStyle::bsSingle, {}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        TForm form(nullptr);
        form.SetBorderStyle(c.border);
        form.SetBorderIcons(c.icons);
        const TFormFrame frame = form.Frame();
        EXPECT_EQ(frame, c.expected) << "sizeable " << frame.sizeable << " menu " << frame.systemMenu << " min "
                                     << frame.minimizeBox << " max " << frame.maximizeBox << " for case "
                                     << (&c - cases);
    }
}

// Centring a window whose frame comes later: each step is the window as it stands
// (client area and frame, the same while no frame is known) and the move it calls for.
// The client area of 383 by 116 is put centred on a 1024 by 768 screen at (320, 326);
// openbox adds 1 pixel left, right and below and 20 above.
TEST(Form, FrameCentringMovesOnlyAnUnmovedWindowOnce)
{
    struct Step {
        TRect client, frame;
        std::optional<TPoint> move;
    };
    struct Case {
        const char* name;
        TRect screen;
        std::optional<TPoint> placed;
        std::vector<Step> steps;
    };
    const TRect screen{0, 0, 1024, 768};
    const TRect put{320, 326, 703, 442};
    const TRect framed{319, 306, 704, 443};
    const Case cases[] = {
        {"FrameShowsWhereItWasPut", screen, TPoint{320, 326},
         {{put, put, std::nullopt}, {put, framed, TPoint{319, 315}},
          // centred: the user's later moves stay
          {{320, 335, 703, 451}, {319, 315, 704, 452}, std::nullopt},
          {{20, 35, 403, 151}, {19, 15, 404, 152}, std::nullopt}}},
        {"MovedBeforeTheFrameShows", screen, TPoint{320, 326},
         {{{100, 100, 483, 216}, {100, 100, 483, 216}, std::nullopt},
          {{100, 100, 483, 216}, {99, 80, 484, 217}, std::nullopt},
          {put, framed, std::nullopt}}},
        {"NoFrameYetKeepsWaiting", screen, TPoint{320, 326},
         {{put, put, std::nullopt}, {put, put, std::nullopt}, {put, framed, TPoint{319, 315}}}},
        {"NeverPlaced", screen, std::nullopt, {{put, framed, std::nullopt}}},
        {"OnAScreenAwayFromTheOrigin", TRect{1024, 0, 2944, 1080}, TPoint{1792, 482},
         {{{1792, 482, 2175, 598}, {1791, 462, 2176, 599}, TPoint{1791, 471}}}},
    };
    for (const Case& c : cases) {
        TFrameCentring centring;
        if (c.placed)
            centring.Placed(*c.placed);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const std::optional<TPoint> move = centring.Follow(c.steps[i].client, c.steps[i].frame, c.screen);
            ASSERT_EQ(move.has_value(), c.steps[i].move.has_value()) << c.name << " step " << i;
            if (move) {
                EXPECT_EQ(*move, *c.steps[i].move) << c.name << " step " << i << ": " << move->X << "," << move->Y;
            }
        }
    }
    EXPECT_EQ(TFrameCentring::Centred(383, 116, screen), (TPoint{320, 326}));
}

TEST(Events, EscapedExceptionIsShownAndInputGoesOn)
{
    RecordingBackend backend;
    Application->SetTitle("Morvane");
    TForm form(nullptr);
    auto* button = new TBitBtn(&form);
    int clicks = 0;
    button->OnClick = [&](TObject*) {
        ++clicks;
        throw std::runtime_error("Доступ запрещён");
    };
    button->Clicked();
    button->Clicked();
    button->OnClick = [&](TObject*) {
        ++clicks;
        throw 42; // no std::exception: nothing to say but that it happened
    };
    button->Clicked();
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(backend.Lines("app: error"),
              (std::vector<std::string>{"app: error Morvane: Доступ запрещён", "app: error Morvane: Доступ запрещён",
                                        "app: error Morvane: Unknown exception"}));
}

// Only the handler that threw ends; the one that called it carries on.
TEST(Events, NestedHandlerEndsAlone)
{
    RecordingBackend backend;
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    auto* button = new TBitBtn(&form);
    std::vector<std::string> steps;
    edit->OnChange = [&](TObject*) { throw std::runtime_error("inner"); };
    button->OnClick = [&](TObject*) {
        edit->SetText("x");
        steps.push_back("after assignment");
    };
    button->Clicked();
    EXPECT_EQ(steps, std::vector<std::string>{"after assignment"});
    EXPECT_EQ(backend.Lines("app: error").size(), 1u);
}

TEST(Application, BusyCursorNests)
{
    RecordingBackend backend;
    {
        TBusyCursor outer;
        TBusyCursor inner;
    }
    EXPECT_EQ(backend.Lines("app: "), (std::vector<std::string>{"app: busy", "app: idle"}));
}

} // namespace
} // namespace toolkit_test
