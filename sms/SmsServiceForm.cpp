/*
 * Builds the service window, hands what it holds to logic_ and carries out what logic_ asks of its
 * host. A job's setters only stage steps; showWindow or sendWithoutShowing makes a job of them,
 * which runs at once or waits in jobs_ while busy_ is above 0. The end of the last Busy starts the
 * waiting jobs. A send takes a snapshot of the fields and passes it to SendFromForm, with a log-in
 * before it where the service wants one. The list on screen reads logic_->Recipients in place, so
 * replacing that block calls for viewBlock again.
 */
#include "sms/SmsServiceForm.h"

#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "core/lib/FileFilter.h"
#include "core/lib/Clock.h"
#include "core/lib/MemoText.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/ProgressTerm.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Error.h"
#include "sms/ExcelRecipients.h"
#include "sms/KVSMSExcel.h"
#include "sms/KVSMSMessage.h"
#include "sms/KeptMessage.h"
#include "sms/RecipientListModel.h"
#include "sms/SavedMessages.h"
#include "sms/SmsRules.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The constructor makes one button for each of these in two rows of 12, so its loop bound has to
// change together with this array.
const char* const kSymbols[24] = {"→", "☎", "▲", "★", "◀", "●", "▶", "◆", "♣", "※", "☏", "△",
                                  "☆", "◁", "○", "▷", "◇", "♧", "♡", "♥", "◎", "◈", "♪", "♬"};
constexpr int kDesignHeight = 600;

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  // A click on such a button leaves the focus where it was, so the user can go on typing in the
  // same field.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QLabel* label(QWidget* parent, const char* text) { return new QLabel(QString::fromUtf8(text), parent); }

TxEdit* edit(QWidget* parent, const char* name) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

class ProgressWindow : public SmsProgress {
 public:
  ProgressWindow(QWidget* owner, const QString& title, int total) : w_(new TFormProgressTerm(owner)) {
    w_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    w_->SetTitle(title);
    w_->SetTotal(total);
    w_->show();
  }
  // The window goes as soon as the holder of the progress object lets go of it and does not wait
  // for its owner.
  ~ProgressWindow() override { delete w_; }
  void setProgress(int n) override { w_->SetProgress(n); }
  // Cancelling only raises a flag; the running send has to ask for it between its steps.
  bool stopRequested() override { return w_->Cancelled; }

 private:
  TFormProgressTerm* w_;
};

}  // namespace

SmsServiceForm::Busy::~Busy() {
  // Only the outermost Busy brings the count to 0, so a FormShow nested in another action does not
  // start the queue. The jobs run from the event loop, after the handler that held this Busy has
  // returned, and with the window as context the call is dropped if the window is destroyed first.
  if (--f_.busy_ == 0 && !f_.jobs_.empty())
    QTimer::singleShot(0, &f_, [f = &f_] { f->takeWaitingJobs(); });
}

