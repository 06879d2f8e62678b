target_sources(ylcs_rules PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/key_capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_keys.cpp
)
