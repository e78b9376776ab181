/*
 * Dialog for changing the number of a single record, with an optional second value beside it. On
 * showing, it notes the current and the following record and fills the fields; a typed number
 * passes the base check and then a check against the table; the results are left in NewSecond,
 * MoveToNext and NextRecNo.
 */
#include "core/ui/ChangeNo.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "core/data/DataSet.h"
#include "core/data/NumberChange.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/xEdit.h"

TFormChangeNo::TFormChangeNo(QWidget* parent)
    : TFormChangeNoBase(QStringLiteral(" 고유번호(관리번호,고객번호,접수번호)변경"), QStringLiteral("xChangeNo"),
                        parent) {
  setObjectName("TFormChangeNo");
  setFixedSize(440, 200);
  xEditBName = new TxEdit(this);
  xEditBName->setObjectName("xEditBName");
  xEditBName->setGeometry(228, 14, 200, 24);
  xEditBName->setReadOnly(true);
  xEditBName->setFocusPolicy(Qt::NoFocus);
  xEditAName = new TxEdit(this);
  xEditAName->setObjectName("xEditAName");
  xEditAName->setGeometry(228, 44, 200, 24);
  xEditBName->hide();
  xEditAName->hide();

  LabelResult->setGeometry(12, 74, 416, 20);
  LabelNote = caption(QStringLiteral("현재위치 한건의 자료에 대해서만 변경작업을 합니다."), 12, 98, 416);
  LabelNote->setObjectName("LabelNote");
  CheckBoxPos = new QCheckBox(QStringLiteral("고유번호 변경후에 변경이전의 다음위치로 이동"), this);
  CheckBoxPos->setObjectName("CheckBoxPos");
  CheckBoxPos->setGeometry(12, 122, 416, 22);
  CheckBoxPos->setFocusPolicy(Qt::NoFocus);
  BitBtnOK->setGeometry(206, 158, 108, 30);
  BitBtnCancel->setGeometry(320, 158, 108, 30);
}

void TFormChangeNo::formShow() {
  CurrentRecNo = 0;
  NextRecNo = 0;
  if (Table && Table->isOpen()) {
    xbase::Cursor& c = Table->cursor();
    CurrentRecNo = c.recno();
    // The following record is looked up before any change, while the old order still holds. On the
    // last record next() reaches the end, last() steps back, and NextRecNo equals CurrentRecNo.
    // Without an open table both stay 0.
    c.next();
    if (c.eof()) c.last();
    NextRecNo = c.eof() ? CurrentRecNo : c.recno();
    // The table stays on the record being changed while the dialog is open.
    c.go(CurrentRecNo);
  }
  CheckBoxPos->setChecked(ReadDialogOption(QStringLiteral("xChangeNo")) != 0);
  xEditBName->setVisible(HasSecond);
  xEditAName->setVisible(HasSecond);
  if (HasSecond) {
    xEditBName->SetText(SecondValue);
    xEditAName->SetText(TrimText(SecondValue));
  }
}

QString TFormChangeNo::checkNumber(const QString& typed) {
  QString problem = TFormChangeNoBase::checkNumber(typed);
  if (problem.isEmpty() && Table && Table->isOpen()) {
    try {
      // Runs only when the base check found nothing. An exception becomes the problem text, so a
      // number that could not be checked is not accepted.
      problem = CheckNewNumber(*Table, NumberField, typed);
    } catch (const std::exception& e) {
      problem = QString::fromUtf8(e.what());
    }
  }
  return problem;
}

void TFormChangeNo::takeResults() { NewSecond = TrimText(xEditAName->Text()); }

void TFormChangeNo::formClose() {
  // Stored under the key formShow() reads, so the choice returns next time.
  WriteDialogOption(QStringLiteral("xChangeNo"), CheckBoxPos->isChecked() ? 1 : 0);
  MoveToNext = CheckBoxPos->isChecked();
}
