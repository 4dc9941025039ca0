# GoogleTest: Debian's build on Linux; for Windows, built from the sources Debian ships.
if(WIN32)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Recent googletest sources define the GTest:: aliases themselves.
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gmock ALIAS gmock)
  endif()
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# Registers a test program with CTest: each test on its own on Linux; on Windows the program is
# built (and run under Wine where that is set up) as a whole.
set(Q7_TEST_ENVIRONMENT "")
if(Q7_SANITIZE)
  set(Q7_TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1")
endif()

# A test program's own code runs once per test: it is compiled for a short build (-O1, and only line
# tables of debug information where the build keeps it), while the code under test keeps the
# build's options. The optimised builds spend about half their time on the tests otherwise.
function(q7_add_tests target)
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    target_compile_options(${target} PRIVATE -O1 $<$<CONFIG:RelWithDebInfo>:-g1>)
  endif()
  if(WIN32)
    add_test(NAME ${target} COMMAND ${target})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ENVIRONMENT "${Q7_TEST_ENVIRONMENT}")
  endif()
endfunction()

