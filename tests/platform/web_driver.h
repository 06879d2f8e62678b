#pragma once
// Looking into a web view of this process from a test: run a script and read its answer, find an
// element's box in the page.

#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "desktop_driver.h"

namespace ylcs::testing {

// Runs `script` in the page and returns its value as text ("" when it gave none).
inline std::string EvaluateScript(WebKitWebView* view, const std::string& script) {
  struct Out {
    std::string text;
    bool done = false;
  } out;
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* o = static_cast<Out*>(data);
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        if (value) {
          gchar* text = jsc_value_to_string(value);
          o->text = text;
          g_free(text);
          g_object_unref(value);
        }
        o->done = true;
      },
      &out);
  EXPECT_TRUE(WaitFor([&] { return out.done; }));
  return out.text;
}

// Returns once the page has gone round its event loop twice since now: what its scripts left for
// the loop (a navigation or a submission they scheduled) has run by then, and what the page sent
// the view before its answer (a command, a navigation to decide) has reached the view.
inline void PageRoundTrip(WebKitWebView* view) {
  bool done = false;
  webkit_web_view_call_async_javascript_function(
      view, "await new Promise(r => setTimeout(r, 0)); await new Promise(r => setTimeout(r, 0)); return 1;",
      -1, nullptr, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        if (value) g_object_unref(value);
        *static_cast<bool*>(data) = true;
      },
      &done);
  EXPECT_TRUE(WaitFor([&] { return done; }));
}

// The box of the element with this id, in page coordinates: left, top, width, height.
inline std::vector<double> ElementBox(WebKitWebView* view, const std::string& id) {
  const std::string answer = EvaluateScript(
      view, "(function(){const r=document.getElementById('" + id +
                "').getBoundingClientRect();return [r.left,r.top,r.width,r.height].join(',');})()");
  std::vector<double> box(4, 0.0);
  std::sscanf(answer.c_str(), "%lf,%lf,%lf,%lf", &box[0], &box[1], &box[2], &box[3]);
  return box;
}

}  // namespace ylcs::testing
