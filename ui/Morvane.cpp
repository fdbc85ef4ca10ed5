// The program's main block.

#include "Forms.h"
#include "Unit1.h"

int ProgramMain(const std::vector<std::string>& files)
{
    Application->Initialize();
    Application->SetTitle("Morvane");
    Application->CreateForm(Form1);
    // Files the program is started with arrive as a drop of the same files would; with
    // none the window starts empty and unchecked.
    Form1->FilesDropped(files);
    Application->Run();
    return 0;
}