SmsServiceForm::SmsServiceForm(QWidget* parent, const SmsFormDesign& design)
    : QWidget(parent, Qt::Tool), design_(design) {
  setObjectName(QStringLiteral("SmsServiceForm"));
  resize(design_.width, kDesignHeight);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  content_ = new QWidget(this);
  outer->addWidget(content_);
  auto* top = new QHBoxLayout(content_);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(5);

  // Left column: the message.
  auto* left = new QWidget(content_);
  left->setFixedWidth(256);
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(0, 0, 0, 0);
  GroupBox1 = new QGroupBox(QStringLiteral("문자제목"), left);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* gh = new QVBoxLayout(GroupBox1);
  gh->setContentsMargins(4, 2, 4, 4);
  xEditHead = edit(GroupBox1, "xEditHead");
  xEditHead->setMaxLength(36);
  gh->addWidget(xEditHead);
  lv->addWidget(GroupBox1);
  MemoMessage = new QPlainTextEdit(left);
  MemoMessage->setObjectName(QStringLiteral("MemoMessage"));
  MemoMessage->installEventFilter(this);
  lv->addWidget(MemoMessage, 1);
  LabelMessage = new QLabel(QStringLiteral("0"), left);
  LabelMessage->setObjectName(QStringLiteral("LabelMessage"));
  LabelMessage->setAlignment(Qt::AlignRight);
  counterRow_ = new QHBoxLayout;
  counterRow_->addStretch(1);
  counterRow_->addWidget(LabelMessage);
  lv->addLayout(counterRow_);
  auto* symbols = new QWidget(left);
  auto* sg = new QGridLayout(symbols);
  sg->setContentsMargins(0, 0, 0, 0);
  sg->setSpacing(1);
  for (int i = 0; i < 24; ++i) {
    auto* s = new QToolButton(symbols);
    s->setObjectName(QStringLiteral("xEditS%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    s->setText(QString::fromUtf8(kSymbols[i]));
    s->setFixedSize(20, 21);
    s->setFocusPolicy(Qt::NoFocus);
    connect(s, &QToolButton::clicked, this, [this, s] { xEditS02Click(s); });
    sg->addWidget(s, i / 12, i % 12);
    xEditS.push_back(s);
  }
  lv->addWidget(symbols);
  auto* numbers = new QGridLayout;
  numbers->addWidget(label(left, "  받을사람"), 0, 0);
  xEditTo = edit(left, "xEditTo");
  numbers->addWidget(xEditTo, 0, 1);
  numbers->addWidget(label(left, "보내는사람"), 1, 0);
  xEditFrom = edit(left, "xEditFrom");
  numbers->addWidget(xEditFrom, 1, 1);
  lv->addLayout(numbers);
  auto* kind = new QHBoxLayout;
  // Each pair of radio buttons gets a parent of its own. Qt makes the radio buttons of one parent
  // exclude each other, so with a common parent choosing MMS would clear the choice between
  // sending now and later.
  auto* kindGroup = new QWidget(left);
  auto* kg = new QHBoxLayout(kindGroup);
  kg->setContentsMargins(0, 0, 0, 0);
  RadioButtonSMS = new QRadioButton(QStringLiteral("SMS전송"), kindGroup);
  RadioButtonSMS->setObjectName(QStringLiteral("RadioButtonSMS"));
  RadioButtonMMS = new QRadioButton(QStringLiteral("MMS전송"), kindGroup);
  RadioButtonMMS->setObjectName(QStringLiteral("RadioButtonMMS"));
  for (QRadioButton* r : {RadioButtonSMS, RadioButtonMMS}) r->setToolTip(QStringLiteral("90바이트가 넘으면 MMS로 전송합니다"));
  RadioButtonSMS->setChecked(true);
  kg->addWidget(RadioButtonSMS);
  kg->addWidget(RadioButtonMMS);
  kind->addWidget(kindGroup);
  StaticTextPic = button(left, "StaticTextPic", "사진첨부");
  StaticTextPic->setFlat(true);
  StaticTextPic->setStyleSheet(QStringLiteral("color: #1848a8; text-decoration: underline;"));
  kind->addWidget(StaticTextPic);
  lv->addLayout(kind);
  auto* when = new QGridLayout;
  auto* whenGroup = new QWidget(left);
  auto* wg = new QHBoxLayout(whenGroup);
  wg->setContentsMargins(0, 0, 0, 0);
  RadioButtonS0 = new QRadioButton(QStringLiteral("즉시전송"), whenGroup);
  RadioButtonS0->setObjectName(QStringLiteral("RadioButtonS0"));
  RadioButtonS1 = new QRadioButton(QStringLiteral("예약전송"), whenGroup);
  RadioButtonS1->setObjectName(QStringLiteral("RadioButtonS1"));
  RadioButtonS0->setChecked(true);
  wg->addWidget(RadioButtonS0);
  wg->addWidget(RadioButtonS1);
  when->addWidget(whenGroup, 0, 0, 1, 2);
  xEditDate = edit(left, "xEditDate");
  xEditDate->SetTextFormat(QStringLiteral("9999.99.99"));
  xEditTime = edit(left, "xEditTime");
  xEditTime->SetTextFormat(QStringLiteral("99:99"));
  when->addWidget(xEditDate, 1, 0);
  when->addWidget(xEditTime, 1, 1);
  lv->addLayout(when);
  top->addWidget(left);

  // Middle column: account, list and buttons.
  auto* mid = new QWidget(content_);
  auto* mv = new QVBoxLayout(mid);
  mv->setContentsMargins(0, 0, 0, 0);
  GroupBoxBase = new QGroupBox(QStringLiteral(" 전송정보 "), mid);
  GroupBoxBase->setObjectName(QStringLiteral("GroupBoxBase"));
  auto* bg = baseGrid_ = new QGridLayout(GroupBoxBase);
  bg->setContentsMargins(4, 2, 4, 2);
  bg->setVerticalSpacing(2);
  LabelCost = new QLabel(QStringLiteral("0"), GroupBoxBase);
  LabelCost->setObjectName(QStringLiteral("LabelCost"));
  LabelDanga = new QLabel(QStringLiteral("18"), GroupBoxBase);
  LabelDanga->setObjectName(QStringLiteral("LabelDanga"));
  LabelCount = new QLabel(QStringLiteral("0"), GroupBoxBase);
  LabelCount->setObjectName(QStringLiteral("LabelCount"));
  int row = 0;
  for (auto [caption, value] : {std::pair{"현재잔액", LabelCost}, {"단가", LabelDanga}, {"가능", LabelCount}}) {
    bg->addWidget(label(GroupBoxBase, caption), row, 0);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bg->addWidget(value, row++, 1);
  }
  CheckBoxSave = new QCheckBox(QStringLiteral("문자메시지 내용을 계속 사용하도록 남겨둡니다"), GroupBoxBase);
  CheckBoxSave->setObjectName(QStringLiteral("CheckBoxSave"));
  CheckBoxDown = new QCheckBox(QStringLiteral("메시지전송 성공 후에 창을 자동으로 닫습니다"), GroupBoxBase);
  CheckBoxDown->setObjectName(QStringLiteral("CheckBoxDown"));
  bg->addWidget(CheckBoxSave, row++, 0, 1, 2);
  bg->addWidget(CheckBoxDown, row++, 0, 1, 2);
  mv->addWidget(GroupBoxBase);
  PageControl1 = new QStackedWidget(mid);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  TabSheet1 = new QWidget(PageControl1);
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  auto* t1 = new QVBoxLayout(TabSheet1);
  t1->setContentsMargins(0, 0, 0, 0);
  ListBoxNames = new QListView(TabSheet1);
  ListBoxNames->setObjectName(QStringLiteral("ListBoxNames"));
  // With one height for every row the view need not measure each of up to 69,999 rows, which would
  // read all their texts.
  ListBoxNames->setUniformItemSizes(true);
  // SmsListLine lines up its columns with blanks, which works only in a font of fixed pitch.
  ListBoxNames->setFont(QFont(QStringLiteral("굴림체"), 9));
  list_ = new RecipientListModel(this);
  ListBoxNames->setModel(list_);
  t1->addWidget(ListBoxNames);
  TabSheet2 = new QWidget(PageControl1);
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  auto* t2 = new QVBoxLayout(TabSheet2);
  t2->setContentsMargins(0, 0, 0, 0);
  Image1 = new QLabel(TabSheet2);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(true);
  Image1->setMinimumSize(1, 1);
  t2->addWidget(Image1);
  PageControl1->addWidget(TabSheet1);
  PageControl1->addWidget(TabSheet2);
  mv->addWidget(PageControl1, 1);
  PopupMenuList = new QMenu(this);
  PopupMenuList->setObjectName(QStringLiteral("PopupMenuList"));
  PopUpDele = PopupMenuList->addAction(QStringLiteral("발송대상에서 제외/제외취소"));
  PopUpDele->setObjectName(QStringLiteral("PopUpDele"));
  PopUpDele->setShortcut(QKeySequence(Qt::Key_F4));
  // F4 acts only while the list has the focus, so it does nothing while the user types a message.
  // For that the action must belong to the list as well as to the menu.
  PopUpDele->setShortcutContext(Qt::WidgetShortcut);
  ListBoxNames->addAction(PopUpDele);
  ListBoxNames->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListBoxNames, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenuList->popup(ListBoxNames->viewport()->mapToGlobal(at)); });
  connect(PopUpDele, &QAction::triggered, this, &SmsServiceForm::PopUpDeleClick);

  auto* buttons = buttonGrid_ = new QGridLayout;
  buttons->setSpacing(2);
  SpeedButtonLogin = button(mid, "SpeedButtonLogin", "로 그 인");
  SpeedButtonHelp = button(mid, "SpeedButtonHelp", "도 움 말");
  SpeedButtonCashRefer = button(mid, "SpeedButtonCashRefer", "잔액조회");
  SpeedButtonPayMent = button(mid, "SpeedButtonPayMent", "잔액충전");
  SpeedButtonResult = button(mid, "SpeedButtonResult", "전송결과조회");
  SpeedButtonManage = button(mid, "SpeedButtonManage", "예약취소 및 관리메뉴");
  SpeedButtonLoad = button(mid, "SpeedButtonLoad", "문장가져오기");
  SpeedButtonSave = button(mid, "SpeedButtonSave", "문장저장하기");
  SpeedButtonExcel = button(mid, "SpeedButtonExcel", "엑셀불러오기");
  SpeedButtonSendOK = button(mid, "SpeedButtonSendOK", "전송");
  SpeedButtonSaveNo = button(mid, "SpeedButtonSaveNo", "취소");
  SpeedButtonClose = button(mid, "SpeedButtonClose", "닫기[Esc]");
  QPushButton* grid[4][3] = {{SpeedButtonLogin, SpeedButtonCashRefer, SpeedButtonPayMent},
                             {SpeedButtonResult, SpeedButtonManage, SpeedButtonHelp},
                             {SpeedButtonLoad, SpeedButtonSave, SpeedButtonExcel},
                             {SpeedButtonSendOK, SpeedButtonSaveNo, SpeedButtonClose}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) buttons->addWidget(grid[r][c], r, c);
  SpeedButtonSendOK->setMinimumHeight(32);
  QFont bold = SpeedButtonSendOK->font();
  bold.setBold(true);
  SpeedButtonSendOK->setFont(bold);
  mv->addLayout(buttons);
  top->addWidget(mid, 1);

  // Right-hand pane: the second message of a job.
  PanelRight = new QWidget(content_);
  PanelRight->setObjectName(QStringLiteral("PanelRight"));
  // The pane takes up the difference between the design's two widths, so the columns beside it
  // keep about the same room when it appears.
  PanelRight->setFixedWidth(design_.wideWidth - design_.width - 12);
  auto* rv = rightColumn_ = new QVBoxLayout(PanelRight);
  rv->setContentsMargins(6, 0, 0, 0);
  rv->addWidget(label(PanelRight, "왼쪽의 문자를 전송시에"));
  MemoMessageR = new QPlainTextEdit(PanelRight);
  MemoMessageR->setObjectName(QStringLiteral("MemoMessageR"));
  MemoMessageR->installEventFilter(this);
  rv->addWidget(MemoMessageR, 1);
  LabelMessageR = new QLabel(QStringLiteral("0"), PanelRight);
  LabelMessageR->setObjectName(QStringLiteral("LabelMessageR"));
  LabelMessageR->setAlignment(Qt::AlignRight);
  counterRowR_ = new QHBoxLayout;
  counterRowR_->addStretch(1);
  counterRowR_->addWidget(LabelMessageR);
  rv->addLayout(counterRowR_);
  auto* rn = new QGridLayout;
  rn->addWidget(label(PanelRight, "  받을사람"), 0, 0);
  xEditToR = edit(PanelRight, "xEditToR");
  rn->addWidget(xEditToR, 0, 1);
  rn->addWidget(label(PanelRight, "보내는사람"), 1, 0);
  xEditFromR = edit(PanelRight, "xEditFromR");
  rn->addWidget(xEditFromR, 1, 1);
  rv->addLayout(rn);
  rv->addWidget(label(PanelRight, "동시에 전송됩니다."));
  top->addWidget(PanelRight);
  // From here on the width decides: resizeEvent shows the pane once the window is wide enough.
  PanelRight->setVisible(false);

  // Connected after all widgets exist, because the counters write to the labels and choose between
  // the radio buttons.
  connect(MemoMessage, &QPlainTextEdit::textChanged, this, &SmsServiceForm::MemoMessageChange);
  connect(MemoMessageR, &QPlainTextEdit::textChanged, this, &SmsServiceForm::MemoMessageRChange);
  connect(SpeedButtonSendOK, &QPushButton::clicked, this, &SmsServiceForm::SpeedButtonSendOKClick);
  connect(SpeedButtonSaveNo, &QPushButton::clicked, this, &SmsServiceForm::SpeedButtonSaveNoClick);
  connect(SpeedButtonClose, &QPushButton::clicked, this, &SmsServiceForm::SpeedButtonCloseClick);
  connect(SpeedButtonLogin, &QPushButton::clicked, this, &SmsServiceForm::SpeedButtonLoginClick);
  connect(SpeedButtonSave, &QPushButton::clicked, this, &SmsServiceForm::SpeedButtonSaveClick);
  connect(StaticTextPic, &QPushButton::clicked, this, &SmsServiceForm::StaticTextPicClick);
  connect(SpeedButtonLoad, &QPushButton::clicked, this, &SmsServiceForm::SpeedButtonLoadClick);
  connect(SpeedButtonExcel, &QPushButton::clicked, this, &SmsServiceForm::SpeedButtonExcelClick);
  setServiceButtonsEnabled(false);
}

