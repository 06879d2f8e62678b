target_sources(ylcs_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/embedding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/foreign_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_stacking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_payloads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_transport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/popup_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_notifier_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tray_icon.cpp
)
