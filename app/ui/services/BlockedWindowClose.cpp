/*
 * Listens to the application's raw X events for the message that asks one window to close, and
 * calls a function when a modal window stands in that window's way. The constructor looks up the
 * window's id and two atoms, and installs the filter only when it has all three. The filter then
 * compares events with these values and swallows only the close it answers itself.
 */
#include "ui/services/BlockedWindowClose.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

#if QT_CONFIG(xcb)
// The 1 asks only for an atom that exists already: an unknown name gives XCB_ATOM_NONE, as does a
// failed request.
std::uint32_t ExistingAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const std::uint32_t atom = reply != nullptr ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}
#endif

}  // namespace

BlockedWindowClose::BlockedWindowClose(QWidget* window, std::function<void()> closeAsked)
    : m_window(window), m_closeAsked(std::move(closeAsked)) {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // windowHandle() is null until the widget has its native window; made before that, this object
  // stays deaf for good.
  if (x11 == nullptr || x11->connection() == nullptr || window == nullptr || window->windowHandle() == nullptr) return;
  m_windowId = static_cast<std::uint32_t>(window->windowHandle()->winId());
  // The close button's message: WM_PROTOCOLS carrying WM_DELETE_WINDOW.
  m_protocols = ExistingAtom(x11->connection(), "WM_PROTOCOLS");
  m_deleteWindow = ExistingAtom(x11->connection(), "WM_DELETE_WINDOW");
  if (m_windowId == 0 || m_protocols == XCB_ATOM_NONE || m_deleteWindow == XCB_ATOM_NONE) return;
  QCoreApplication::instance()->installNativeEventFilter(this);
  m_installed = true;
#endif
}

BlockedWindowClose::~BlockedWindowClose() {
  if (m_installed && QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
}

bool BlockedWindowClose::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) {
  (void)result;
#if QT_CONFIG(xcb)
  if (eventType != QByteArrayLiteral("xcb_generic_event_t") || message == nullptr) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only marks an event sent by another client, as window managers send this one: 0xa1
  // & 0x7f is 33, XCB_CLIENT_MESSAGE.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
  if (client->format != 32 || client->window != m_windowId || client->type != m_protocols ||
      client->data.data32[0] != m_deleteWindow) {
    return false;
  }
  // Unblocked, Qt hears it itself.
  QWindow* handle = m_window != nullptr ? m_window->windowHandle() : nullptr;
  if (handle == nullptr || QGuiApplication::modalWindow() == nullptr || QGuiApplication::modalWindow() == handle) {
    return false;
  }
  if (m_closeAsked) m_closeAsked();
  // True ends the event's handling here, so Qt does not see it.
  return true;
#else
  (void)eventType;
  (void)message;
  return false;
#endif
}
