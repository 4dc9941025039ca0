# Helpers shared by every folder's CMakeLists.

# Our own code compiles clean with the usual warnings, as errors.
function(q7_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
                                           $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                                           $<$<BOOL:${Q7_WERROR}>:-Werror>)
endfunction()

# A run-time library of the product family: "Name.so" on Linux and "Name.dll" on Windows, with
# nothing but its exported entry points visible.
function(q7_family_library target output_name)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output_name}
                        CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE q7platform)
  # GCC gives some inline variables and template statics (std::piecewise_construct, which -O3
  # keeps) the "unique" binding, and the loader never unloads a library holding one: FreeLibrary
  # would then leave the library's objects behind.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
  q7_warnings(${target})
endfunction()
