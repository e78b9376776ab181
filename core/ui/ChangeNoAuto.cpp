/*
 * Places the controls that the base class creates without a position, namely the result line and
 * both buttons, and adds a plain-text guide between them. Checking the number, the keys and
 * closing stay with the base.
 */
#include "core/ui/ChangeNoAuto.h"

#include <QLabel>
#include <QPushButton>

#include "core/ui/xEdit.h"

TFormChangeNoAuto::TFormChangeNoAuto(QWidget* parent)
    : TFormChangeNoBase(QStringLiteral(" 고유번호 자동변경(관리번호,고객번호,접수번호)변경"),
                        QStringLiteral("xChangeNoAuto"), parent) {
  setObjectName("TFormChangeNoAuto");
  // The result line and the guide end at x 458 (12 + 446), as does the cancel button (350 + 108),
  // leaving 12 on the right.
  setFixedSize(470, 320);
  LabelResult->setGeometry(12, 74, 446, 20);
  const QStringList lines = {
      QStringLiteral("1. 고유번호를 개별적으로 하나씩 변경하는 작업을 한꺼번에 "),
      QStringLiteral("변경하는 기능을 제공합니다."),
      QStringLiteral("2. 순차적으로 변경하다가 동일한 관리번호를 만나면 작업을"),
      QStringLiteral("중단합니다. 중단위치부터 다시 작업을 진행하면 됩니다."),
      QStringLiteral("3. 처음부터가 아닌 현재위치부터 변경작업을 하는것에 유의하십시오."),
      QStringLiteral("4. 현재자료의 정렬순서로 순번이 부여되므로 원하는 정렬순서를"),
      QStringLiteral("     지정하고 작업을 하십시오."),
      QStringLiteral("작업전에 반드시 확인하십시오."),
  };
  LabelGuide = new QLabel(lines.join(QLatin1Char('\n')), this);
  LabelGuide->setObjectName("LabelGuide");
  LabelGuide->setTextFormat(Qt::PlainText);
  LabelGuide->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LabelGuide->setGeometry(12, 100, 446, 170);
  BitBtnOK->setGeometry(236, 280, 108, 30);
  BitBtnCancel->setGeometry(350, 280, 108, 30);
}
