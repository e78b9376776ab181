/*
 * Runs the shared cycle of the number dialogs. The first show fills the fields, calls the
 * formShow() hook and places the window; OK passes the typed text through the virtual
 * checkNumber() and either shows its message or stores NewNumber, calls takeResults() and accepts.
 * Accepting and rejecting both end in done(), which calls formClose(), saves the position and arms
 * the next show.
 */
#include "core/ui/ChangeNoBase.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/data/NumberChange.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/DialogKeys.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"

TFormChangeNoBase::TFormChangeNoBase(const QString& caption, const QString& positionKey, QWidget* parent)
    : QDialog(parent), positionKey_(positionKey) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(caption);
  setFont(QFont(QStringLiteral("굴림체"), 9));

  // The constructor's parameter hides the member function of the same name, so the call needs
  // this->.
  this->caption(QStringLiteral("변경전"), 12, 16, 56);
  xEditBNo = new TxEdit(this);
  xEditBNo->setObjectName("xEditBNo");
  xEditBNo->setGeometry(70, 14, 150, 24);
  xEditBNo->setReadOnly(true);
  // Without focus the old number is skipped by Tab and the mouse.
  xEditBNo->setFocusPolicy(Qt::NoFocus);
  this->caption(QStringLiteral("변경후"), 12, 46, 56);
  xEditANo = new TxEdit(this);
  xEditANo->setObjectName("xEditANo");
  xEditANo->setGeometry(70, 44, 150, 24);

  LabelResult = new QLabel(this);
  LabelResult->setObjectName("LabelResult");
  LabelResult->setStyleSheet(QStringLiteral("color: #C00000;"));
  LabelResult->setWordWrap(true);

  BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"), this);
  BitBtnOK->setObjectName("BitBtnOK");
  // Buttons in a QDialog are auto-default unless told otherwise; Enter in the edit would then
  // press one.
  BitBtnOK->setAutoDefault(false);
  BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  BitBtnCancel->setObjectName("BitBtnCancel");
  BitBtnCancel->setAutoDefault(false);
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { okClicked(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel* TFormChangeNoBase::caption(const QString& text, int x, int y, int w) {
  auto* l = new QLabel(text, this);
  l->setGeometry(x, y, w, 20);
  return l;
}

void TFormChangeNoBase::showEvent(QShowEvent* event) {
  // A show event can come again while the dialog is open; the flag keeps that from erasing the
  // typed number.
  if (!shown_) {
    shown_ = true;
    ApplyFormColor(this, ReadFormColor());
    LabelResult->clear();
    xEditBNo->SetText(CurrentNumber);
    xEditANo->SetText(QString());
    formShow();
    xReadPosition(this, positionKey_, 200, 200);
  }
  QDialog::showEvent(event);
  xEditANo->setFocus();
}

QString TFormChangeNoBase::checkNumber(const QString& typed) {
  if (IsBlank(typed)) return QStringLiteral("변경후 고유번호가 공백이므로 작업이 불가능합니다.");
  if (NumberTooLong(typed))
    return QStringLiteral("변경후 고유번호가 %1자리를 넘으므로 작업이 불가능합니다.").arg(kManagementNumberWidth);
  return {};
}

void TFormChangeNoBase::okClicked() {
  const QString typed = xEditANo->Text();
  const QString problem = checkNumber(typed);
  if (!problem.isEmpty()) {
    LabelResult->setText(problem);
    xEditANo->setFocus();
    return;
  }
  // NewNumber is set before takeResults(), so an override can already use it.
  NewNumber = ManagementNumber(typed);
  takeResults();
  accept();
}

void TFormChangeNoBase::keyPressEvent(QKeyEvent* event) {
  if (!PressDialogKeys(event, BitBtnOK, BitBtnCancel)) QDialog::keyPressEvent(event);
}

void TFormChangeNoBase::done(int r) {
  if (shown_) {
    formClose();
    // Written before QDialog::done() hides the window, and with the top before the left.
    xWritePosition(this, positionKey_, y(), x());
    shown_ = false;
  }
  QDialog::done(r);
}
