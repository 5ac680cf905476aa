/*
 * Watches the X11 events that reach Qt for a request to close a window and for a window's
 * destruction, and reports each with the window's id. The constructor looks up the two atoms that
 * the filter compares against; off X11 they stay 0 and the filter passes over everything. Both the
 * constructor and the send buffer function use Qt's own connection, so the QGuiApplication must
 * exist first.
 */
#include "toolkit/qt/x11_requests.h"

#include <sys/socket.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

namespace tk::qt {

namespace {

std::uint32_t atom(xcb_connection_t* connection, const char* name) {
  // The 0 asks the server to create the atom if it is not there yet. The reply is allocated by xcb
  // and is the caller's to free.
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return 0;
  const std::uint32_t found = reply->atom;
  std::free(reply);
  return found;
}

}  // namespace

X11Requests::X11Requests(OnWindow close_asked, OnWindow destroyed)
    : close_asked_(std::move(close_asked)), destroyed_(std::move(destroyed)) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  protocols_ = atom(x11->connection(), "WM_PROTOCOLS");
  delete_window_ = atom(x11->connection(), "WM_DELETE_WINDOW");
}

bool X11Requests::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (protocols_ == 0 || type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event another client sent, as window managers do here: 161 & 0x7F is 33,
  // a client message.
  switch (event->response_type & 0x7F) {
    case XCB_CLIENT_MESSAGE: {
      const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
      // data32 is only meaningful when the format is 32.
      if (client->type == protocols_ && client->format == 32 &&
          client->data.data32[0] == delete_window_) {
        close_asked_(client->window);
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* gone = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      destroyed_(gone->window);
      break;
    }
    default:
      break;
  }
  // Qt goes on to handle the event as it would.
  return false;
}

void send_repaints_without_waiting() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  // The system caps what is asked at its own limit, which still holds the blink at scale 1; a
  // refusal only costs the wake-up.
  const int bytes = 4 << 20;
  setsockopt(xcb_get_file_descriptor(x11->connection()), SOL_SOCKET, SO_SNDBUF, &bytes,
             sizeof bytes);
}

}  // namespace tk::qt