SmsServiceForm::~SmsServiceForm() = default;

// ---- jobs -------------------------------------------------------------------------

void SmsServiceForm::stage(std::function<void()> step) {
  // The first setter after a finished job opens a new one. Steps run in the order they were
  // staged, and nothing on the window changes before that.
  if (!jobOpen_) {
    jobOpen_ = true;
    staged_.clear();
  }
  staged_.push_back(std::move(step));
}

void SmsServiceForm::setJobWidth(int width) {
  stage([this, width] {
    // The current width is looked at when the step runs, not when it is staged, since a job ahead
    // in the queue may change it. Unless the design narrows for jobs, a width of 500 leaves a
    // window of 800 at 800.
    const int w = design_.jobNarrows ? width : std::max(width, this->width());
    // The right-hand pane goes first, or the layout would keep the window wide.
    if (w < design_.wideWidth) PanelRight->setVisible(false);
    resize(w, height());
  });
}
void SmsServiceForm::clearRecipientList() {
  stage([this] { list_->setLines({}); });
}
void SmsServiceForm::addRecipientLine(const QString& line) {
  stage([this, line] { list_->addLine(line); });
}
void SmsServiceForm::setRecipientLines(const QStringList& lines) {
  stage([this, lines] {
    // A block shown by an earlier step stays on view; clearRecipientList has to be staged first
    // when the lines are to replace it.
    if (!list_->viewsBlock()) list_->setLines(lines);
  });
}
void SmsServiceForm::setMessage(const QString& text) {
  // The editor is given plain LF breaks; SmsMemoText puts CR LF back whenever the text is read for
  // a send or a save.
  stage([this, text] { MemoMessage->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"))); });
}
void SmsServiceForm::setRecipientBox(const QString& text) {
  stage([this, text] { xEditTo->SetText(text); });
}
void SmsServiceForm::setSenderBox(const QString& text) {
  stage([this, text] { xEditFrom->SetText(text); });
}
// For a caller that keeps its own block: the copy is made here and only moved afterwards.
void SmsServiceForm::setRecipients(const SmsRecipients& block) { takeRecipients(SmsRecipients(block)); }
void SmsServiceForm::takeRecipients(SmsRecipients&& block) {
  // The block moves into the step and from there into the window: a group of 69,999
  // entries is not copied on its way (a step runs once).
  stage([this, block = std::move(block)]() mutable {
    logic_->Recipients = std::move(block);
    // Has to follow the move: the reset makes the view take its number of rows from the new block.
    list_->viewBlock(&logic_->Recipients);
  });
}
void SmsServiceForm::setSecondMessage(const QString& message, const QString& to, const QString& from) {
  stage([this, message, to, from] {
    // The step raises the flag itself, because it is lowered just before the steps of each job
    // run.
    logic_->HasSecondMessage = true;
    MemoMessageR->setPlainText(QString(message).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    xEditToR->SetText(to);
    xEditFromR->SetText(from);
  });
}

void SmsServiceForm::showWindow() {
  // Without staged steps the call only brings the window up with what it already holds.
  if (jobOpen_) {
    Job job{std::move(staged_), false};
    // Emptied before any step runs or present() logs in, so a job that arrives meanwhile collects
    // its steps in a list of its own.
    staged_.clear();
    jobOpen_ = false;
    if (busy_ > 0) {
      jobs_.push_back(std::move(job));
      // Tells the sendAutomatically() that follows that its job is still in the queue.
      lastJobWaits_ = true;
      return;
    }
    // A job without a second recipient sends no right-hand message.
    logic_->HasSecondMessage = false;
    for (auto& step : job.steps) step();
  }
  present();
  // Set after present(): a job that arrived while the showing logged in has set it for
  // itself; the sendAutomatically() that follows this call is this job's.
  lastJobWaits_ = false;
}

void SmsServiceForm::sendAutomatically() {
  // Meant to be called right after showWindow. If that call queued its job, the job is the last
  // one in jobs_, and the wish to send is noted on it; sending now would send what the window
  // holds for someone else.
  if (lastJobWaits_) {
    jobs_.back().autoSend = true;
    return;
  }
  SendAutomatically();
}

void SmsServiceForm::takeWaitingJobs() {
  // busy_ is tested before each job. A timer that fires while some action runs finds it above 0
  // and leaves the queue to the end of that action.
  while (busy_ == 0 && !jobs_.empty()) {
    Job job = std::move(jobs_.front());
    // Off the queue before it runs, so a nested call cannot take the same job again.
    jobs_.pop_front();
    if (job.unseen) {
      sendUnseen(job);
      continue;
    }
    logic_->HasSecondMessage = false;
    for (auto& step : job.steps) step();
    present();
    // The job has its turn now, so the send is made directly and lastJobWaits_ is not asked.
    if (job.autoSend) SendAutomatically();
  }
}

void SmsServiceForm::sendWithoutShowing() {
  if (!jobOpen_) return;
  Job job{std::move(staged_), true, true};
  staged_.clear();
  jobOpen_ = false;
  // Otherwise a later sendAutomatically() could put its wish on this job or on another one in the
  // queue.
  lastJobWaits_ = false;
  if (busy_ > 0) {
    jobs_.push_back(std::move(job));
    return;
  }
  sendUnseen(job);
}

// What a send without showing puts back afterwards: the texts, choices, list and size of the
// window. The recipients are held as a copy, because the job moves its own block over those of
// logic_.
struct SmsServiceForm::Content {
  QString memo, memoR, title, to, from, toR, fromR, date, time, picture;
  bool sms = true, reserved = false, hasSecond = false, panelRight = false, viewsBlock = false;
  SmsRecipients recipients;
  QStringList lines;
  int current = -1;
  QSize size;
};

SmsServiceForm::Content SmsServiceForm::keepContent() const {
  Content c;
  c.memo = MemoMessage->toPlainText();
  c.memoR = MemoMessageR->toPlainText();
  c.title = xEditHead->Text();
  c.to = xEditTo->Text();
  c.from = xEditFrom->Text();
  c.toR = xEditToR->Text();
  c.fromR = xEditFromR->Text();
  c.date = xEditDate->Text();
  c.time = xEditTime->Text();
  c.picture = StaticTextPic->text();
  c.sms = RadioButtonSMS->isChecked();
  c.reserved = RadioButtonS1->isChecked();
  c.hasSecond = logic_->HasSecondMessage;
  c.panelRight = PanelRight->isVisible();
  c.viewsBlock = list_->viewsBlock();
  c.recipients = logic_->Recipients;
  c.lines = list_->lines();
  c.current = ListBoxNames->currentIndex().row();
  c.size = size();
  return c;
}

void SmsServiceForm::restoreContent(const Content& c) {
  // The size goes first, since resizing shows or hides the right-hand pane by width; the kept
  // state of the pane is set after it and stands.
  resize(c.size);
  PanelRight->setVisible(c.panelRight);
  logic_->Recipients = c.recipients;
  if (c.viewsBlock) list_->viewBlock(&logic_->Recipients);
  else list_->setLines(c.lines);
  // Only after the list is back: resetting the model clears the current row. A row of -1 means
  // that none was chosen.
  if (c.current >= 0 && c.current < list_->rowCount()) ListBoxNames->setCurrentIndex(list_->index(c.current));
  logic_->HasSecondMessage = c.hasSecond;
  // The memos first: their counters choose the kind, which is then put back.
  MemoMessage->setPlainText(c.memo);
  MemoMessageR->setPlainText(c.memoR);
  (c.sms ? RadioButtonSMS : RadioButtonMMS)->setChecked(true);
  (c.reserved ? RadioButtonS1 : RadioButtonS0)->setChecked(true);
  xEditHead->SetText(c.title);
  xEditTo->SetText(c.to);
  xEditFrom->SetText(c.from);
  xEditToR->SetText(c.toR);
  xEditFromR->SetText(c.fromR);
  xEditDate->SetText(c.date);
  xEditTime->SetText(c.time);
  StaticTextPic->setText(c.picture);
}

void SmsServiceForm::sendUnseen(Job& job) {
  // The job borrows the window. Its steps fill the same fields a user types in, the send is made
  // from a snapshot of them, and what was there before is put back at the end.
  const Content kept = keepContent();
  const bool wasVisible = isVisible();
  if (wasVisible) setUpdatesEnabled(false);  // what the user sees stays as it is
  {
    // Events handled during the send find busy_ above 0: the window cannot be closed, and new jobs
    // queue until the kept content is back.
    Busy busy(*this);
    unseen_ = true;
    content_->setEnabled(false);
    logic_->Silent = true;
    logic_->HasSecondMessage = false;
    for (auto& step : job.steps) step();
    // A hidden window prepares as for a showing (account, log-in, the service's
    // server), without coming up.
    if (!wasVisible) {
      FormShow();
      // Raised a second time because FormShow lowers it at its end.
      logic_->Silent = true;
    }
    SmsFormSnapshot form = snapshot();
    // The job's message alone, at once: nothing of what the user set for his own.
    const QDateTime now = appclock::get().now();
    form.reserveSelected = false;
    form.date = now.toString(QStringLiteral("yyyy.MM.dd"));
    form.time = now.toString(QStringLiteral("HH:mm"));
    form.photo.clear();
    form.title.clear();
    form.closeAfterSend = false;
    // Where the service logs in before each send, a failed log-in skips the send, but the steps
    // below still give the window back.
    if (!loginBeforeSend() || logic_->LoginService(false)) logic_->SendFromForm(form);
    logic_->Silent = false;
    restoreContent(kept);
    content_->setEnabled(true);
    // Enabling content_ does not decide the state of this button, so it is set again from
    // sendPossible().
    SpeedButtonSendOK->setEnabled(sendPossible());
    unseen_ = false;
  }
  // Painting resumes only when the kept content is in place, so the job's texts are not drawn in
  // between.
  if (wasVisible) setUpdatesEnabled(true);
}

int SmsServiceForm::smsByteLimit() const { return kSmsByteLimit; }

void SmsServiceForm::present() {
  // Read before show() changes it. FormShow, with its log-in and its reset of date and picture,
  // runs when the window comes up and not when an open window is merely raised.
  const bool wasHidden = !isVisible();
  if (!placed_) {
    // Centred on the screen at its first showing.
    placed_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  show();
  raise();
  activateWindow();
  if (wasHidden) FormShow();
}

// ---- handlers -----------------------------------------------------------------------

void SmsServiceForm::FormShow() {
  // The log-in below can take a while; jobs that arrive during it wait, and the window cannot be
  // closed under it.
  Busy busy(*this);
  beforeFormShow();
  const quint32 c = ReadFormColor();
  // The color holds red in its lowest byte: 0xC08040 becomes rgb(64,128,192).
  setStyleSheet(QStringLiteral("SmsServiceForm, #%1 { background-color: rgb(%2,%3,%4); }")
                    .arg(objectName())
                    .arg(c & 0xff)
                    .arg((c >> 8) & 0xff)
                    .arg((c >> 16) & 0xff));
  DataFolder = GetDataFolder();
  logic_->PriceSMS = 18;
  const QDateTime now = appclock::get().now();
  xEditDate->SetText(now.toString(QStringLiteral("yyyy.MM.dd")));
  xEditTime->SetText(now.toString(QStringLiteral("HH:mm")));
  LabelCost->setText(QStringLiteral("0"));
  LabelCount->setText(QStringLiteral("0"));
  StaticTextPic->setText(QStringLiteral("사진첨부"));
  PhotoFile.clear();
  PageControl1->setCurrentWidget(TabSheet1);
  // Switched off before the log-in, so that a button found enabled after it is the sign that the
  // service can be used. The balance is read only on that sign.
  setServiceButtonsEnabled(false);
  logic_->LoginService(false);
  if (SpeedButtonCashRefer->isEnabled()) logic_->ReadBalance();
  // From here on failures are told again, whatever was set for this showing. A caller that wants
  // to stay silent has to raise the flag anew.
  logic_->Silent = false;
  // A job's steps have filled the memo before the showing, and loadNumberedKeptMessage puts a kept
  // message only into a blank one, so this order lets the job's message win.
  loadKeptMessage();
  PageControl1->setCurrentWidget(TabSheet1);
  if (list_->rowCount() > 0) ListBoxNames->setCurrentIndex(list_->index(0));
}

void SmsServiceForm::FormClose() { storeKeptMessage(); }

void SmsServiceForm::closeEvent(QCloseEvent* event) {
  // A log-in or send further up the call stack still works with this window, so the close is
  // refused and nothing is stored.
  if (busy_ > 0) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void SmsServiceForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    SpeedButtonCloseClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool SmsServiceForm::eventFilter(QObject* watched, QEvent* event) {
  // A memo with the focus receives the key first, so Escape is taken from it here. Returning true
  // ends the event, and keyPressEvent does not see it a second time.
  if ((watched == MemoMessage || watched == MemoMessageR) && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    SpeedButtonCloseClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void SmsServiceForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The width alone decides, whether a job set it or the user dragged the edge.
  PanelRight->setVisible(width() >= design_.wideWidth);
}

void SmsServiceForm::SpeedButtonCloseClick() {
  if (busy_ > 0) return;
  close();
}

void SmsServiceForm::SpeedButtonSaveNoClick() {
  // Empties the left message and its recipient box; the list, the sender and the right-hand
  // message stay.
  MemoMessage->clear();
  xEditTo->Clear();
}

void SmsServiceForm::SpeedButtonLoginClick() {
  if (busy_ > 0) return;
  Busy busy(*this);
  logic_->LoginService(true);
}

void SmsServiceForm::SpeedButtonSendOKClick() {
  if (sending_) return;  // a click held back while a send ran
  // Asked before anything is disabled, so a refusal leaves the window as it was with nothing to
  // undo.
  if (!logic_->ConfirmSend()) return;
  Busy busy(*this);
  sending_ = true;
  SpeedButtonSendOK->setEnabled(false);
  content_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Gives the window back on each way out, including the return after a failed log-in and an
  // exception. It is declared after busy and so destroyed before it: events handled in it still
  // find busy_ above 0.
  struct Restore {
    SmsServiceForm* f;
    ~Restore() {
      QApplication::restoreOverrideCursor();
      // Input held back during the send reaches the still disabled window and is dropped.
      QCoreApplication::processEvents();
      f->content_->setEnabled(true);
      f->SpeedButtonSendOK->setEnabled(f->sendPossible());
      // Lowered last, so a click delivered by processEvents() above still meets the check at the
      // top of the handler.
      f->sending_ = false;
    }
  } restore{this};
  // Inside the guarded part, so the button and cursor come back when the log-in fails and nothing
  // is sent.
  if (loginBeforeSend() && !logic_->LoginService(false)) return;
  logic_->SendFromForm(snapshot());
}

void SmsServiceForm::SendAutomatically() {
  logic_->Silent = true;
  // Takes the same path as the button, ConfirmSend included, with Silent already raised.
  SpeedButtonSendOKClick();
  // Silent ends with this send: later failures are told again.
  logic_->Silent = false;
}

SmsFormSnapshot SmsServiceForm::snapshot() const {
  SmsFormSnapshot s;
  s.memo = SmsMemoText(MemoMessage->toPlainText());
  s.title = xEditHead->Text();
  s.to = xEditTo->Text();
  s.from = xEditFrom->Text();
  s.smsSelected = RadioButtonSMS->isChecked();
  s.reserveSelected = RadioButtonS1->isChecked();
  s.date = xEditDate->Text();
  s.time = xEditTime->Text();
  // The caption decides whether a picture goes along: StaticTextPicClick writes the "(1)" together
  // with PhotoFile and takes both away again.
  s.photo = StaticTextPic->text().contains(QLatin1String("(1)")) ? PhotoFile : QString();
  s.listHasLines = list_->rowCount() > 0;
  // An empty list gives an empty text here, so no check of the row is needed.
  s.firstListLine = list_->line(0);
  s.closeAfterSend = CheckBoxDown->isChecked();
  s.memoR = SmsMemoText(MemoMessageR->toPlainText());
  s.toR = xEditToR->Text();
  s.fromR = xEditFromR->Text();
  return s;
}

void SmsServiceForm::updateCounter(QPlainTextEdit* memo, QLabel* label, bool switchKind) {
  // Counts the text in the form a send takes, with CR LF breaks, and not as the editor holds it.
  const int n = SmsMessageBytes(SmsMemoText(memo->toPlainText()));
  label->setText(QString::number(n));
  // The limit itself still fits: with a limit of 90, 90 bytes stay black and 91 turn red.
  label->setStyleSheet(n > smsByteLimit() ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
  // Each change of the text sets the kind anew, over the user's own choice. Only the left memo
  // does this; the right one just counts.
  if (switchKind) (n > smsByteLimit() ? RadioButtonMMS : RadioButtonSMS)->setChecked(true);
}

void SmsServiceForm::MemoMessageChange() { updateCounter(MemoMessage, LabelMessage, true); }
void SmsServiceForm::MemoMessageRChange() { updateCounter(MemoMessageR, LabelMessageR, false); }

void SmsServiceForm::xEditS02Click(QToolButton* symbol) {
  // The symbol goes to the end of the trimmed text, not to the cursor. As the whole text is
  // replaced, the cursor is then moved to the end again.
  MemoMessage->setPlainText(TrimText(MemoMessage->toPlainText()) + symbol->text());
  MemoMessage->setFocus();
  MemoMessage->moveCursor(QTextCursor::End);
}

void SmsServiceForm::addPackLabels() {
  auto pack = [this](QWidget* parent, const char* name) {
    auto* b = new QPushButton(QStringLiteral("PACK"), parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(QStringLiteral("메시지를 한 줄에 16바이트씩 다시 정렬합니다"));
    b->setStyleSheet(QStringLiteral("color: #1848a8; text-decoration: underline;"));
    return b;
  };
  StaticTextPack = pack(MemoMessage->parentWidget(), "StaticTextPack");
  // Position 0 is before the stretch the constructor put in, so the button sits on the left and
  // the counter stays on the right.
  counterRow_->insertWidget(0, StaticTextPack);
  StaticTextPackR = pack(PanelRight, "StaticTextPackR");
  counterRowR_->insertWidget(0, StaticTextPackR);
  connect(StaticTextPack, &QPushButton::clicked, this, &SmsServiceForm::StaticTextPackClick);
  connect(StaticTextPackR, &QPushButton::clicked, this, &SmsServiceForm::StaticTextPackRClick);
}

void SmsServiceForm::StaticTextPackClick() {
  // Setting the text again also runs the counter, so the bytes shown are those of the rewrapped
  // message.
  MemoMessage->setPlainText(
      RewrapMemo(SmsMemoText(MemoMessage->toPlainText()), 16).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void SmsServiceForm::StaticTextPackRClick() {
  MemoMessageR->setPlainText(
      RewrapMemo(SmsMemoText(MemoMessageR->toPlainText()), 16).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void SmsServiceForm::StaticTextPicClick() {
  const QString file = prompter::get().openFileName(QStringLiteral("사진첨부"), QString(),
                                                    FileFilter(QStringLiteral("이미지파일"), {QStringLiteral("jpg")}));
  if (!file.isEmpty()) {
    PhotoFile = file;
    QPixmap picture(file);
    Image1->setPixmap(picture);
    PageControl1->setCurrentWidget(TabSheet2);
    StaticTextPic->setText(QStringLiteral("사진첨부(1)"));
    // A service can keep the user's choice of kind by answering false in photoSwitchesKind().
    if (photoSwitchesKind()) RadioButtonMMS->setChecked(true);
  } else {
    // Cancelling the file choice is also the way to remove a picture chosen earlier.
    PhotoFile.clear();
    Image1->clear();
    PageControl1->setCurrentWidget(TabSheet1);
    StaticTextPic->setText(QStringLiteral("사진첨부"));
    if (photoSwitchesKind()) RadioButtonSMS->setChecked(true);
  }
}

void SmsServiceForm::PopUpDeleClick() {
  const QModelIndex at = ListBoxNames->currentIndex();
  // Only a block has entries to exclude; the lines of a single send have no mark behind them. Row
  // 0 stands for entry 1.
  if (!at.isValid() || !list_->viewsBlock()) return;
  logic_->ToggleExclusion(at.row() + 1);
}

void SmsServiceForm::SpeedButtonSaveClick() {
  const QString memo = SmsMemoText(MemoMessage->toPlainText());
  SaveMessage(memo, savedOneLine(memo));
}

QString SmsServiceForm::savedOneLine(const QString& memo) const { return savedmessages::OneLine(memo); }

bool SmsServiceForm::SaveMessage(const QString& memo, const QString& oneLine) {
  // Tested here first so that an empty memo gets this window's own wording; CheckMessage would
  // refuse it as well.
  if (IsBlank(memo)) {
    logic_->Notify(QStringLiteral("메시지창에 내용이 비워있으므로 저장이 안됩니다."));
    return false;
  }
  if (const QString refusal = savedmessages::CheckMessage(QString(), memo); !refusal.isEmpty()) {
    logic_->Notify(refusal);
    return false;
  }
  try {
    // FormShow fills DataFolder; while it is empty the folder is looked up on the spot.
    savedmessages::AppendToFolder(DataFolder.isEmpty() ? GetDataFolder() : DataFolder, oneLine, memo);
  } catch (const std::exception& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

QString SmsServiceForm::PickSavedMessage(QWidget* owner) {
  TFormKVSMSMessage list(owner);
  // A cancelled choice comes back as an empty text, which SpeedButtonLoadClick takes as a sign to
  // leave the memo alone.
  if (list.exec() != QDialog::Accepted) return {};
  return list.SelectedText;
}

void SmsServiceForm::SpeedButtonLoadClick() {
  if (busy_ > 0) return;
  const QString text = PickSavedMessage(this);
  if (!text.isEmpty()) takeSavedMessage(text);
}

void SmsServiceForm::takeSavedMessage(const QString& text) {
  MemoMessage->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void SmsServiceForm::SpeedButtonExcelClick() {
  if (busy_ > 0) return;
  TFormKVSMSExcel excel(this);
  excel.exec();
  // Without a loaded workbook the present list and recipient box stay untouched.
  if (!excel.Loaded) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Entries of their own: no key or date of an earlier list goes with them.
  logic_->Recipients = RecipientsFromSlots(excel.Slots);
  // The block's address is the same as before, but the reset is needed for the view to take up the
  // new number of entries.
  list_->viewBlock(&logic_->Recipients);
  // The box now holds the group marker, for example 단체발송(25) for 25 entries, which IsGroupMarker
  // recognizes.
  xEditTo->SetText(GroupMarkerText(logic_->Recipients.Count));
  if (list_->rowCount() > 0) ListBoxNames->setCurrentIndex(list_->index(0));
  QApplication::restoreOverrideCursor();
}

void SmsServiceForm::loadNumberedKeptMessage(const QString& section, const QString& endMarker) {
  const KeptOptions options = LoadKeptOptions(section);
  CheckBoxSave->setChecked(options.save);
  CheckBoxDown->setChecked(options.close);
  // The boxes are set before this test because it reads one of them. A memo that already holds
  // text, such as a job's message, is not overwritten.
  if (!CheckBoxSave->isChecked() || !IsBlank(SmsMemoText(MemoMessage->toPlainText()))) return;
  const NumberedKeptMessage kept = LoadNumberedKeptMessage(endMarker);
  MemoMessage->setPlainText(QString(kept.memo).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  xEditHead->SetText(kept.title);
}

void SmsServiceForm::storeNumberedKeptMessage(const QString& section, const QString& endMarker) {
  bool ok = StoreKeptOptions(section, {CheckBoxSave->isChecked(), CheckBoxDown->isChecked()});
  // The store call stands before "&& ok" so that the message is written even when the options
  // could not be.
  ok = StoreNumberedKeptMessage(endMarker, SmsMemoText(MemoMessage->toPlainText()), xEditHead->Text()) && ok;
  if (!ok) logic_->Notify(QStringLiteral("남겨둘 문자메시지를 저장하지 못했습니다.\r") + LastSettingsWriteError());
}

// ---- SmsWindowHost ----------------------------------------------------------------

void SmsServiceForm::showOk(const QString& text) { MessageOk(text); }
bool SmsServiceForm::askYesNo(const QString& text) { return MessageYesNo(text); }
void SmsServiceForm::selectReserved() { RadioButtonS1->setChecked(true); }
void SmsServiceForm::setTitleText(const QString& title) { xEditHead->SetText(title); }

void SmsServiceForm::setServiceButtonsEnabled(bool on) {
  // These depend on the service. Log-in, loading and saving messages, the workbook and closing are
  // left out and so stay usable without it.
  for (QPushButton* b : {SpeedButtonCashRefer, SpeedButtonResult, SpeedButtonManage, SpeedButtonPayMent, SpeedButtonSendOK})
    b->setEnabled(on);
}

void SmsServiceForm::setAccountCaption(const QString& caption) { GroupBoxBase->setTitle(caption); }

void SmsServiceForm::setBalanceLabels(const QString& cost, const QString& price, const QString& count) {
  LabelCost->setText(cost);
  LabelDanga->setText(price);
  LabelCount->setText(count);
}

// Enough for marks changed in place; a block with another Count has to go through viewBlock.
void SmsServiceForm::recipientsChanged() { list_->refresh(); }

std::unique_ptr<SmsProgress> SmsServiceForm::openProgress(const QString& title, int total) {
  return std::make_unique<ProgressWindow>(this, title, total);
}

void SmsServiceForm::closeWindow() {
  if (unseen_) return;  // a send without showing leaves the window as it is
  // hide() sends no close event, so the kept message is stored here, as closeEvent does for a
  // close by the user.
  FormClose();
  hide();
}

void SmsServiceForm::openPage(const QString& address) { QDesktopServices::openUrl(QUrl(address)); }

void SmsServiceForm::focusTitle() { xEditHead->setFocus(); }

void SmsServiceForm::setCaption(const QString& caption) { setWindowTitle(caption); }
