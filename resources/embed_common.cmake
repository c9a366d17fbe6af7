# Helpers of the scripts that build resource files into the program.

# taldor_hex_bytes(<hex> <out>): the bytes of a hex string as the text of a
# C array initialiser, "0x..," each, 16 to a line.
function(taldor_hex_bytes hex out)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 sixteen)
  string(REGEX REPLACE "(${sixteen})" "\\1\n" bytes "${bytes}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# taldor_write_if_changed(<file> <content>): rewrites the file only when its
# content changes, so an unchanged resource does not rebuild its users.
function(taldor_write_if_changed file content)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${file} "${content}")
endfunction()
