#pragma once
// The program's resource script, built into the executable: the files
// resources/*.rc in the order of their names, each preceded by a line
// `#line 1 "<file name>"`.

#include <string_view>

namespace resources {

// The whole script as UTF-8 text; valid for the life of the program.
std::string_view EmbeddedResourceScript();

// The SVG text of resources/pictures/<name>.svg; empty when there is none.
std::string_view EmbeddedPicture(std::string_view name);

}  // namespace resources
