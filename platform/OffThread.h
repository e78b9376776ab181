#pragma once
// Runs a blocking call on a thread of its own and, on the UI thread, waits for it in
// a local event loop that paints, runs timers and reads devices but holds user input
// back until the call is over. Off the UI thread, or without an application object,
// the call runs directly. Used by the clients of the outside services.

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>

#include <functional>
#include <thread>

template <typename Result>
Result WaitOffThread(const std::function<Result()>& call) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return call();
  Result result;
  QEventLoop loop;
  QObject signaller;  // lives on this thread: the worker's call is queued to it
  std::thread worker([&] {
    result = call();
    QMetaObject::invokeMethod(&signaller, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  return result;
}
