// The program's main block.

#include "CommandLine.h"
#include "Forms.h"
#include "Unit1.h"

int ProgramMain()
{
    Application->Initialize();
    Application->SetTitle("Morvane");
    Application->CreateForm(Form1);
    // Files the program is started with ("Open With" in a file manager) arrive as a
    // drop of the same files would; with none the window starts empty and unchecked.
    Form1->FilesDropped(CommandLineFiles());
    Application->Run();
    return 0;
}
