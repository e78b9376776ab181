#pragma once
// Answers a modal dialog from the test: `act` runs on the next modal dialog of class D
// (any modal widget when D is left out) once it shows, the event loop polled every
// 10 ms. Set it up before the command that opens the dialog.
//
//   onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
//   onNextModal<TFormKVSMSMessage>([](TFormKVSMSMessage* list) { list->BitBtnExit->click(); });

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>

template <class D = QWidget>
void onNextModal(std::type_identity_t<std::function<void(D*)>> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(d);
    }
  });
  timer->start(10);
}
