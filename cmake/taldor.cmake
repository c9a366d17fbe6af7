# Helpers that keep every folder's CMakeLists.txt to a few lines: a folder is
# one library whose sources are the .cpp files in it, so adding a file needs
# no edit here.

# taldor_library(<target> [QT] [DEPS <targets...>])
# Builds the .cpp files of the current folder (without main.cpp) into a
# static library. QT turns on moc/rcc; core targets must not pass it.
function(taldor_library target)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(ARG_QT)
    taldor_automoc(${target} ${sources} ${headers})
  endif()
endfunction()

# taldor_automoc(<target> <files...>)
# Turns on moc/rcc for a target whose files are globbed. With Ninja, moc
# reruns only when a file it scanned before or the folder's list files
# change, so a new file with Q_OBJECT would go unseen. The target's file
# list is therefore written (only when it changes) into a small list file
# that the folder includes: a new or removed file makes moc rescan.
function(taldor_automoc target)
  list(JOIN ARGN "\n#   " files)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.cmake)
  file(CONFIGURE OUTPUT ${list_file}
    CONTENT "# Files of ${target} seen by moc (written by taldor_automoc):\n#   ${files}\n")
  include(${list_file})
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

# taldor_test(<name> [QT] DEPS <targets...>)
# One GoogleTest executable from the *_test.cpp files of the current folder.
# Every test runs with its own fresh TALDOR_HOME (see tests/support) and with
# the offscreen Qt platform.
function(taldor_test name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(ARG_QT)
    set(main taldor_test_main_qt)
  else()
    set(main taldor_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${main} GTest::gtest GTest::gmock)
  # "if (x) EXPECT_...(...);" is the usual form in tests; the EXPECT macros
  # expand to an if/else, which GCC reports as a dangling else.
  target_compile_options(${name} PRIVATE -Wno-dangling-else)
  if(ARG_QT)
    taldor_automoc(${name} ${sources})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
