/*
 * Wraps one xcb connection and its screen's root window, and reads window properties, interns
 * atoms and checks requests over it. A property read is split into RequestProperty, which only
 * sends and returns a cookie, and TakeProperty, which waits for that reply, so several reads can
 * be in flight before the first wait; GetProperty does both at once. Each reply and error is held
 * in an XcbPtr, so it is freed on every return path. RunningWindowManager is built from two
 * GetProperty calls.
 */
#include "platform/X11Connection.h"

#include <cstring>

namespace discmenu {

std::vector<uint32_t> X11Property::Values32() const {
  std::vector<uint32_t> values;
  // A format 8 or 16 property gives no values, and trailing bytes short of a whole item are
  // dropped: 10 bytes give 2 values, copied in the byte order xcb delivered.
  if (format != 32) return values;
  values.resize(bytes.size() / 4);
  if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * 4);
  return values;
}

X11Connection::X11Connection() {
  int screenNumber = 0;
  conn_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(conn_)) return;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
  // The display's screen number picks the root, e.g. ":0.1" skips one screen; with fewer screens
  // than that, root_ stays XCB_WINDOW_NONE and ok() is false.
  for (int i = 0; it.rem > 0 && i < screenNumber; ++i) xcb_screen_next(&it);
  if (it.rem > 0) root_ = it.data->root;
}

X11Connection::~X11Connection() {
  // xcb_connect always returns an object, even a failed one, and it must be released.
  if (conn_) xcb_disconnect(conn_);
}

bool X11Connection::ok() const {
  return conn_ && !xcb_connection_has_error(conn_) && root_ != XCB_WINDOW_NONE;
}

std::vector<xcb_atom_t> X11Connection::InternAtoms(std::initializer_list<const char*> names) {
  std::vector<xcb_intern_atom_cookie_t> cookies;
  cookies.reserve(names.size());
  for (const char* name : names)
    cookies.push_back(xcb_intern_atom(conn_, 0, uint16_t(std::strlen(name)), name));
  std::vector<xcb_atom_t> atoms;
  atoms.reserve(names.size());
  // Every request went out in the loop above, so the replies are awaited only after all are sent.
  for (auto cookie : cookies) {
    XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(conn_, cookie, nullptr));
    atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
  }
  return atoms;
}

xcb_get_property_cookie_t X11Connection::RequestProperty(xcb_window_t window, xcb_atom_t property,
                                                         uint32_t maxBytes) {
  // The length is counted in 32-bit units, rounded up: maxBytes 4 asks for 1 unit, 5 for 2; the
  // delete flag 0 leaves the property in place.
  return xcb_get_property(conn_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                          (maxBytes + 3) / 4);
}

std::optional<X11Property> X11Connection::TakeProperty(xcb_get_property_cookie_t cookie) {
  xcb_generic_error_t* error = nullptr;
  XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(conn_, cookie, &error));
  XcbPtr<xcb_generic_error_t> ownedError(error);
  // A missing window gives an error and no reply; an unset property gives a reply whose type is
  // XCB_ATOM_NONE. Both become nothing.
  if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
  X11Property property;
  property.type = reply->type;
  property.format = reply->format;
  const int length = xcb_get_property_value_length(reply.get());
  if (length > 0)
    property.bytes.assign(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          std::size_t(length));
  return property;
}

std::optional<X11Property> X11Connection::GetProperty(xcb_window_t window, xcb_atom_t property,
                                                      uint32_t maxBytes) {
  if (property == XCB_ATOM_NONE) return std::nullopt;
  return TakeProperty(RequestProperty(window, property, maxBytes));
}

xcb_window_t X11Connection::RunningWindowManager(xcb_atom_t supportingWmCheck) {
  if (supportingWmCheck == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
  const auto onRoot = GetProperty(root_, supportingWmCheck, 4);
  const auto named = onRoot ? onRoot->Values32() : std::vector<uint32_t>{};
  if (named.empty() || named[0] == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
  const auto onCheck = GetProperty(named[0], supportingWmCheck, 4);
  const auto self = onCheck ? onCheck->Values32() : std::vector<uint32_t>{};
  // Only when the check window's own property names itself: a root left naming a destroyed window,
  // or one whose property differs, gives XCB_WINDOW_NONE.
  return (!self.empty() && self[0] == named[0]) ? named[0] : xcb_window_t(XCB_WINDOW_NONE);
}

bool X11Connection::Succeeded(xcb_void_cookie_t cookie) {
  XcbPtr<xcb_generic_error_t> error(xcb_request_check(conn_, cookie));
  // A failed connection counts as failure even without an error reply.
  return !error && !xcb_connection_has_error(conn_);
}

bool X11Connection::Flush() { return xcb_flush(conn_) > 0 && !xcb_connection_has_error(conn_); }

}  // namespace discmenu
