// The manual page and the table of options stay in step: every option the program takes
// is described there, with the same value, in the same order, in the section --help
// lists it in, and the page describes no option the program does not take.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/viewer_keys.h"

namespace orvik {
namespace {

std::string ReadSource(const char* name) {
  std::ifstream file(std::string(ORVIK_SOURCE_DIR "/") + name);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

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
      for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, 1, '-');
      // .BI --name " ARG": the argument in italics after the name in bold.
      for (size_t at; (at = text.find(" \" ")) != std::string::npos;) text.replace(at, 3, 1, ' ');
      if (!text.empty() && text.back() == '"') text.pop_back();
      found.push_back(text + " in " + section);
    }
    previous = line;
  }
  return found;
}

TEST(Options, ManualPageDescribesEveryOptionOfTheTable) {
  const std::string page = ReadSource("man/veyrun.6");
  ASSERT_FALSE(page.empty()) << "man/veyrun.6";
  std::vector<std::string> table;
  for (const OptionEntry& entry : OptionTable()) {
    std::string text = entry.name;
    if (entry.argument != nullptr) text += std::string(" ") + entry.argument;
    table.push_back(text + (entry.group == OptionGroup::Run ? " in OPTIONS" : " in CAPTURE"));
  }
  EXPECT_EQ(ManualOptions(page), table);
}

// The keys the manual page's KEYS section describes (.B "keys" after each .TP), and the
// first column of the README's table of keys, each in their order.
std::vector<std::string> ManualKeys(const std::string& page) {
  std::vector<std::string> found;
  std::istringstream lines(page);
  std::string line, section, previous;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH ", 0) == 0) section = line.substr(4);
    if (section == "KEYS" && previous == ".TP" && line.rfind(".B \"", 0) == 0) {
      std::string text = line.substr(4, line.size() - 5);
      for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, 1, '-');
      found.push_back(text);
    }
    previous = line;
  }
  return found;
}

std::vector<std::string> ReadmeKeys(const std::string& readme) {
  std::vector<std::string> found;
  const size_t table = readme.find("| key or mouse | does |");
  std::istringstream lines(readme.substr(table == std::string::npos ? readme.size() : table));
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);  // the rule under the heading
  while (std::getline(lines, line) && line.rfind("| ", 0) == 0) {
    found.push_back(line.substr(2, line.find(" |", 2) - 2));
  }
  return found;
}

// The list F1 shows is the table --help prints; the manual page and the README describe
// the same keys in the same order.
TEST(Options, ManualPageAndReadmeDescribeEveryViewerKey) {
  std::vector<std::string> table;
  for (size_t k = 0; k < viewerKeyCount; ++k) table.push_back(viewerKeys[k].keys);
  EXPECT_EQ(ManualKeys(ReadSource("man/veyrun.6")), table);
  EXPECT_EQ(ReadmeKeys(ReadSource("README.md")), table);
}

}  // namespace
}  // namespace orvik
