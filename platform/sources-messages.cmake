target_sources(ylcs_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/embedding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/foreign_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_payloads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_messages.cpp
)
