#pragma once
// Another program's windows on the X server, seen and typed into over a connection of the
// test's own: the windows a process maps, their titles and frames, and keys and mouse
// buttons sent to a window after giving it the input focus. Qt takes sent key events as
// typed ones, with the modifiers the event carries, and sent pointer events as the mouse's.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

namespace X11 {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Take(T* reply) {
  return Reply<T>(reply, &std::free);
}

class Client {
 public:
  Client() : m_connection(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(m_connection) != 0) return;
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    m_root = xcb_setup_roots_iterator(setup).data->root;
    m_minKeycode = setup->min_keycode;
    m_maxKeycode = setup->max_keycode;
  }
  ~Client() { xcb_disconnect(m_connection); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool IsConnected() const { return m_root != 0; }

  // The mapped top-level windows of the process.
  std::vector<xcb_window_t> WindowsOf(std::int64_t pid) {
    std::vector<xcb_window_t> windows;
    auto tree = Take(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree) return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      auto attributes = Take(xcb_get_window_attributes_reply(
          m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
      if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      const std::optional<std::uint32_t> owner = Cardinal(children[i], Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
      if (owner && *owner == pid) windows.push_back(children[i]);
    }
    return windows;
  }

  QString Title(xcb_window_t window) {
    return QString::fromUtf8(Property(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING")));
  }
  // The window this one is a dialog of; 0 for none.
  xcb_window_t TransientFor(xcb_window_t window) {
    return Cardinal(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).value_or(0);
  }
  // In screen coordinates.
  QRect Frame(xcb_window_t window) {
    auto geometry = Take(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    auto place = Take(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!geometry || !place) return {};
    return QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
  }
  // As a window manager would place the window: the program is told by the server.
  void SetFrame(xcb_window_t window, const QRect& frame) {
    const std::uint32_t values[] = {static_cast<std::uint32_t>(frame.x()), static_cast<std::uint32_t>(frame.y()),
                                    static_cast<std::uint32_t>(frame.width()),
                                    static_cast<std::uint32_t>(frame.height())};
    xcb_configure_window(m_connection, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(m_connection);
  }

  // The key of the keysym (0x61 a, 0xff0d Return ...) pressed and released in the window
  // with the modifiers (XCB_MOD_MASK_CONTROL ...) held. False without such a key.
  bool TypeKey(xcb_window_t window, std::uint32_t keysym, std::uint16_t modifiers = 0) {
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    return SendKey(window, keysym, modifiers);
  }

  // The window that has the keyboard: the one a key typed now goes to.
  xcb_window_t InputFocus() {
    auto reply = Take(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return reply ? reply->focus : static_cast<xcb_window_t>(XCB_NONE);
  }
  // The key typed where the keyboard is, without moving the focus.
  bool TypeKeyWhereFocused(std::uint32_t keysym, std::uint16_t modifiers = 0) {
    const xcb_window_t focus = InputFocus();
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT) return false;
    return SendKey(focus, keysym, modifiers);
  }

  // What a window manager's close button asks of the window.
  void Close(xcb_window_t window) {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(m_connection);
  }

  // The left button pressed, the mouse moved with it held, the button released, at a point
  // of the window (its own coordinates), as the pointer would report them.
  void Press(xcb_window_t window, QPoint at) { SendPointer(window, XCB_BUTTON_PRESS, at, 0); }
  void Drag(xcb_window_t window, QPoint at) { SendPointer(window, XCB_MOTION_NOTIFY, at, XCB_BUTTON_MASK_1); }
  void Release(xcb_window_t window, QPoint at) { SendPointer(window, XCB_BUTTON_RELEASE, at, XCB_BUTTON_MASK_1); }

 private:
  bool SendKey(xcb_window_t window, std::uint32_t keysym, std::uint16_t modifiers) {
    const xcb_keycode_t keycode = KeycodeOf(keysym);
    if (keycode == 0) return false;
    for (const std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
      xcb_key_press_event_t event;
      std::memset(&event, 0, sizeof event);
      event.response_type = type;
      event.detail = keycode;
      event.time = XCB_CURRENT_TIME;
      event.root = m_root;
      event.event = window;
      event.child = XCB_NONE;
      event.same_screen = 1;
      event.state = modifiers;
      xcb_send_event(m_connection, 0, window, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                     reinterpret_cast<const char*>(&event));
    }
    xcb_flush(m_connection);
    return true;
  }

  void SendPointer(xcb_window_t window, std::uint8_t type, QPoint at, std::uint16_t state) {
    const QRect frame = Frame(window);
    // Press, release and motion events share their layout.
    xcb_button_press_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = type;
    event.detail = type == XCB_MOTION_NOTIFY ? 0 : 1;
    event.time = XCB_CURRENT_TIME;
    event.root = m_root;
    event.event = window;
    event.child = XCB_NONE;
    event.root_x = static_cast<std::int16_t>(frame.x() + at.x());
    event.root_y = static_cast<std::int16_t>(frame.y() + at.y());
    event.event_x = static_cast<std::int16_t>(at.x());
    event.event_y = static_cast<std::int16_t>(at.y());
    event.state = state;
    event.same_screen = 1;
    // No mask: to the window's maker, who may take the pointer through another extension
    // and select none of the core pointer events.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(m_connection);
  }

  xcb_atom_t Atom(const char* name) {
    auto reply = Take(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }

  QByteArray Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    auto reply = Take(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->type != type) return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
  }

  std::optional<std::uint32_t> Cardinal(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    const QByteArray bytes = Property(window, property, type);
    if (bytes.size() < 4) return std::nullopt;
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.constData(), 4);
    return value;
  }

  xcb_keycode_t KeycodeOf(std::uint32_t keysym) {
    const int count = m_maxKeycode - m_minKeycode + 1;
    auto mapping = Take(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, m_minKeycode, static_cast<std::uint8_t>(count)), nullptr));
    if (!mapping) return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    for (int i = 0; i < count; ++i) {
      if (keysyms[i * perKeycode] == keysym) return static_cast<xcb_keycode_t>(m_minKeycode + i);
    }
    return 0;
  }

  xcb_connection_t* m_connection;
  xcb_window_t m_root = 0;
  xcb_keycode_t m_minKeycode = 0;
  xcb_keycode_t m_maxKeycode = 0;
};

}  // namespace X11
