#include "platform/TopWindows.h"

#include <poll.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>

#include "core/platform/TextCodec.h"
#include "platform/X11Connection.h"

namespace discmenu {

namespace {

// Titles are compared on their first 127 characters; a UTF-8 character takes up to 4 bytes.
constexpr uint32_t kTitleBytes = 127 * 4 + 4;
constexpr uint32_t kListBytes = 1u << 20;
// ICCCM WM_STATE values.
constexpr uint32_t kIconicState = 3;
// _NET_ACTIVE_WINDOW source indication of a pager or similar tool acting for the user: window
// managers honour it without applying focus-stealing prevention.
constexpr uint32_t kSourcePager = 2;
// Bounds for finding a program's window inside a window manager's frame.
constexpr int kFrameDepth = 4;
constexpr std::size_t kFrameWindows = 256;

struct Atoms {
  xcb_atom_t supportingWmCheck, supported, clientListStacking, clientList, activeWindow;
  xcb_atom_t netWmName, utf8String, wmState, wmProtocols, wmDeleteWindow;
  xcb_atom_t netWmState, maximizedVert, maximizedHorz, fullscreen;
};

Atoms InternAll(X11Connection& x) {
  const auto v = x.InternAtoms(
      {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_CLIENT_LIST_STACKING",
       "_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW", "_NET_WM_NAME", "UTF8_STRING", "WM_STATE",
       "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT",
       "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN"});
  return Atoms{v[0], v[1], v[2], v[3],  v[4],  v[5],  v[6],
               v[7], v[8], v[9], v[10], v[11], v[12], v[13]};
}

bool Contains(const std::vector<uint32_t>& values, uint32_t value) {
  return value != 0 && std::find(values.begin(), values.end(), value) != values.end();
}

bool IsIconic(const std::optional<X11Property>& wmState) {
  const auto values = wmState ? wmState->Values32() : std::vector<uint32_t>{};
  return !values.empty() && values[0] == kIconicState;
}

// A window manager that keeps no client list puts each program's window inside a frame of its
// own; the program's window is the one it marks with WM_STATE. Without any manager nothing
// carries WM_STATE and the top-level window itself is the program's.
xcb_window_t ClientWindowIn(X11Connection& x, xcb_window_t topLevel, xcb_atom_t wmState) {
  std::vector<xcb_window_t> level{topLevel};
  std::size_t seen = 1;
  for (int depth = 0; depth < kFrameDepth && !level.empty(); ++depth) {
    std::vector<xcb_get_property_cookie_t> states;
    for (xcb_window_t w : level) states.push_back(x.RequestProperty(w, wmState, 8));
    std::optional<xcb_window_t> found;
    for (std::size_t i = 0; i < level.size(); ++i)
      if (x.TakeProperty(states[i]) && !found) found = level[i];
    if (found) return *found;

    std::vector<xcb_query_tree_cookie_t> trees;
    for (xcb_window_t w : level) trees.push_back(xcb_query_tree(x.get(), w));
    std::vector<xcb_window_t> next;
    for (auto cookie : trees) {
      XcbPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.get(), cookie, nullptr));
      if (!tree) continue;
      const xcb_window_t* children = xcb_query_tree_children(tree.get());
      const int count = xcb_query_tree_children_length(tree.get());
      for (int i = count - 1; i >= 0 && seen < kFrameWindows; --i, ++seen)
        next.push_back(children[i]);
    }
    level = std::move(next);
  }
  return topLevel;
}

// The candidates for a top-level window, topmost first.
std::vector<xcb_window_t> TopDownWindows(X11Connection& x, const Atoms& a) {
  if (x.RunningWindowManager(a.supportingWmCheck) != XCB_WINDOW_NONE) {
    // The stacking list runs bottom to top; the plain list (used when a manager keeps no
    // stacking list) runs in the order of mapping, so its newest windows come first.
    for (xcb_atom_t list : {a.clientListStacking, a.clientList}) {
      const auto property = x.GetProperty(x.root(), list, kListBytes);
      std::vector<uint32_t> windows = property ? property->Values32() : std::vector<uint32_t>{};
      if (windows.empty()) continue;
      std::reverse(windows.begin(), windows.end());
      return windows;
    }
  }
  // No manager (or one without lists): the root's children, which the server keeps bottom to
  // top.
  XcbPtr<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), x.root()), nullptr));
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const int count = xcb_query_tree_children_length(tree.get());
  std::vector<xcb_window_t> windows;
  windows.reserve(std::size_t(std::max(count, 0)));
  for (int i = count - 1; i >= 0; --i) windows.push_back(ClientWindowIn(x, children[i], a.wmState));
  return windows;
}

