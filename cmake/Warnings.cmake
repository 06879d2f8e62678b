# Warnings and sanitizers shared by every target of the project.
add_library(ylcs_build_flags INTERFACE)
target_compile_options(ylcs_build_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
# GCC 12 in optimised builds warns that std::string's own copy may overlap in `"/" + text` (GCC
# bugs 105329 and 105651): a false alarm from inside the standard library, not about our code.
# Debug builds (whose commands the linter reads) do not inline enough to raise it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(ylcs_build_flags INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
if(YLCS_WERROR)
  target_compile_options(ylcs_build_flags INTERFACE -Werror)
endif()
if(YLCS_SANITIZE)
  # No vptr check: the program's instrumented copies of libstdc++'s inline functions (the
  # shared_ptr count's release) take the place of JavaScriptCore's own at load time, and JSC, built
  # without RTTI, then fails the check on its own objects: a tab's process ended with "invalid
  # vptr" as a page's JS context was released.
  target_compile_options(ylcs_build_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(ylcs_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(YLCS_FUZZ)
  # Coverage feedback for the harnesses' own code and everything they call in the project.
  # Optimised as fuzzers usually are (-O1): half again as many executions a second as unoptimised
  # code, which long runs of the harnesses that write files need.
  target_compile_options(ylcs_build_flags INTERFACE
    -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(ylcs_build_flags INTERFACE -fsanitize=address,undefined)
endif()
