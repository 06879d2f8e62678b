target_sources(ylcs_rules PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/notice_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_format.cpp
)
