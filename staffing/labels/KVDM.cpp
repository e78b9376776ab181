/*
 * Runs the label window: it edits the settings of the label papers and starts the print runs. The
 * paper records in aPaperData are the shared state; the controls show one of them at a time, the
 * one PaperNo names, and are written back before another paper, a print or the closing. Showing
 * the window loads the records from the settings file and done() saves them. A print goes from the
 * page set-up through ComputeGeometry to PrintLabelJob, leaves its outcome in LastRun and
 * LastPdfFile, and closes the window.
 */
#include "staffing/labels/KVDM.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

#include "core/data/DataSet.h"
#include "core/lib/IniFile.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/print/PrinterTarget.h"
#include "core/print/PrtStat.h"
#include "core/ui/FontChange.h"
#include "core/ui/HourglassCursor.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "staffing/labels/DMIllustration.h"
#include "staffing/labels/DMPrint.h"
#include "staffing/labels/KVDMPageSetUp.h"
#include "staffing/labels/KVDMSet.h"

namespace {

// Writes the option in the text form the paper records keep; ShowPaper reads it back through
// TPaperData::on.
QString yn(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"); }

TxEdit* marginEdit(QWidget* parent, const char* name, const QString& caption, int x, int y) {
  auto* l = new QLabel(caption, parent);
  l->setGeometry(x, y, 120, 22);
  auto* e = new TxEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x + 122, y, 48, 22);
  e->setMaxLength(4);
  e->setAlignment(Qt::AlignRight);
  return e;
}

QCheckBox* option(QWidget* parent, const char* name, const QString& caption, int y) {
  auto* b = new QCheckBox(caption, parent);
  b->setObjectName(name);
  b->setGeometry(12, y, 350, 22);
  return b;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int x, int y) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, 154, 34);
  // Otherwise Enter in a margin field would press one of the dialog's buttons and could start a
  // print.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// Builds the controls over default papers only. The stored settings come in with showEvent, so
