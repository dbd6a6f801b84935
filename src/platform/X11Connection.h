// A private connection to the X server for the few requests the menu makes about other
// programs' windows (finding, raising and closing the help window). Kept apart from Qt's own
// connection so that it works the same whether or not a Qt window exists.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace discmenu {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
// Replies and errors from libxcb are malloc'ed and owned by the caller.
template <class T>
using XcbPtr = std::unique_ptr<T, FreeDeleter>;

// A window property as fetched: its type, its format (8, 16 or 32) and its raw bytes.
struct X11Property {
  xcb_atom_t type = XCB_ATOM_NONE;
  uint8_t format = 0;
  std::string bytes;

  // The 32-bit items of a format-32 property (windows, atoms, cardinals); empty otherwise.
  std::vector<uint32_t> Values32() const;
};

class X11Connection {
 public:
  // Connects to $DISPLAY; ok() tells whether that worked (no display, no server: false).
  X11Connection();
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  bool ok() const;
  xcb_connection_t* get() const { return conn_; }
  xcb_window_t root() const { return root_; }

  // Interns the names in one round trip, in the given order; a failure gives XCB_ATOM_NONE.
  std::vector<xcb_atom_t> InternAtoms(std::initializer_list<const char*> names);

  // Starts a property request for up to maxBytes of data, of any type.
  xcb_get_property_cookie_t RequestProperty(xcb_window_t window, xcb_atom_t property,
                                            uint32_t maxBytes);
  // Waits for that reply. Nothing when the window is gone or the property is not set.
  std::optional<X11Property> TakeProperty(xcb_get_property_cookie_t cookie);
  std::optional<X11Property> GetProperty(xcb_window_t window, xcb_atom_t property,
                                         uint32_t maxBytes);

  // The window manager's check window when an EWMH window manager is running (the root names
  // it and it names itself), else XCB_WINDOW_NONE. A stale name left by a manager that ended
  // does not count.
  xcb_window_t RunningWindowManager(xcb_atom_t supportingWmCheck);

  // Waits for the server's answer to a checked request; true when it succeeded.
  bool Succeeded(xcb_void_cookie_t cookie);
  // Sends what is buffered; false when the connection has failed.
  bool Flush();

 private:
  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

}  // namespace discmenu
