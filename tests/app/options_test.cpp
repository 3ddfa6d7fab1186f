// The manual page and the table of options stay in step: every option the program takes
// is described there, with the same value, in the same order, in the section --help
// lists it in, and the page describes no option the program does not take.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"

namespace orvik {
namespace {

// "--name ARG" (or "--name"), then the section, of every option the page's OPTIONS and
// CAPTURE sections describe: the line after each .TP.
std::vector<std::string> ManualOptions(const std::string& page) {
  std::vector<std::string> found;
  std::istringstream lines(page);
  std::string line, section, previous;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH ", 0) == 0) section = line.substr(4);
    const bool described = section == "OPTIONS" || section == "CAPTURE";
    if (described && previous == ".TP" && line.find("\\-\\-") != std::string::npos) {
      std::string text = line.substr(line.find(' ') + 1);
      for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
      // .BI --name " ARG": the argument in italics after the name in bold.
      for (size_t at; (at = text.find(" \" ")) != std::string::npos;) text.replace(at, 3, " ");
      if (!text.empty() && text.back() == '"') text.pop_back();
      found.push_back(text + " in " + section);
    }
    previous = line;
  }
  return found;
}

TEST(Options, ManualPageDescribesEveryOptionOfTheTable) {
  std::ifstream file(ORVIK_SOURCE_DIR "/man/veyrun.6");
  ASSERT_TRUE(file) << "man/veyrun.6";
  std::ostringstream page;
  page << file.rdbuf();
  std::vector<std::string> table;
  for (const OptionEntry& entry : OptionTable()) {
    std::string text = entry.name;
    if (entry.argument != nullptr) text += std::string(" ") + entry.argument;
    table.push_back(text + (entry.group == OptionGroup::Run ? " in OPTIONS" : " in CAPTURE"));
  }
  EXPECT_EQ(ManualOptions(page.str()), table);
}

}  // namespace
}  // namespace orvik
