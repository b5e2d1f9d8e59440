#pragma once

#include <string>
#include <vector>

namespace qelo::vexo {

// The program's version: the project version the build was configured with.
std::string GetVersion();

// One line per release, oldest first: "YYYY-MM-DD: Version N: what it brought".
std::vector<std::string> GetVersionHistory();

// The copyright's years and holder, as LICENSE gives them.
std::string GetCopyright();

// The address of the program's home page.
std::string GetHomePage();

}  // namespace qelo::vexo
