target_sources(ylcs_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/http.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_text.cpp
)
# Signed releases and installers: minisign signatures checked with libsodium.
pkg_check_modules(YLCS_SIGNATURE_DEPS REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(ylcs_platform PUBLIC PkgConfig::YLCS_SIGNATURE_DEPS)
target_sources(ylcs_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/signature_check.cpp)
