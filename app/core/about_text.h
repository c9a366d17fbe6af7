#pragma once
// The texts of the about box.

#include <string>

namespace app {

// The main text of the about box: the title as heading, the version line
// (string 29060), the maker line with `year` (string 29441) and the web
// address, joined by "<br>".
std::string BuildAboutText(const std::string& title, int version, int year,
                           const std::string& webAddress);

}  // namespace app
