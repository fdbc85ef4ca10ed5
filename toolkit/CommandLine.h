#pragma once
// The files named on the program's command line, as a file manager's "Open With"
// passes them. The entry point records them as full paths in the order given, the
// form a drop of the same files brings; the main block reads them.

#include <string>
#include <vector>

const std::vector<std::string>& CommandLineFiles();
void SetCommandLineFiles(std::vector<std::string> files);