// nothing is read from the settings file here.
TFormKVDM::TFormKVDM(QWidget* parent) : QDialog(parent) {
  setObjectName("TFormKVDM");
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(QStringLiteral(" D.M'출력"));
  setFont(QFont(QStringLiteral("굴림체"), 9));
  setFixedSize(804, 540);

  aPaperData.reserve(kDMPaperCount);
  for (int n = 1; n <= kDMPaperCount; ++n) aPaperData.push_back(DefaultPaper(n));

  ComboBoxSelPaper = new QComboBox(this);
  ComboBoxSelPaper->setObjectName("ComboBoxSelPaper");
  ComboBoxSelPaper->setGeometry(10, 10, 380, 26);
  // The items must stand in paper order, since item i selects paper i + 1.
  for (const DMLayout& l : DMLayouts()) ComboBoxSelPaper->addItem(QString::fromUtf8(l.item));
  PageControlPaper = new QStackedWidget(this);
  PageControlPaper->setObjectName("PageControlPaper");
  PageControlPaper->setGeometry(10, 42, 380, 440);
  PageControlPaper->setFrameShape(QFrame::StyledPanel);
  for (int n = 0; n < kDMPaperCount; ++n) {
    // The page keeps a pointer into aPaperData, so all records are pushed before the first page is
    // made; a later push could move them and leave the pages pointing at freed memory.
    auto* page = new DMIllustration(&aPaperData[static_cast<std::size_t>(n)], PageControlPaper);
    page->setObjectName(QStringLiteral("TabSheet%1").arg(n + 1));
    page->OnChooseFont = [this](int line) { ChooseLineFont(line); };
    PageControlPaper->addWidget(page);
    Illustrations.push_back(page);
  }

  GroupBoxMargin = new QGroupBox(QStringLiteral(" 기본여백 + 추가여백(mm) "), this);
  GroupBoxMargin->setObjectName("GroupBoxMargin");
  GroupBoxMargin->setGeometry(400, 6, 394, 138);
  xEditTopMargin = marginEdit(GroupBoxMargin, "xEditTopMargin", QStringLiteral("상단여백"), 10, 22);
  xEditLeftMargin = marginEdit(GroupBoxMargin, "xEditLeftMargin", QStringLiteral("좌측여백"), 10, 50);
  xEditCRowMargin = marginEdit(GroupBoxMargin, "xEditCRowMargin", QStringLiteral("글자간의 상하여백"), 10, 78);
  xEditRowMargin = marginEdit(GroupBoxMargin, "xEditRowMargin", QStringLiteral("라벨간의 상하여백"), 10, 106);
  xEditColMargin = marginEdit(GroupBoxMargin, "xEditColMargin", QStringLiteral("라벨간의 좌우여백"), 196, 22);
  xEditPColMargin = marginEdit(GroupBoxMargin, "xEditPColMargin", QStringLiteral("용지간의 좌우여백"), 196, 50);
  xEditNameColMargin = marginEdit(GroupBoxMargin, "xEditNameColMargin", QStringLiteral("고객성명 좌측여백"), 196, 78);
  xEditPostColMargin = marginEdit(GroupBoxMargin, "xEditPostColMargin", QStringLiteral("우편번호 좌측여백"), 196, 106);

  GroupBoxIS = new QGroupBox(QStringLiteral(" 호칭 "), this);
  GroupBoxIS->setObjectName("GroupBoxIS");
  GroupBoxIS->setGeometry(400, 150, 394, 58);
  auto* to = new QLabel(QStringLiteral("수 신 자"), GroupBoxIS);
  to->setGeometry(10, 24, 62, 22);
  xEditToIS = new TxEdit(GroupBoxIS);
  xEditToIS->setObjectName("xEditToIS");
  xEditToIS->setGeometry(72, 24, 110, 22);
  xEditToIS->setMaxLength(30);
  auto* from = new QLabel(QStringLiteral("발 신 자"), GroupBoxIS);
  from->setGeometry(196, 24, 62, 22);
  xEditFromIS = new TxEdit(GroupBoxIS);
  xEditFromIS->setObjectName("xEditFromIS");
  xEditFromIS->setGeometry(258, 24, 110, 22);
  xEditFromIS->setMaxLength(30);

  GroupBoxOption = new QGroupBox(QStringLiteral(" 인쇄선택 "), this);
  GroupBoxOption->setObjectName("GroupBoxOption");
  GroupBoxOption->setGeometry(400, 214, 394, 268);
  CheckBoxSeqOK = option(GroupBoxOption, "CheckBoxSeqOK", QStringLiteral("1.관리번호(고객번호)를 출력합니다"), 24);
  CheckBoxSendOK = option(GroupBoxOption, "CheckBoxSendOK", QStringLiteral("2.보내는곳(발 신 자)을 출력합니다"), 54);
  CheckBoxCompOK = option(GroupBoxOption, "CheckBoxCompOK", QStringLiteral("3.직장상호, 부서명을 출력합니다"), 84);
  CheckBoxReveOK =
      option(GroupBoxOption, "CheckBoxReveOK", QStringLiteral("4.고객명+직책명+호칭순으로 출력합니다"), 114);
  CheckBoxDamdangOK =
      option(GroupBoxOption, "CheckBoxDamdangOK", QStringLiteral("5.대표자명 대신 담당자명을 출력합니다"), 144);
  CheckBoxChanInfoOK =
      option(GroupBoxOption, "CheckBoxChanInfoOK", QStringLiteral("6.고객성명 대신 고객정보를 출력합니다"), 174);
  CheckBoxInfoOK =
      option(GroupBoxOption, "CheckBoxInfoOK", QStringLiteral("7.고객성명 앞에 고객정보를 출력합니다"), 204);
  CheckBoxAirOK =
      option(GroupBoxOption, "CheckBoxAirOK", QStringLiteral("8.미국식 주소형태로 라벨을 출력합니다."), 234);

  BitBtnPrt1 = button(this, "BitBtnPrt1", QStringLiteral("현재위치 하나만 인쇄[F7]"), 10, 494);
  BitBtnPrt2 = button(this, "BitBtnPrt2", QStringLiteral("현재위치 밑으로 인쇄[F8]"), 168, 494);
  BitBtnPrt3 = button(this, "BitBtnPrt3", QStringLiteral("선택된 자료만 인쇄[F9]"), 326, 494);
  BitBtnSet = button(this, "BitBtnSet", QStringLiteral("환경설정[F10]"), 484, 494);
  BitBtnClose = button(this, "BitBtnClose", QStringLiteral("완료[Esc]"), 640, 494);

  // Connected after the items are added: the first item added to an empty combo box already
  // changes its index, and paperChosen would then run before the edit fields exist.
  connect(ComboBoxSelPaper, &QComboBox::currentIndexChanged, this, [this](int i) { paperChosen(i); });
  connect(BitBtnPrt1, &QPushButton::clicked, this, [this] { PrintCurrent(); });
  connect(BitBtnPrt2, &QPushButton::clicked, this, [this] { PrintFromCurrent(); });
  connect(BitBtnPrt3, &QPushButton::clicked, this, [this] { PrintMarked(); });
  connect(BitBtnSet, &QPushButton::clicked, this, [this] { senderSettings(); });
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Loads once for each opening. A further show event while the window is open finds shown_ set and
// leaves the user's edits alone; done() clears it, so the next opening reads the settings again.
void TFormKVDM::showEvent(QShowEvent* event) {
  if (!shown_) {
    shown_ = true;
    ApplyFormColor(this, ReadFormColor());
    PaperNo = ReadPaperNo(IniFile(KVDMIniPath()));
    LoadPapers();
    {
      // Without the block, the index change would reach paperChosen, which stores the controls
      // first and so would overwrite the record just loaded with what the controls held before.
      const QSignalBlocker block(ComboBoxSelPaper);
      ComboBoxSelPaper->setCurrentIndex(PaperNo - 1);
    }
    ShowPaper(PaperNo);
    // Options that need a field the opening window did not name are switched off; their ticks
    // still come from the record and go back to it.
    BitBtnPrt3->setEnabled(!SelectionOff);
    CheckBoxDamdangOK->setEnabled(!ContactNameField.trimmed().isEmpty());
    CheckBoxChanInfoOK->setEnabled(!InfoField.trimmed().isEmpty());
    CheckBoxInfoOK->setEnabled(!InfoField.trimmed().isEmpty());
    CheckBoxReveOK->setEnabled(!TitleField.trimmed().isEmpty());
    CheckBoxCompOK->setEnabled(false);
    LoadSender();
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
      // The screen's own origin is added so the window is centred on the right one of several
      // screens. On a free area 1920 wide it stands (1920 - 804) / 2 = 558 from the left edge.
      const QRect area = screen->availableGeometry();
      move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
  }
  QDialog::showEvent(event);
}

void TFormKVDM::LoadPapers() {
  // The leading :: picks the free function; the plain name would find this method again. Records
  // beyond those loaded keep their present values.
  const std::vector<TPaperData> papers = ::LoadPapers(IniFile(KVDMIniPath()));
  // The illustrations point at the records: copy into them, never replace the vector.
  for (std::size_t i = 0; i < papers.size() && i < aPaperData.size(); ++i) aPaperData[i] = papers[i];
}

// The counterpart of StorePaperControls, and both must cover the same fields. One stored there but
// not shown here would carry the last paper's value into the next paper.
void TFormKVDM::ShowPaper(int n) {
  if (n < 1 || n > kDMPaperCount) n = 1;
  const TPaperData& p = aPaperData[static_cast<std::size_t>(n - 1)];
  PageControlPaper->setCurrentIndex(n - 1);
  xEditTopMargin->SetText(p.TopMargin);
  xEditLeftMargin->SetText(p.LeftMargin);
  xEditRowMargin->SetText(p.RowMargin);
  xEditColMargin->SetText(p.ColMargin);
  xEditCRowMargin->SetText(p.CRowMargin);
  xEditPColMargin->SetText(p.PColMargin);
  xEditNameColMargin->SetText(p.NameColMargin);
  xEditPostColMargin->SetText(p.PostColMargin);
  xEditFromIS->SetText(p.FromIs);
  xEditToIS->SetText(p.ToIs);
  CheckBoxSeqOK->setChecked(TPaperData::on(p.SeqOk));
  CheckBoxSendOK->setChecked(TPaperData::on(p.SendOk));
  CheckBoxReveOK->setChecked(TPaperData::on(p.ReveOk));
  CheckBoxCompOK->setChecked(TPaperData::on(p.CompOk));
  CheckBoxDamdangOK->setChecked(TPaperData::on(p.DamdangOk));
  CheckBoxChanInfoOK->setChecked(TPaperData::on(p.ChanInfoOk));
  CheckBoxInfoOK->setChecked(TPaperData::on(p.InfoOk));
  CheckBoxAirOK->setChecked(TPaperData::on(p.AirOk));
  // The sender's title and option belong only to papers that have a sender block; for the others
  // they are shown but cannot be changed.
  xEditFromIS->setEnabled(p.SenderBlock);
  CheckBoxSendOK->setEnabled(p.SenderBlock);
  xEditPColMargin->setEnabled(p.SenderBlock && p.PaperGap);
}

// Takes the texts as typed, without checking them; margins are turned into numbers only in
// ComputeGeometry. Fonts are not among the controls, as ChooseLineFont writes them to the record
// itself.
void TFormKVDM::StorePaperControls(int n) {
  if (n < 1 || n > kDMPaperCount) return;
  TPaperData& p = aPaperData[static_cast<std::size_t>(n - 1)];
  p.TopMargin = xEditTopMargin->Text();
  p.LeftMargin = xEditLeftMargin->Text();
  p.RowMargin = xEditRowMargin->Text();
  p.ColMargin = xEditColMargin->Text();
  p.CRowMargin = xEditCRowMargin->Text();
  p.PColMargin = xEditPColMargin->Text();
  p.NameColMargin = xEditNameColMargin->Text();
  p.PostColMargin = xEditPostColMargin->Text();
  p.FromIs = xEditFromIS->Text();
  p.ToIs = xEditToIS->Text();
  p.SeqOk = yn(CheckBoxSeqOK);
  p.SendOk = yn(CheckBoxSendOK);
  p.ReveOk = yn(CheckBoxReveOK);
  p.CompOk = yn(CheckBoxCompOK);
  p.DamdangOk = yn(CheckBoxDamdangOK);
  p.ChanInfoOk = yn(CheckBoxChanInfoOK);
  p.InfoOk = yn(CheckBoxInfoOK);
  p.AirOk = yn(CheckBoxAirOK);
}

void TFormKVDM::paperChosen(int index) {
  if (index < 0 || index >= kDMPaperCount) return;
  // Must come before PaperNo changes, or the edits would land in the new paper. Choosing item 2
  // while paper 1 is shown stores into aPaperData[0], sets PaperNo to 3 and shows aPaperData[2].
  StorePaperControls(PaperNo);
  PaperNo = index + 1;
  ShowPaper(PaperNo);
}

// Writes all papers and the number of the chosen one. A failure is told to the user here, and
// done() closes the window either way.
bool TFormKVDM::SavePapers() {
  IniFile ini(KVDMIniPath());
  if (::SavePapers(ini, aPaperData, PaperNo)) return true;
  MessageOk(QStringLiteral("라벨 설정을 저장하지 못했습니다.\r\r") + LastSettingsWriteError());
  return false;
}

void TFormKVDM::LoadSender() { DMInformation = ::LoadSender(IniFile(KVDMIniPath())); }

// Works on the record directly, so a new font counts for the next print at once and reaches the
// settings file with the save in done(). Cancelling the chooser leaves name and size as they were.
// The picture is repainted by hand because no control signals the change.
void TFormKVDM::ChooseLineFont(int line) {
  if (line < 0 || line >= kDMLineCount) return;
  TPaperData& p = paper();
  TFormFontChange chooser(this);
  chooser.SampleText = DMIllustration::SampleText(line, p);
  chooser.FontName = p.FontName[static_cast<std::size_t>(line)];
  chooser.FontSizeText = p.FontSize[static_cast<std::size_t>(line)];
  if (chooser.exec() != QDialog::Accepted) return;
  p.FontName[static_cast<std::size_t>(line)] = chooser.chosenFontName();
  p.FontSize[static_cast<std::size_t>(line)] = chooser.chosenSizeText();
  Illustrations[static_cast<std::size_t>(PaperNo - 1)]->update();
}

// The sender lines are built from DMInformation at print time, so it is read again after an
// accepted dialog.
void TFormKVDM::senderSettings() {
  TFormKVDMSet dialog(this);
  if (dialog.exec() == QDialog::Accepted) LoadSender();
}

// Keeps the user's choices for print(): the page goes to ComputeGeometry, the rest into the job.
// False means cancelled, with the earlier values untouched. The PDF name is set each time, so one
// from an earlier set-up does not stay behind for a real printer.
bool TFormKVDM::SetUpPage() {
  TFormKVDMPageSetUp setup(paper().Code, this);
  if (setup.exec() != QDialog::Accepted) return false;
  printer_ = setup.PrinterName;
  landscape_ = setup.Landscape;
  page_ = setup.Page;
  pdfFile_ = printing::isPdfPrinter(printer_) ? setup.PdfFileName : QString();
  return true;
}

void TFormKVDM::PrintCurrent() { print(Run::Current); }
void TFormKVDM::PrintFromCurrent() { print(Run::FromCurrent); }
void TFormKVDM::PrintMarked() { print(Run::Marked); }

void TFormKVDM::print(Run run) {
  if (run == Run::Marked && SelectionOff) return;
  // The run reads the record, not the controls, so what was just typed has to be stored first.
  StorePaperControls(PaperNo);
  // Cleared before the first check that can end the print, so a caller never takes an earlier
  // run's result for this one.
  LastRun = DMRunResult{};
  LastPdfFile.clear();
  if (!LabelTable || !LabelTable->isOpen()) {
    MessageOk(QStringLiteral("라벨을 인쇄할 테이블이 열려 있지 않습니다."));
    return;
  }
  if (!SetUpPage()) {
    accept();  // set-up cancelled: nothing printed, the window closes
    return;
  }
  // DMLabelRun and DMJobPrinter hold the paper by reference, so this copy must live until
  // PrintLabelJob returns. A change to the record meanwhile does not reach the run.
  const TPaperData p = paper();
  DMGeometry geometry;
  if (const QString problem = ComputeGeometry(p, page_, &geometry); !problem.isEmpty()) {
    MessageOk(problem);  // the window stays, so the settings can be mended
    return;
  }

  // BeginLabels ... EndLabels.
  TFormPrtStat status(QStringLiteral("DM"), this);
  status.show();
  const DMRunKind kind = run == Run::Current       ? DMRunKind::Current
                         : run == Run::FromCurrent ? DMRunKind::FromCurrent
                                                   : DMRunKind::Marked;
  // The window itself serves as the DMSource, with its table, field names and selection. The
  // values in braces follow the member order of DMJobSpec: printer, landscape, PDF file.
  const DMRunResult result =
      PrintLabelJob(kind, *this, p, geometry, SenderLines(DMInformation, p), {printer_, landscape_, pdfFile_}, &status);
  status.hide();
  if (!result.message.isEmpty()) MessageOk(result.message);
  LastPdfFile = result.outputFile;
  LastRun = result;
  // Closes after a failed or cancelled run too. The results are set before this, so the opener can
  // read them once the dialog has ended.
  accept();
}

// Keys go through the buttons, so a disabled one ignores its key: F9 does nothing while
// SelectionOff is set. Escape is caught here to end the window as accepted, where QDialog would
// reject it.
void TFormKVDM::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F7:
      BitBtnPrt1->click();
      return;
    case Qt::Key_F8:
      BitBtnPrt2->click();
      return;
    case Qt::Key_F9:
      BitBtnPrt3->click();
      return;
    case Qt::Key_F10:
      BitBtnSet->click();
      return;
    case Qt::Key_Escape:
      BitBtnClose->click();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// Accept, reject and the title bar's close button all end here, so the settings are saved however
// the window is left. The shown_ test limits this to one save per opening and keeps the empty
// controls of a window never shown from overwriting a record.
void TFormKVDM::done(int r) {
  if (shown_) {
    shown_ = false;
    HourglassCursor busy;
    // Brings the visible paper's last edits into aPaperData before the whole set is written.
    StorePaperControls(PaperNo);
    SavePapers();
  }
  QDialog::done(r);
}
