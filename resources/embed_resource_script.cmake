# Writes OUTPUT, a C++ source that defines resources::EmbeddedResourceScript()
# as the concatenation of the files INPUTS (a ;-list, already sorted). Each file
# is preceded by a "#line 1 "<name>"" line so the parser can name the file and
# line of a fault. The bytes are written as numbers, so no content of the
# scripts can break the generated source.
include(${CMAKE_CURRENT_LIST_DIR}/embed_common.cmake)
set(hex "")
foreach(input IN LISTS INPUTS)
  get_filename_component(name ${input} NAME)
  string(HEX "#line 1 \"${name}\"\n" marker)
  file(READ ${input} content HEX)
  string(APPEND hex "${marker}${content}")
  # A file that does not end in a line feed must not glue its last line to the
  # next file's marker.
  string(LENGTH "${content}" length)
  if(length GREATER 1)
    math(EXPR last "${length} - 2")
    string(SUBSTRING "${content}" ${last} 2 tail)
    if(NOT tail STREQUAL "0a")
      string(APPEND hex "0a")
    endif()
  endif()
endforeach()

string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
taldor_hex_bytes("${hex}" bytes)

set(source "// Generated from resources/*.rc; do not edit.\n")
string(APPEND source "#include \"resources/embedded_resources.h\"\n\n")
string(APPEND source "namespace {\nconst unsigned char kScript[] = {\n${bytes}0x00};\n}  // namespace\n\n")
string(APPEND source "namespace resources {\n")
string(APPEND source "std::string_view EmbeddedResourceScript() { return {reinterpret_cast<const char*>(kScript), ${byte_count}}; }\n")
string(APPEND source "}  // namespace resources\n")

taldor_write_if_changed(${OUTPUT} "${source}")
