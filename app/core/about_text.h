#pragma once
// The texts of the about box.

#include <string>

namespace app {

// The version number in hundredths as text: three digits at least with a
// "." before the last two (920 gives "9.20", 1005 "10.05", 5 "0.05").
std::string FormatVersionText(int version);

// The main text of the about box: the title as heading, the version line
// (string 29060), the maker line with `year` (string 29441) and the web
// address, joined by "<br>".
std::string BuildAboutText(const std::string& title, int version, int year,
                           const std::string& webAddress);

}  // namespace app
