target_sources(ylcs_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/crash_handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_ops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ini_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idle_call.cpp
  ${CMAKE_CURRENT_LIST_DIR}/network_watch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/step_trace.cpp
)
# The global key listener reads XInput2 raw events and the XKB state on a connection of its own.
pkg_check_modules(YLCS_KEY_LISTENER_DEPS REQUIRED IMPORTED_TARGET xi)
target_link_libraries(ylcs_platform PUBLIC PkgConfig::YLCS_KEY_LISTENER_DEPS)
target_sources(ylcs_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/global_key_listener.cpp)
# In a Wayland session the desktop's GlobalShortcuts portal serves the keys, over GDBus.
target_sources(ylcs_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/global_shortcuts_portal.cpp)
