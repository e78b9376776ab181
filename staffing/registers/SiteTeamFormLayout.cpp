// The site and team register's boxes, list, navigator, buttons and their layout.
#include "staffing/registers/SiteTeamForm.h"

#include "core/lib/PhoneNumbers.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/KVCalendar.h"
#include "core/ui/ListGrid.h"
#include "core/ui/PickLabel.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"
#include "core/ui/xEdit.h"
#include "staffing/attachments/KVDoc.h"
#include "staffing/attachments/KVMemo.h"
#include "staffing/search/QuickSeek.h"
#include "staffing/registers/SiteTeamFormShared.h"
#include "staffing/search/ZipSeek.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The field name does double duty: "xEdit" plus the name becomes the object name, and the bare
// name is the key in edits_. With a format, maxBytes is not used at all; without one it becomes
// the maximum length. GroupBoxBase is the parent and so owns the box.
TxEdit* SiteTeamForm::addEdit(const char* field, const QString& format, int maxBytes) {
  auto* e = new TxEdit(GroupBoxBase);
  e->setObjectName(QStringLiteral("xEdit") + QString::fromLatin1(field));
  if (!format.isEmpty())
    e->SetTextFormat(format);
  else
    e->setMaxLength(maxBytes);
  // Wide enough for its text (long lines span several columns and stretch).
  const int chars = std::min(format.isEmpty() ? maxBytes : int(format.size()), 16);
  // The width is counted in zeros and capped at 16 of them: a maxBytes of 40 gives 16 zeros plus
  // 14 pixels, a ten-character format gives 10 zeros plus 14.
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 14);
  // The form's eventFilter() sees the events of the box before the box does.
  e->installEventFilter(this);
  edits_.insert(QString::fromLatin1(field), e);
  return e;
}

// A leading "*" in the caption turns the label into a PickLabel whose callback fills the kind's
// date box; other captions give a plain label. The asterisk is passed on as part of the caption.
QLabel* SiteTeamForm::fieldLabel(const QString& caption) {
  if (caption.startsWith(QLatin1Char('*'))) {
    auto* pick = new PickLabel(caption, GroupBoxBase, [this] {
      // In View mode the shown record must stay as it is, so the calendar is not opened.
      if (mode_ == RegisterAction::View) return;
      TxEdit* date = edit(QString::fromLatin1(kind_.dateField));
      QString d = date->Text();
      // PickDate() works on the copy d, and the box is written only when it returns true;
      // otherwise the typed date stays.
      if (PickDate(d)) date->SetText(d);
    });
    pick->setCursor(Qt::PointingHandCursor);
    return pick;
  }
  return new QLabel(caption, GroupBoxBase);
}