QString DecodeName(const X11Property& name, xcb_atom_t utf8String) {
  const auto size = qsizetype(name.bytes.size());
  if (name.type == XCB_ATOM_STRING) return QString::fromLatin1(name.bytes.data(), size);
  // UTF8_STRING, or COMPOUND_TEXT and the like: UTF-8 when it reads as such, else Latin-1.
  QString text = QString::fromUtf8(name.bytes.data(), size);
  if (name.type != utf8String && text.contains(QChar::ReplacementCharacter))
    text = QString::fromLatin1(name.bytes.data(), size);
  return text;
}

// The title as the comparison sees it: windows-1251, cut at 127 characters, A-Z lower-cased.
// Empty when the window has none.
std::string ComparableTitle(const std::optional<X11Property>& netWmName,
                            const std::optional<X11Property>& wmName, xcb_atom_t utf8String) {
  QString text;
  if (netWmName && netWmName->format == 8 && !netWmName->bytes.empty())
    text = QString::fromUtf8(netWmName->bytes.data(), qsizetype(netWmName->bytes.size()));
  else if (wmName && wmName->format == 8 && !wmName->bytes.empty())
    text = DecodeName(*wmName, utf8String);
  std::string title = Cp1251FromQStringLossy(text);
  // A title ends at its first NUL, as a C string would.
  title = title.substr(0, std::min(title.find('\0'), std::size_t(127)));
  AsciiLowerInPlace(title);
  return title;
}

bool WindowManagerSupports(X11Connection& x, const Atoms& a, xcb_atom_t feature) {
  if (x.RunningWindowManager(a.supportingWmCheck) == XCB_WINDOW_NONE) return false;
  const auto supported = x.GetProperty(x.root(), a.supported, kListBytes);
  return supported && Contains(supported->Values32(), feature);
}

bool SendClientMessage(X11Connection& x, xcb_window_t destination, uint32_t eventMask,
                       xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  std::copy(data.begin(), data.end(), event.data.data32);
  static_assert(sizeof event == 32, "X events are 32 bytes on the wire");
  return x.Succeeded(xcb_send_event_checked(x.get(), 0, destination, eventMask,
                                            reinterpret_cast<const char*>(&event)));
}

// Waits (bounded) until the window is destroyed or hidden. StructureNotify must already be
// selected on it.
void WaitUntilClosed(X11Connection& x, xcb_window_t window, int waitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  const int fd = xcb_get_file_descriptor(x.get());
  for (;;) {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(x.get())) {
      XcbPtr<xcb_generic_event_t> event(raw);
      const uint8_t kind = event->response_type & 0x7f;
      if (kind == XCB_DESTROY_NOTIFY &&
          reinterpret_cast<xcb_destroy_notify_event_t*>(raw)->window == window)
        return;
      if (kind == XCB_UNMAP_NOTIFY &&
          reinterpret_cast<xcb_unmap_notify_event_t*>(raw)->window == window)
        return;
    }
    if (xcb_connection_has_error(x.get())) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(left)) < 0 && errno != EINTR) return;
  }
}

// The caption names the application with that title: the title alone, or the standard window's
// caption, which is the title, three spaces and the page shown (nothing when none is). (On Windows
// the application's own hidden window carries the bare title; X11 has no such window.)
bool IsCaptionOf(const std::string& caption, const std::string& title) {
  return caption == title ||
         (caption.size() >= title.size() + 3 && caption.compare(0, title.size(), title) == 0 &&
          caption.compare(title.size(), 3, "   ") == 0);
}

}  // namespace

