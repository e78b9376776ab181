/*
 * Asks, on an incoming call, whether to drop the work in progress and go to the caller's record.
 * Offer copies the request into the window's fields, so a newer call replaces the one on show. Yes
 * freezes those fields in pending_, hides the window, cancels the modal dialogs and hands over to
 * closeWhenQuiet, which polls by timer until nothing runs underneath. Only then are the working
 * windows closed and the frozen call opened. The waiting is done with timers rather than a
 * blocking loop, because the cancelled dialogs can only unwind once control goes back to their
 * callers.
 */
#include "frontdesk/popups/KVCallerYN.h"

#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/WindowSettings.h"
#include "frontdesk/calllog/RunningWork.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// While work still runs, the closing is tried again after this many milliseconds.
constexpr int kRetryMs = 20;
// The program's own event loop (main() runs it): deeper levels are dialogs' loops.
constexpr int kBaseLoopLevel = 1;

QPushButton* makeButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  b->setMinimumHeight(56);
  b->setAutoDefault(false);
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  return b;
}
}  // namespace

TFormKVCallerYN::TFormKVCallerYN(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormKVCallerYN"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral(" 자동닫기-확인"));
  setFixedSize(600, 345);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  MemoCID2 = new QPlainTextEdit(this);
  MemoCID2->setObjectName(QStringLiteral("MemoCID2"));
  MemoCID2->setReadOnly(true);
  MemoCID2->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoCID2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont memoFont(QStringLiteral("굴림체"), 12);
  memoFont.setBold(true);
  MemoCID2->setFont(memoFont);
  QPalette p = MemoCID2->palette();
  p.setColor(QPalette::Base, Qt::blue);
  p.setColor(QPalette::Text, Qt::white);
  MemoCID2->setPalette(p);
  AdvSmoothButtonYes = makeButton(
      QStringLiteral("AdvSmoothButtonYes"),
      QStringLiteral("    작업중이던 창들을 닫고 전화가 걸려온 고객정보로 이동합니다. ( &Y )"),
      QStringLiteral("작업중이던 창들을 강제로 닫고 전화가 걸려온 고객정보로 이동합니다.   작업중이던 내용은 "
                     "저장하지만 일부 내용은 저장이 안될 수 도 있습니다."),
      this);
  AdvSmoothButtonNo = makeButton(
      QStringLiteral("AdvSmoothButtonNo"), QStringLiteral("  아니오( &N )"),
      QStringLiteral("작업중이던 창들을 그대로 둔채 수신내역만 보여줍니다.  작업중이던 내용은 수작업으로 마감하고 "
                     "고객정보로 이동해야만 문제가 발생하지 않습니다."),
      this);
  root->addWidget(MemoCID2, 1);
  root->addWidget(AdvSmoothButtonYes);
  root->addWidget(AdvSmoothButtonNo);
  connect(AdvSmoothButtonYes, &QPushButton::clicked, this, [this] { AdvSmoothButtonYesClick(); });
  connect(AdvSmoothButtonNo, &QPushButton::clicked, this, [this] { AdvSmoothButtonNoClick(); });
}

void TFormKVCallerYN::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window; the colour setting is read again only when the program itself shows the window.
  if (!event->spontaneous()) ApplyFormColor(this, ReadFormColor());
}

void TFormKVCallerYN::Offer(const AutoCloseRequest& r) {
  MemoCID2->setPlainText(QString(r.Text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  CallCustomerNumber = r.CallCustomerNumber;
  CallMode = r.CallMode;
  CallLine = r.CallLine;
  CallSerial = r.CallSerial;
  OnShowCustomer = r.OpenRecord;
  // Over a modal dialog the question must be answerable: it is modal itself then.
  const bool overModal = QApplication::activeModalWidget() && QApplication::activeModalWidget() != this;
  // Qt ignores a change of modality on a visible window, so the window is hidden first and shown
  // again below. When the modality already fits, it stays up and only its contents change.
  if (overModal != (windowModality() == Qt::ApplicationModal)) {
    hide();
    setWindowModality(overModal ? Qt::ApplicationModal : Qt::NonModal);
  }
  show();
  raise();
  activateWindow();
}

void TFormKVCallerYN::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Y) AdvSmoothButtonYesClick();
  else if (event->key() == Qt::Key_N) AdvSmoothButtonNoClick();
  else QWidget::keyPressEvent(event);
}

