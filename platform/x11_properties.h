#pragma once
// Reading a window's properties from the X server, for the program and for the tests that check
// what it shows the window manager. These make no error trap of their own: a window of another
// process may be gone at any moment, so a caller reads inside one (WithoutXErrors on GDK's
// connection, or a trap on its own connection). A window that is gone reads as one without the
// property.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace ylcs {

// One property as the server gave it out.
struct XProperty {
  Atom type = None;                  // None when the window has no such property (or is gone)
  int format = 0;                    // 8, 16 or 32
  std::vector<unsigned long> items;  // format 32: the items, as Xlib hands them out (longs)
  std::string bytes;                 // format 8: the bytes
  unsigned long bytes_after = 0;     // what was left unread beyond `length`
};

// Reads property `name` of `window`: at most `length` 32-bit units, of `type` (AnyPropertyType
// for any; a property of another type gives its type and no data).
XProperty ReadXProperty(Display* display, Window window, const char* name, Atom type = AnyPropertyType,
                        long length = 4096);

// Whether the window carries the property, of any type.
bool HasXProperty(Display* display, Window window, const char* name);

// The 32-bit items of a property of exactly this type; empty when it has another type or none.
std::vector<unsigned long> ReadXItems(Display* display, Window window, const char* name, Atom type,
                                      long length = 4096);
inline std::vector<unsigned long> ReadXCardinals(Display* display, Window window, const char* name,
                                                 long length = 4096) {
  return ReadXItems(display, window, name, XA_CARDINAL, length);
}
inline std::vector<Atom> ReadXAtoms(Display* display, Window window, const char* name) {
  return ReadXItems(display, window, name, XA_ATOM);
}
inline std::vector<Window> ReadXWindows(Display* display, Window window, const char* name) {
  return ReadXItems(display, window, name, XA_WINDOW);
}
// The first cardinal of the property (a process id, say), if it has one.
std::optional<unsigned long> ReadXCardinal(Display* display, Window window, const char* name);

}  // namespace ylcs