bool FindTopWindow(const std::string& titleCp1251, TopWindowId& window) {
  X11Connection x;
  if (!x.ok()) return false;
  const Atoms a = InternAll(x);
  for (xcb_window_t candidate : TopDownWindows(x, a)) {
    const auto attributesCookie = xcb_get_window_attributes(x.get(), candidate);
    const auto stateCookie = x.RequestProperty(candidate, a.wmState, 8);
    const auto ownerCookie = x.RequestProperty(candidate, XCB_ATOM_WM_TRANSIENT_FOR, 4);
    const auto netNameCookie = x.RequestProperty(candidate, a.netWmName, kTitleBytes);
    const auto nameCookie = x.RequestProperty(candidate, XCB_ATOM_WM_NAME, kTitleBytes);
    XcbPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(x.get(), attributesCookie, nullptr));
    const auto state = x.TakeProperty(stateCookie);
    const auto owner = x.TakeProperty(ownerCookie);
    const auto netName = x.TakeProperty(netNameCookie);
    const auto name = x.TakeProperty(nameCookie);

    if (!attributes) continue;  // gone meanwhile
    // Pop-up menus and tooltips place themselves and are no one's top-level window.
    if (attributes->override_redirect || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
      continue;
    // Visible: the window itself is mapped (its frame may be hidden on another desktop), or it
    // is minimised, which a window manager does by unmapping it.
    if (attributes->map_state == XCB_MAP_STATE_UNMAPPED && !IsIconic(state)) continue;
    const auto owners = owner ? owner->Values32() : std::vector<uint32_t>{};
    if (!owners.empty() && owners[0] != XCB_WINDOW_NONE) continue;
    const std::string title = ComparableTitle(netName, name, a.utf8String);
    if (title.empty() || !IsCaptionOf(title, titleCp1251)) continue;
    window = candidate;
    return true;
  }
  return false;
}

bool ActivateTopWindow(TopWindowId window) {
  X11Connection x;
  if (!x.ok() || window == XCB_WINDOW_NONE) return false;
  const Atoms a = InternAll(x);
  const auto attributesCookie = xcb_get_window_attributes(x.get(), window);
  const auto stateCookie = x.RequestProperty(window, a.wmState, 8);
  XcbPtr<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(x.get(), attributesCookie, nullptr));
  const auto state = x.TakeProperty(stateCookie);
  if (!attributes) return false;

  // Mapping a hidden or minimised window asks for its normal state; a window manager turns the
  // request into a restore.
  if (attributes->map_state == XCB_MAP_STATE_UNMAPPED || IsIconic(state)) {
    if (!x.Succeeded(xcb_map_window_checked(x.get(), window))) return false;
  }
  // The normal state is neither minimised nor maximised: a maximised window is restored too.
  if (WindowManagerSupports(x, a, a.netWmState)) {
    constexpr uint32_t kRemove = 0;
    SendClientMessage(
        x, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        window, a.netWmState, {kRemove, a.maximizedVert, a.maximizedHorz, kSourcePager, 0});
    SendClientMessage(x, x.root(),
                      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                      window, a.netWmState, {kRemove, a.fullscreen, 0, kSourcePager, 0});
  }
  if (WindowManagerSupports(x, a, a.activeWindow)) {
    return SendClientMessage(
        x, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        window, a.activeWindow, {kSourcePager, XCB_CURRENT_TIME, 0});
  }
  // No manager to ask: raise it ourselves and give it the keyboard.
  const uint32_t above = XCB_STACK_MODE_ABOVE;
  if (!x.Succeeded(
          xcb_configure_window_checked(x.get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above)))
    return false;
  // Focus goes only to a viewable window; a manager that has not shown it yet may still do so,
  // so a refusal here does not undo the activation.
  x.Succeeded(
      xcb_set_input_focus_checked(x.get(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME));
  return x.Flush();
}

bool CloseTopWindow(TopWindowId window, int waitMs) {
  X11Connection x;
  if (!x.ok() || window == XCB_WINDOW_NONE) return false;
  const Atoms a = InternAll(x);
  const auto protocols = x.GetProperty(window, a.wmProtocols, 4096);
  if (!protocols || !Contains(protocols->Values32(), a.wmDeleteWindow)) return false;
  if (waitMs > 0) {
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (!x.Succeeded(
            xcb_change_window_attributes_checked(x.get(), window, XCB_CW_EVENT_MASK, &mask)))
      return false;
  }
  if (!SendClientMessage(x, window, XCB_EVENT_MASK_NO_EVENT, window, a.wmProtocols,
                         {a.wmDeleteWindow, XCB_CURRENT_TIME}))
    return false;
  if (waitMs > 0) WaitUntilClosed(x, window, waitMs);
  return true;
}

}  // namespace discmenu