// Meant to run once per window, since a widget takes only one top-level layout. The group box,
// grid, model, memo, picture, combo and check boxes are used here without being made, so they must
// exist before the call; the navigator, status labels and buttons are created here.
void SiteTeamForm::buildWindow(const QVector<GridColumn>& gridColumns) {
  model_->setColumns(gridColumns);
  AttachGridModel(DBGrid1, model_);
  model_->setColumnColour(0, QColor(255, 255, 0));
  DBGrid1->installEventFilter(this);
  MemoInline->installEventFilter(this);
  ComboArea->installEventFilter(this);
  // The casts give the braced list one element type, which the range loop needs.
  for (QWidget* w : {static_cast<QWidget*>(CheckBoxKVM39), static_cast<QWidget*>(CheckBoxKVM49),
                     static_cast<QWidget*>(CheckBoxKVM80)})
    w->installEventFilter(this);

  // Navigation and the counter.
  DBNavigatorMaster = MakeRecordNavigator(this);
  // The lambdas drop the bool that clicked() sends, so that it cannot end up as the step of
  // MoveRecord(): -1 is back, 1 is forward.
  connect(DBNavigatorMaster.first, &QToolButton::clicked, this, &SiteTeamForm::GoFirst);
  connect(DBNavigatorMaster.prior, &QToolButton::clicked, this, [this] { MoveRecord(-1); });
  connect(DBNavigatorMaster.next, &QToolButton::clicked, this, [this] { MoveRecord(1); });
  connect(DBNavigatorMaster.last, &QToolButton::clicked, this, &SiteTeamForm::GoLast);
  connect(DBNavigatorMaster.refresh, &QToolButton::clicked, this, &SiteTeamForm::RefreshRecord);
  StaticTextRec = new QLabel(this);
  StaticTextRec->setMinimumWidth(110);
  StaticTextRec->setAlignment(Qt::AlignCenter);
  StaticTextRec->setFrameShape(QFrame::Panel);
  StaticTextRec->setFrameShadow(QFrame::Sunken);
  StaticTextSORT = new QLabel(QStringLiteral("정렬순서"), this);
  StaticTextLAST = new QLabel(this);
  StaticTextLAST->setMinimumWidth(90);
  StaticTextLAST->setFrameShape(QFrame::Panel);
  StaticTextLAST->setFrameShadow(QFrame::Sunken);
  auto* top = new QHBoxLayout;
  DBNavigatorMaster.addTo(top);
  top->addWidget(StaticTextRec);
  top->addSpacing(12);
  top->addWidget(StaticTextSORT);
  top->addWidget(StaticTextLAST);
  top->addStretch(1);

  // The field group.
  auto* grid = new QGridLayout(GroupBoxBase);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  // The field boxes must be in place after this call, because the loop at the end looks the phone
  // boxes up by name and passes over a name that has none.
  layoutFields(grid);

  // Command buttons.
  auto command = [this](const QString& caption, const char* name, auto slot) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    // A click does not take the focus out of the box being typed in, so a slot such as SaveClick()
    // starts with the focus still there.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  // The key in a caption, such as F2, is plain text here; this connects the click and binds no
  // shortcut.
  BitBtnNew = command(QStringLiteral("신규등록[F2]"), "BitBtnNew", [this] { NewClick(); });
  BitBtnRep = command(QStringLiteral("자료수정[F3]"), "BitBtnRep", [this] { EditClick(); });
  BitBtnDel = command(QStringLiteral("자료삭제"), "BitBtnDel", [this] { DeleteClick(); });
  BitBtnSeek = command(QStringLiteral("자료검색[F5]"), "BitBtnSeek", [this] { SeekClick(); });
  BitBtnSort = command(QStringLiteral("정렬[F6]"), "BitBtnSort", [this] { SortClick(); });
  BitBtnAll = command(QStringLiteral("전체[F7]"), "BitBtnAll", [this] { AllClick(); });
  BitBtnSaveOk = command(QStringLiteral("저장[F12]"), "BitBtnSaveOk", [this] { SaveClick(); });
  BitBtnSaveCancel = command(QStringLiteral("취소[Esc]"), "BitBtnSaveCancel", [this] { CancelClick(); });
  BitBtnExit = command(QStringLiteral("완료[Esc]"), "BitBtnExit", [this] { close(); });
  SpeedButtonMEM = command(QStringLiteral("메모"), "SpeedButtonMEM", [this] { MemoWindow(); });
  SpeedButtonMEM->setToolTip(QStringLiteral("현재 고객의 메모장을 크게봅니다."));
  SpeedButtonSET = command(QStringLiteral("환경설정"), "SpeedButtonSET", [] {});
  SpeedButtonSMS = command(QStringLiteral("개별문자"), "SpeedButtonSMS", [this] { SmsClick(); });
  SpeedButtonDOC = command(QStringLiteral("문서파일"), "SpeedButtonDOC", [this] { DocumentsClick(); });
  SpeedButtonTEL = command(QStringLiteral("수신내역"), "SpeedButtonTEL", [this] { CallsClick(); });
  SpeedButtonMAL = command(QStringLiteral("e-메일전송"), "SpeedButtonMAL", [] {});
  SpeedButtonPRT = command(QStringLiteral("출력[F9]"), "SpeedButtonPRT", [] {});

  auto* commands = new QHBoxLayout;
  for (QPushButton* b : {BitBtnNew, BitBtnRep, BitBtnDel, BitBtnSeek, BitBtnSort, BitBtnAll}) commands->addWidget(b);
  commands->addStretch(1);
  for (QPushButton* b : {BitBtnSaveOk, BitBtnSaveCancel, BitBtnExit}) commands->addWidget(b);
  auto* tools = new QHBoxLayout;
  for (QPushButton* b : {SpeedButtonMEM, SpeedButtonSET, SpeedButtonSMS, SpeedButtonDOC, SpeedButtonTEL, SpeedButtonMAL})
    tools->addWidget(b);
  // Buttons supplied by extraTools() follow the fixed ones and stay left of the stretch, so the
  // print button keeps the right edge.
  for (QPushButton* b : extraTools()) tools->addWidget(b);
  tools->addStretch(1);
  tools->addWidget(SpeedButtonPRT);

  auto* side = new QVBoxLayout;
  side->addWidget(ImagePicture, 0, Qt::AlignHCenter);
  side->addWidget(MemoInline, 1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(GroupBoxBase, 1);
  middle->addLayout(side);

  // Passing the window installs this as its layout, and addLayout() then takes over the nested
  // ones built above without a parent. Spare height goes to DBGrid1, the item with a stretch
  // factor.
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(6, 6, 6, 6);
  all->addLayout(top);
  all->addLayout(middle);
  all->addLayout(commands);
  all->addLayout(tools);
  all->addWidget(DBGrid1, 1);

  // Focus and leaving rules of the phone fields and address line 2.
  for (const QString& f : mobileFields() + telephoneFields())
    if (TxEdit* e = edit(f))
      connect(e, &TxEdit::exited, this, [this, e] {
        // Leaving a box in View mode must not reformat a number that is only being shown.
        if (mode_ != RegisterAction::View) e->SetText(FormatPhoneNumber(e->Text()));
      });
  // Comes after every button and box has been made and connected.
  setMode(RegisterAction::View);
  // A tool window of one size: the register's client area (more where its fields need it).
  FixWindowSize(this, QSize(1014, 606));
}
