target_sources(ylcs_program PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/down_game_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prgs_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/self_replace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update.cpp
  ${CMAKE_CURRENT_LIST_DIR}/version_key.cpp
)
