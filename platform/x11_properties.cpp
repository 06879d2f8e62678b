/*
 * Reads window properties with XGetWindowProperty. ReadXProperty copies one reply into an
 * XProperty, and the other readers narrow that result by type and format. The server's buffer is
 * owned at once, so it is freed on every return.
 */
#include "platform/x11_properties.h"

#include "platform/x11_handles.h"

namespace ylcs {

XProperty ReadXProperty(Display* display, Window window, const char* name, Atom type, long length) {
  XProperty property;
  int format = 0;
  unsigned long count = 0;
  unsigned char* raw = nullptr;
  const int status = XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False,
                                        type, &property.type, &format, &count, &property.bytes_after, &raw);
  const XMemoryPtr<unsigned char> data(raw);
  // A failed request gives an empty XProperty, whose type None reads as a missing property.
  if (status != Success) return {};
  property.format = format;
  if (data == nullptr) return property;
  // A 16-bit property keeps its type and format but gets neither items nor bytes.
  if (format == 32) {
    // Xlib hands 32-bit items out as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data.get());
    property.items.assign(items, items + count);
  } else if (format == 8) {
    property.bytes.assign(reinterpret_cast<const char*>(data.get()), count);
  }
  return property;
}

bool HasXProperty(Display* display, Window window, const char* name) {
  // A length of 0 fetches no data, but the reply still names the type, which is None when the
  // property is absent.
  return ReadXProperty(display, window, name, AnyPropertyType, 0).type != None;
}

std::vector<unsigned long> ReadXItems(Display* display, Window window, const char* name, Atom type,
                                      long length) {
  XProperty property = ReadXProperty(display, window, name, type, length);
  // Asking for one type of a property of another type yields its real type and no data, so a
  // mismatch reads as empty here.
  if (property.type != type || property.format != 32) return {};
  return std::move(property.items);
}

std::optional<unsigned long> ReadXCardinal(Display* display, Window window, const char* name) {
  const std::vector<unsigned long> items = ReadXCardinals(display, window, name, 1);
  if (items.empty()) return std::nullopt;
  return items.front();
}

}  // namespace ylcs
