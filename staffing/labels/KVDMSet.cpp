/*
 * Edits the sender's address for the labels and keeps it in the labels' ini file. The first show
 * fills the five boxes from the file; SaveSender collects them, writes them and accepts once the
 * write has succeeded. Cancel, Esc and the close box reject, so the edits are dropped. Both
 * endings pass through done, which stores the window position.
 */
#include "staffing/labels/KVDMSet.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/lib/IniFile.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "staffing/labels/DMPaper.h"

namespace {
// Makes one caption and edit box pair on the line at y and returns the box; the caption is owned
// by the parent. Input stops at 80 characters.
TxEdit* field(QWidget* parent, const char* name, const QString& caption, int y, int width, bool latin) {
  auto* l = new QLabel(caption, parent);
  l->setGeometry(14, y, 70, 22);
  auto* e = new TxEdit(parent);
  e->setObjectName(name);
  e->setGeometry(86, y, width, 22);
  e->setMaxLength(80);
  // Korean input for the address lines, Latin for the numbers.
  e->setInputMethodHints(latin ? Qt::ImhPreferLatin : Qt::ImhNone);
  return e;
}
}  // namespace

TFormKVDMSet::TFormKVDMSet(QWidget* parent) : QDialog(parent) {
  setObjectName("TFormKVDMSet");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(QStringLiteral(" D.M'출력-환경설정"));
  setFont(QFont(QStringLiteral("굴림체"), 9));
  setFixedSize(500, 232);

  GroupBoxSet = new QGroupBox(QStringLiteral(" 우편발송라벨(D.M)인쇄시 사용할 주소를 입력하세요. "), this);
  GroupBoxSet->setObjectName("GroupBoxSet");
  GroupBoxSet->setGeometry(10, 8, 480, 172);
  xEditAddr1 = field(GroupBoxSet, "xEditAddr1", QStringLiteral("첫번째줄"), 24, 380, false);
  xEditAddr2 = field(GroupBoxSet, "xEditAddr2", QStringLiteral("두번째줄"), 52, 380, false);
  xEditAddr3 = field(GroupBoxSet, "xEditAddr3", QStringLiteral("세번째줄"), 80, 380, false);
  xEditCall = field(GroupBoxSet, "xEditCall", QStringLiteral("우편번호"), 108, 120, true);
  xEditTele = field(GroupBoxSet, "xEditTele", QStringLiteral("전화번호"), 136, 160, true);

  BitBtnSave = new QPushButton(QStringLiteral("자료저장[F12]"), this);
  BitBtnSave->setObjectName("BitBtnSave");
  BitBtnSave->setGeometry(240, 190, 120, 32);
  BitBtnCancel = new QPushButton(QStringLiteral("저장취소[Esc]"), this);
  BitBtnCancel->setObjectName("BitBtnCancel");
  BitBtnCancel->setGeometry(370, 190, 120, 32);
  // Keeps Enter in an address line from saving or cancelling.
  for (QPushButton* b : {BitBtnSave, BitBtnCancel}) b->setAutoDefault(false);
  connect(BitBtnSave, &QPushButton::clicked, this, [this] { SaveSender(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormKVDMSet::showEvent(QShowEvent* event) {
  // Reads the file once per opening, so a hide and show does not overwrite what is being typed.
  if (!shown_) {
    shown_ = true;
    ApplyFormColor(this, ReadFormColor());
    const TDMInformation s = LoadSender(IniFile(KVDMIniPath()));
    xEditAddr1->SetText(s.UserAddr1);
    xEditAddr2->SetText(s.UserAddr2);
    xEditAddr3->SetText(s.UserAddr3);
    xEditCall->SetText(s.UserCall);
    xEditTele->SetText(s.UserTele);
    xReadPosition(this, QStringLiteral("DMSet"), 250, 300);
  }
  QDialog::showEvent(event);
  xEditAddr1->setFocus();
}

bool TFormKVDMSet::SaveSender() {
  TDMInformation s;
  s.UserAddr1 = xEditAddr1->Text();
  s.UserAddr2 = xEditAddr2->Text();
  s.UserAddr3 = xEditAddr3->Text();
  s.UserCall = xEditCall->Text();
  s.UserTele = xEditTele->Text();
  IniFile ini(KVDMIniPath());
  // The leading :: is needed: inside the class the plain name finds this method, which hides the
  // free function that writes the file.
  if (!::SaveSender(ini, s)) {
    MessageOk(QStringLiteral("보내는 곳의 주소를 저장하지 못했습니다.\r\r") + LastSettingsWriteError());
    // Returning before accept keeps the window and the typed text, so the user can try again.
    return false;
  }
  accept();
  return true;
}

void TFormKVDMSet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    BitBtnSave->click();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    BitBtnCancel->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormKVDMSet::done(int r) {
  // Runs for save and cancel alike, so the position is kept either way. Clearing the flag makes
  // the next show read the stored sender again.
  if (shown_) {
    xWritePosition(this, QStringLiteral("DMSet"), y(), x());
    shown_ = false;
  }
  QDialog::done(r);
}
