#pragma once
// The web engine's library, loaded by the first process role that shows a page instead of at
// start. The main window shows no page: without this, its process mapped WebKit and everything
// WebKit links (speech voices, media, JavaScriptCore) for nothing, about half of its memory (the
// figures are in the README's Performance section).
// The program calls the engine only through this table; its entries have the types of the
// engine's own declarations, so a call is checked as a direct one would be.

#include <webkit2/webkit2.h>

#include <memory>

namespace ylcs {

// Every engine function the program calls.
#define YLCS_WEB_ENGINE_FUNCTIONS(F)                                      \
  F(jsc_value_is_array)                                                   \
  F(jsc_value_is_number)                                                  \
  F(jsc_value_is_object)                                                  \
  F(jsc_value_is_string)                                                  \
  F(jsc_value_object_get_property)                                        \
  F(jsc_value_object_get_property_at_index)                               \
  F(jsc_value_to_double)                                                  \
  F(jsc_value_to_string)                                                  \
  F(webkit_cookie_manager_set_persistent_storage)                         \
  F(webkit_javascript_result_get_js_value)                                \
  F(webkit_navigation_action_get_request)                                 \
  F(webkit_navigation_policy_decision_get_navigation_action)              \
  F(webkit_navigation_policy_decision_get_type)                           \
  F(webkit_network_error_quark)                                           \
  F(webkit_policy_decision_ignore)                                        \
  F(webkit_policy_decision_use)                                           \
  F(webkit_policy_error_quark)                                            \
  F(webkit_script_dialog_close)                                           \
  F(webkit_script_dialog_ref)                                             \
  F(webkit_script_dialog_unref)                                           \
  F(webkit_settings_set_hardware_acceleration_policy)                     \
  F(webkit_uri_request_get_uri)                                           \
  F(webkit_user_content_manager_add_script)                               \
  F(webkit_user_content_manager_add_style_sheet)                          \
  F(webkit_user_content_manager_new)                                      \
  F(webkit_user_content_manager_register_script_message_handler_in_world) \
  F(webkit_user_script_new)                                               \
  F(webkit_user_script_new_for_world)                                     \
  F(webkit_user_script_unref)                                             \
  F(webkit_user_style_sheet_new)                                          \
  F(webkit_user_style_sheet_unref)                                        \
  F(webkit_web_context_get_website_data_manager)                          \
  F(webkit_web_context_new_with_website_data_manager)                     \
  F(webkit_web_context_set_cache_model)                                   \
  F(webkit_web_view_get_main_resource)                                    \
  F(webkit_web_view_get_settings)                                         \
  F(webkit_web_view_get_snapshot)                                         \
  F(webkit_web_view_get_snapshot_finish)                                  \
  F(webkit_web_view_get_title)                                            \
  F(webkit_web_view_get_type)                                             \
  F(webkit_web_view_get_uri)                                              \
  F(webkit_web_view_load_uri)                                             \
  F(webkit_web_view_reload)                                               \
  F(webkit_web_view_set_is_muted)                                         \
  F(webkit_website_data_manager_clear)                                    \
  F(webkit_website_data_manager_clear_finish)                             \
  F(webkit_website_data_manager_get_cookie_manager)                       \
  F(webkit_website_data_manager_new)                                      \
  F(webkit_website_policies_new_with_policies)

struct WebEngine {
// The argument names a member here, which parentheses cannot enclose.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define YLCS_WEB_ENGINE_ENTRY(name) decltype(&::name) name = nullptr;
  YLCS_WEB_ENGINE_FUNCTIONS(YLCS_WEB_ENGINE_ENTRY)
#undef YLCS_WEB_ENGINE_ENTRY
};

// The engine, loaded on the first call (on the UI thread). A machine without the library, or
// with one that lacks a function, cannot show a page: the process says so on stderr and ends.
const WebEngine& Engine();

// The engine's GObject casts, through the table (the engine's own macros call it directly).
inline WebKitWebView* AsWebView(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, Engine().webkit_web_view_get_type(), WebKitWebView);
}
inline WebKitNavigationPolicyDecision* AsNavigationDecision(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, Engine().webkit_navigation_policy_decision_get_type(),
                                    WebKitNavigationPolicyDecision);
}

// Owns one reference to a page's script dialog (a boxed type, released through the table).
struct ScriptDialogUnref {
  void operator()(WebKitScriptDialog* dialog) const {
    if (dialog) Engine().webkit_script_dialog_unref(dialog);
  }
};
using ScriptDialogPtr = std::unique_ptr<WebKitScriptDialog, ScriptDialogUnref>;

}  // namespace ylcs
