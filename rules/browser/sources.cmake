target_sources(ylcs_rules PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/app_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/login_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/login_retry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_hosts.cpp
)
