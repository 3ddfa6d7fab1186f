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
// Where ConfigFilePath() lies, as the help text names it, "{name}" for the program's name.
const char* ConfigFilePlace();
// The folder the viewer's pictures go in: XDG_PICTURES_DIR of user-dirs.dirs under
// $XDG_CONFIG_HOME (else ~/.config), else ~/Pictures; on Windows the Pictures known
// folder. Empty when the host has none.
std::string PicturesFolder();
// The XDG_PICTURES_DIR of a user-dirs.dirs text, its "$HOME" given as home; empty where
// the text has none, or names the home folder itself (which turns the folder off).
std::string PicturesDirFromUserDirs(const std::string& text, const std::string& home);
// Where F12 saves: the folder chosen with --screenshot-dir, else one by the program's name
// in the pictures folder; empty when neither is known.
std::string ScreenshotFolder(const std::string& chosen);

}  // namespace orvik
