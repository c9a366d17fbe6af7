# Writes OUTPUT, a C++ source that defines resources::EmbeddedPicture(name):
# the bytes of each file of INPUTS (a ;-list of resources/pictures/*.svg),
# found by its file name without extension. The bytes are written as numbers,
# so no content can break the generated source.
include(${CMAKE_CURRENT_LIST_DIR}/embed_common.cmake)
set(tables "")
set(entries "")
set(index 0)
foreach(input IN LISTS INPUTS)
  get_filename_component(name ${input} NAME_WE)
  file(READ ${input} content HEX)
  string(LENGTH "${content}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  taldor_hex_bytes("${content}" bytes)
  string(APPEND tables "const unsigned char kPicture${index}[] = {\n${bytes}0x00};\n")
  string(APPEND entries "    {\"${name}\", {reinterpret_cast<const char*>(kPicture${index}), ${byte_count}}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(source "// Generated from resources/pictures/*.svg; do not edit.\n")
string(APPEND source "#include \"resources/embedded_resources.h\"\n\n#include <utility>\n\n")
string(APPEND source "namespace {\n${tables}\nconst std::pair<std::string_view, std::string_view> kPictures[] = {\n${entries}    {\"\", {}}};\n}  // namespace\n\n")
string(APPEND source "namespace resources {\n")
string(APPEND source "std::string_view EmbeddedPicture(std::string_view name) {\n")
string(APPEND source "  for (const auto& [key, bytes] : kPictures) {\n    if (!key.empty() && key == name) return bytes;\n  }\n  return {};\n}\n")
string(APPEND source "}  // namespace resources\n")

taldor_write_if_changed(${OUTPUT} "${source}")
