target_sources(ylcs_program PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pop_info_dlg.cpp
)
