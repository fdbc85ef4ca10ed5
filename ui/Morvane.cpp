// The program's main block.

#include "Forms.h"
#include "Unit1.h"

int ProgramMain()
{
    Application->Initialize();
    Application->SetTitle("Morvane");
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
