target_sources(ylcs_rules PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/http_answer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_recipe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_url.cpp
  ${CMAKE_CURRENT_LIST_DIR}/minisign.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update_rules.cpp
)
