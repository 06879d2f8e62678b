target_sources(ylcs_program PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/down_game_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prgs_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/self_replace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update.cpp
  ${CMAKE_CURRENT_LIST_DIR}/version_key.cpp
)
# The pinned release key and the build time (cmake/ReleaseSigning.cmake), generated beside the
# platform's generated headers.
configure_file(${CMAKE_CURRENT_LIST_DIR}/release_key.h.in "${CMAKE_BINARY_DIR}/generated/program/net/release_key.h"
               @ONLY)
target_sources(ylcs_program PRIVATE ${CMAKE_CURRENT_LIST_DIR}/release_trust.cpp)
