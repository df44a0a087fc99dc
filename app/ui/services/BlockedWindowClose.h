#pragma once
// Qt drops the close that the window system asks of a window while a modal window blocks
// it (the close button of its title bar under a sheet), so that the user's close goes
// unheard. While one of these lives, such a close of its window is heard: the function is
// called in its place. It hears where the window system says so through the X server;
// elsewhere it hears nothing and the close stays dropped.
#include <cstdint>
#include <functional>

#include <QAbstractNativeEventFilter>
#include <QPointer>

class QWidget;

class BlockedWindowClose : public QAbstractNativeEventFilter {
 public:
  BlockedWindowClose(QWidget* window, std::function<void()> closeAsked);
  ~BlockedWindowClose() override;
  BlockedWindowClose(const BlockedWindowClose&) = delete;
  BlockedWindowClose& operator=(const BlockedWindowClose&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QPointer<QWidget> m_window;
  std::function<void()> m_closeAsked;
  std::uint32_t m_windowId = 0;
  std::uint32_t m_protocols = 0;
  std::uint32_t m_deleteWindow = 0;
  bool m_installed = false;
};