void TFormKVCallerYN::AdvSmoothButtonNoClick() { close(); }

// Only the "T" goes, so "TFormKVCallerMain" and "FormKVCallerMain" both give "FORMKVCALLERMAIN",
// the spelling closedByYes compares with.
QString TFormKVCallerYN::formName(const QWidget* window) {
  QString name = window->objectName().trimmed().toUpper();
  if (name.startsWith(QLatin1String("TFORM"))) name.remove(0, 1);
  return name;
}

// Modal windows are left out because Yes cancels them separately. Menus, tooltips and splash
// screens fail the type test, and a window without an object name stays open. "FORMMAIN" is
// matched as a prefix, so any window whose name begins that way is kept; the other two names must
// match in full.
bool TFormKVCallerYN::closedByYes(const QWidget* w) {
  if (!w->isWindow() || w->isModal()) return false;
  const Qt::WindowType type = w->windowType();
  if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return false;
  const QString name = formName(w);
  return !name.isEmpty() && !name.startsWith(QLatin1String("FORMMAIN")) && name != QLatin1String("FORMKVCALLERMAIN") &&
         name != QLatin1String("FORMKVCALLERYN");
}

void TFormKVCallerYN::AdvSmoothButtonYesClick() {
  // The call on show now is the one opened, whatever arrives meanwhile.
  pending_ = Call{OnShowCustomer, PadLeft(CallCustomerNumber.trimmed(), 10), CallMode, CallLine, CallSerial};
  // Over a dialog this window is modal itself; left visible, it would count as the active modal
  // widget and closeWhenQuiet would go on waiting for it.
  hide();
  // The modal dialogs are cancelled; the work that opened them goes on to its end.
  QList<QPointer<QWidget>> modal;
  // The dialogs are collected before any is cancelled, since cancelling one can destroy another;
  // the QPointer then turns null and the entry is skipped.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible() && w->isModal()) modal << w;
  for (const QPointer<QWidget>& w : modal) {
    if (!w) continue;
    // reject() ends a dialog's exec() with the cancelled result, so the code that opened it takes
    // its cancel path. Other modal widgets have no such result and are just closed.
    if (auto* dialog = qobject_cast<QDialog*>(w.data())) dialog->reject();
    else w->close();
  }
  // Deferred so that this click handler returns first. The timer may still fire inside a dialog's
  // event loop, which is why closeWhenQuiet checks the loop level.
  QTimer::singleShot(0, this, [this] { closeWhenQuiet(); });
}

void TFormKVCallerYN::closeWhenQuiet() {
  // Pressing Yes twice starts two timer chains; the one that finishes first empties pending_ and
  // the other stops here.
  if (!pending_) return;
  // A dialog's exec() called from the main loop makes the level 2, so the test fails and is
  // repeated until the level is back to 1. The modal check also catches windows shown modally
  // without a loop of their own.
  const bool quiet = QThread::currentThread()->loopLevel() <= kBaseLoopLevel && !QApplication::activeModalWidget() &&
                     RunningWork::count() == 0;
  if (!quiet) {
    QTimer::singleShot(kRetryMs, this, [this] { closeWhenQuiet(); });
    return;
  }
  // Taken out before the windows are closed: their close handling may run an event loop, and a
  // second timer firing there must not start the closing again.
  const Call call = *pending_;
  pending_.reset();
  closeWorkingWindows();
  // closeWorkingWindows passes over this window, which a later Offer may have shown again during
  // the wait.
  close();
  if (!call.open) return;
  // This runs from a timer, and an exception must not escape into Qt's event loop.
  try {
    call.open(QString(), QString(), call.customerNo, call.mode, call.line, call.serial);
  } catch (const std::exception& e) {
    MessageOk(QStringLiteral("고객정보를 여는 중에 문제가 발생하였습니다.\r\n") + QString::fromUtf8(e.what()));
  }
}

void TFormKVCallerYN::closeWorkingWindows() {
  // A copy of the list, because closing a window can destroy it or others; destroyed ones read as
  // null in the loop below.
  QList<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets()) windows << w;
  try {
    for (const QPointer<QWidget>& w : windows)
      if (w && w != this && closedByYes(w)) w->close();  // its own close handling, hidden or not
  } catch (...) {
    // A window that fails while closing ends the closing; the record is still opened.
  }
}
