// Where the host keeps the running program, its typeface and the viewer's own settings.
#pragma once

#include <string>

namespace orvik {

// The folder of the running program's file; empty when the host cannot tell.
std::string ProgramFolder();
// The TrueType face of the configuration window's text: DejaVu Sans among the system's
// fonts, or on Windows the copy beside the program.
std::string InterfaceFontFile();
// The file the viewer's remembered choices live in: NAME/NAME.conf, by the program's name,
// under $XDG_CONFIG_HOME, else ~/.config (%APPDATA% on Windows); empty without either.
std::string ConfigFilePath();

}  // namespace orvik
