// The window's stored layout, in one place: every control it is made with, every
// property they start with, and the bindings of their events to the published
// handlers. Laid out for 96 pixels per inch.

#include "AttributeStates.h"
#include "Unit1.h"

namespace {

const TFont WindowFont{"Tahoma", -12, RUSSIAN_CHARSET, clWindowText};

TFont WithColor(TFont font, TColor color)
{
    font.Color = color;
    return font;
}

} // namespace

void TForm1::LoadLayout()
{
    SetName("Form1");
    SetCaption("Morvane™");
    SetClientSize(383, 116);
    SetPosition(TPosition::poScreenCenter); // the stored place 881, 291 is not used
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons({TBorderIcon::biSystemMenu, TBorderIcon::biMinimize});
    SetColor(clBtnFace);
    SetFont(WindowFont);

    attrChange = new TCheckListBox(this);
    OpenFile = new TOpenDialog(this);
    label1 = new TLabel(this);
    edit1 = new TEdit(this);
    btn1 = new TBitBtn(this);
    xpmnfst1 = new TXPManifest(this);

    attrChange->SetName("attrChange");
    attrChange->SetBounds(6, 46, 139, 59);
    std::vector<std::string> captions;
    for (const morvane::AttributeRow& row : morvane::AttributeTable)
        captions.emplace_back(row.caption);
    attrChange->SetItems(captions);
    attrChange->SetAllowGrayed(true);
    attrChange->SetBorderStyle(TBorderStyle::bsNone);
    attrChange->SetItemHeight(14);
    attrChange->SetEnabled(false);
    attrChange->SetParentColor(true);
    attrChange->SetTabOrder(0);
    // Not shown: the name a screen reader says for the list.
    attrChange->SetAccessibleName("Атрибуты");

    OpenFile->SetName("OpenFile");
    OpenFile->Options = {TOpenOption::ofAllowMultiSelect, TOpenOption::ofFileMustExist, TOpenOption::ofEnableSizing};
    OpenFile->Filter = "Все файлы|*.*|Иконки (*.ico)|*.ico|INI-файлы (*.ini)|*.ini";
    OpenFile->FilterIndex = 1;

    label1->SetName("label1");
    label1->SetBounds(46, 30, 233, 14);
    label1->SetFont(WithColor(WindowFont, clGray));
    label1->SetAutoSize(true);
    label1->SetCaption(std::string(morvane::NoFilesText));

    edit1->SetName("edit1");
    edit1->SetBounds(6, 6, 318, 22);
    edit1->SetFont(WindowFont);
    edit1->SetTabOrder(1);
    // Not shown: the name and the status line a screen reader says for the box.
    edit1->SetAccessibleName("Список файлов");
    edit1->SetAccessibleDescription(std::string(morvane::NoFilesText));

    btn1->SetName("btn1");
    btn1->SetBounds(328, 4, 49, 26);
    btn1->SetCaption("Open");
    btn1->SetTabOrder(2);

    xpmnfst1->SetName("xpmnfst1");

    edit1->OnChange = Bind<&TForm1::edit1Change>();
    edit1->OnDblClick = Bind<&TForm1::edit1DblClick>();
    btn1->OnClick = Bind<&TForm1::btn1Click>();
    attrChange->OnClickCheck = Bind<&TForm1::attrChangeClickCheck>();
    attrChange->OnClick = Bind<&TForm1::attrChangeClick>();
    OnDropFiles = Bind<&TForm1::FormDropFiles>();
}
