target_sources(ylcs_rules PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/favorites.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mute_messages.cpp
)
