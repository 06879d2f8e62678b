target_sources(ylcs_program PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/main_menus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maximized_place.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tab_frames.cpp
)
