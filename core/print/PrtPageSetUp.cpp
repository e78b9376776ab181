/*
 * Shows the page setup dialog of a print run and hands the user's choices back to the report.
 * ShowPrintDialog() copies the values the report fixes into the dialog and runs it; on first
 * showing the stored settings are loaded, overridden by the fixed values and put into the
 * controls. From then on data goes the other way: ReadControls() takes the controls into Settings,
 * and ComputeMetrics() derives the page's capacity in lines and characters from Settings and the
 * printer, so the two run in that order. The buttons close the dialog through finish(), whose
 * Target word tells the caller what to do next. Closing passes through done(), which saves the
 * settings before the caller reads them.
 */
#include "core/print/PrtPageSetUp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <cmath>

#include "core/lib/NumberText.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/print/PageFigures.h"
#include "core/print/PrintForm.h"
#include "core/print/xPrtOn.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"

namespace {
const QString kSample = QStringLiteral("가나다라 한글 ABCDE abcde 0123456789");

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 22);
  return l;
}

// A maxBytes of 0 leaves the edit's own length limit untouched; the read-only figures and the
// printer name use that.
TxEdit* edit(QWidget* parent, const char* name, int x, int y, int w, int maxBytes) {
  auto* e = new TxEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x, y, w, 22);
  if (maxBytes > 0) e->setMaxLength(maxBytes);
  return e;
}

// Auto-default is switched off because push buttons in a QDialog have it on, and Enter in an edit
// field would then click one of them.
QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, 132, 30);
  b->setAutoDefault(false);
  return b;
}

QString orNumber(int v) { return QString::number(v); }
}  // namespace

// Held in a replaceable function so that another opener can stand in for the desktop's; false
// means that no program could be started for the file.
std::function<bool(const QString&)> TFormPrtPageSetUp::FormFileOpener = [](const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

// printer and landscape are both input and result, and are written only when the user accepts, so
// after a false return the caller still has its own values. The PDF printer is not a name the
// system knows, so it is not passed to QPrinter; on the way back a PDF output format or an empty
// printer name is turned into the PDF printer's name.
std::function<bool(QWidget*, QString*, bool*)> TFormPrtPageSetUp::PrinterSetupRunner = [](QWidget* parent,
                                                                                          QString* printer,
                                                                                          bool* landscape) {
  QPrinter p(QPrinter::HighResolution);
  if (!printing::isPdfPrinter(*printer)) p.setPrinterName(*printer);
  p.setPageOrientation(*landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPrintDialog dialog(&p, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  *printer = p.outputFormat() == QPrinter::PdfFormat || p.printerName().isEmpty() ? printing::pdfPrinterName()
                                                                                  : p.printerName();
  *landscape = p.pageLayout().orientation() == QPageLayout::Landscape;
  return true;
};

QStringList TFormPrtPageSetUp::rangeItems() {
  return {QStringLiteral("처음부터"), QStringLiteral("현재위치"), QStringLiteral("현재이하")};
}

TFormPrtPageSetUp::TFormPrtPageSetUp(const QString& formName, QWidget* parent) : QDialog(parent) {
  // The name is the key for the stored settings, the window position and the form file, so a blank
  // one is replaced by a fixed name.
  formName_ = TrimText(formName).isEmpty() ? QStringLiteral("brivok") : TrimText(formName);
  setObjectName("TFormPrtPageSetUp");
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);
  setFont(QFont(QStringLiteral("굴림체"), 9));
  // The two group boxes of computed figures lie below the visible area.
  setFixedSize(560, 330);

  caption(this, QStringLiteral("프 린 터"), 10, 10, 70);
  xEditName = edit(this, "xEditName", 80, 10, 300, 0);
  xEditName->setReadOnly(true);
  SpeedButtonPrtSet = button(this, "SpeedButtonPrtSet", QStringLiteral("프린터설정"), 388, 6);
  SpeedButtonPrtSet->setFixedWidth(90);

  caption(this, QStringLiteral("줄 간 격"), 10, 42, 70);
  ComboBoxLPI = new QComboBox(this);
  ComboBoxLPI->setObjectName("ComboBoxLPI");
  // Editable, so a spacing outside the list can be typed; the two-character limit keeps it to 99
  // at most.
  ComboBoxLPI->setEditable(true);
  ComboBoxLPI->addItems({"6", "8", "7", "9", "10", "11"});
  ComboBoxLPI->lineEdit()->setMaxLength(2);
  ComboBoxLPI->setGeometry(80, 42, 60, 22);
  caption(this, QStringLiteral("LPI"), 145, 42, 30);

  caption(this, QStringLiteral("글자간격"), 190, 42, 70);
  ComboBoxCPI = new QComboBox(this);
  ComboBoxCPI->setObjectName("ComboBoxCPI");
  ComboBoxCPI->setEditable(true);
  ComboBoxCPI->addItems({"12", "15"});
  ComboBoxCPI->lineEdit()->setMaxLength(2);
  ComboBoxCPI->setGeometry(260, 42, 60, 22);
  caption(this, QStringLiteral("CPI"), 325, 42, 30);

  caption(this, QStringLiteral("글 꼴"), 10, 72, 70);
  ComboBoxFName = new QComboBox(this);
  ComboBoxFName->setObjectName("ComboBoxFName");
  ComboBoxFName->setEditable(true);
  // A typed font name is not added to the list, as fillFontList() compares the number of entries
  // with the number of installed families.
  ComboBoxFName->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxFName->setGeometry(80, 72, 240, 22);
  // Focus is watched on both the box and its inner line edit, because either may be the one to
  // receive the focus event that fills the font list.
  ComboBoxFName->installEventFilter(this);
  ComboBoxFName->lineEdit()->installEventFilter(this);
  caption(this, QStringLiteral("크기"), 330, 72, 40);
  xEditFSize = edit(this, "xEditFSize", 370, 72, 40, 2);

  LabelFont = new QLabel(this);
  LabelFont->setObjectName("LabelFont");
  LabelFont->setGeometry(10, 100, 400, 30);
  LabelFont->setFrameShape(QFrame::StyledPanel);
  LabelFont->setTextFormat(Qt::PlainText);
  LabelFont->setAutoFillBackground(true);
  LabelFont->setBackgroundRole(QPalette::Base);

  // The ampersand with the buddy set below makes Alt+T jump to the field; the left and bottom
  // margins work the same way.
  QLabel* topCaption = caption(this, QStringLiteral("상단여백(&T)"), 10, 140, 90);
  EditTop = edit(this, "EditTop", 100, 140, 40, 3);
  topCaption->setBuddy(EditTop);
  QLabel* leftCaption = caption(this, QStringLiteral("좌측여백(&L)"), 150, 140, 90);
  EditLeft = edit(this, "EditLeft", 240, 140, 40, 3);
  leftCaption->setBuddy(EditLeft);
  QLabel* bottomCaption = caption(this, QStringLiteral("하단여백(&B)"), 290, 140, 90);
  EditBottom = edit(this, "EditBottom", 380, 140, 30, 3);
  bottomCaption->setBuddy(EditBottom);

  caption(this, QStringLiteral("상단여백 미세조정( DOT )"), 10, 170, 200);
  EditTopMise = edit(this, "EditTopMise", 210, 170, 50, 3);
  caption(this, QStringLiteral("좌측여백 미세조정( DOT )"), 10, 198, 200);
  EditLeftMise = edit(this, "EditLeftMise", 210, 198, 50, 3);
  caption(this, QStringLiteral("인쇄매수"), 290, 170, 70);
  EditDupe = edit(this, "EditDupe", 360, 170, 50, 3);

  CheckBoxLandScape = new QCheckBox(QStringLiteral("넓은방향"), this);
  CheckBoxLandScape->setObjectName("CheckBoxLandScape");
  CheckBoxLandScape->setGeometry(10, 230, 100, 22);
  CheckBoxLoopMenu = new QCheckBox(QStringLiteral("반복표시"), this);
  CheckBoxLoopMenu->setObjectName("CheckBoxLoopMenu");
  CheckBoxLoopMenu->setGeometry(120, 230, 100, 22);
  CheckBoxFontBold = new QCheckBox(QStringLiteral("굵은문자"), this);
  CheckBoxFontBold->setObjectName("CheckBoxFontBold");
  CheckBoxFontBold->setGeometry(230, 230, 100, 22);

  caption(this, QStringLiteral("인쇄범위"), 10, 264, 70);
  ComboBoxTarget = new QComboBox(this);
  ComboBoxTarget->setObjectName("ComboBoxTarget");
  ComboBoxTarget->addItems(rangeItems());
  // Nothing is chosen yet; FormShow() selects the entry from the report's rules or the stored
  // setting.
  ComboBoxTarget->setCurrentIndex(-1);
  ComboBoxTarget->setGeometry(80, 264, 140, 22);

  const int bx = 418;
  BitBtnPrtAll = button(this, "BitBtnPrtAll", QStringLiteral("인쇄시작[F5]"), bx, 44);
  BitBtnScr = button(this, "BitBtnScr", QStringLiteral("미리보기[F6]"), bx, 80);
  BitBtnDoc = button(this, "BitBtnDoc", QStringLiteral("문서파일[F7]"), bx, 116);
  BitBtnForm = button(this, "BitBtnForm", QStringLiteral("양식변경[F8]"), bx, 152);
  BitBtnExcel = button(this, "BitBtnExcel", QStringLiteral("엑셀저장[F9]"), bx, 188);
  BitBtnCancel = button(this, "BitBtnCancel", QStringLiteral("인쇄취소[Esc]"), bx, 260);

  GroupBoxDpi = new QGroupBox(QStringLiteral("프린트 해상도(DPI)"), this);
  GroupBoxDpi->setObjectName("GroupBoxDpi");
  GroupBoxDpi->setGeometry(10, 340, 260, 150);
  caption(GroupBoxDpi, QStringLiteral("세로"), 10, 20, 40);
  xEditV = edit(GroupBoxDpi, "xEditV", 60, 20, 70, 0);
  caption(GroupBoxDpi, QStringLiteral("가로"), 140, 20, 40);
  xEditH = edit(GroupBoxDpi, "xEditH", 180, 20, 70, 0);
  caption(GroupBoxDpi, QStringLiteral("DOT"), 10, 50, 40);
  xEditPixelY = edit(GroupBoxDpi, "xEditPixelY", 60, 50, 70, 0);
  xEditPixelX = edit(GroupBoxDpi, "xEditPixelX", 180, 50, 70, 0);
  caption(GroupBoxDpi, QStringLiteral("MM"), 10, 80, 40);
  xEditMMY = edit(GroupBoxDpi, "xEditMMY", 60, 80, 70, 0);
  xEditMMX = edit(GroupBoxDpi, "xEditMMX", 180, 80, 70, 0);
  caption(GroupBoxDpi, QStringLiteral("INCH"), 10, 110, 40);
  xEditInchY = edit(GroupBoxDpi, "xEditInchY", 60, 110, 70, 0);
  xEditInchX = edit(GroupBoxDpi, "xEditInchX", 180, 110, 70, 0);
  GroupBoxMode = new QGroupBox(QStringLiteral("인쇄방식"), this);
  GroupBoxMode->setObjectName("GroupBoxMode");
  GroupBoxMode->setGeometry(280, 340, 270, 80);
  xEditMaxLine = edit(GroupBoxMode, "xEditMaxLine", 10, 20, 120, 0);
  xEditMaxChar = edit(GroupBoxMode, "xEditMaxChar", 140, 20, 120, 0);
  for (TxEdit* e : {xEditV, xEditH, xEditPixelY, xEditPixelX, xEditMMY, xEditMMX, xEditInchY, xEditInchX,
                    xEditMaxLine, xEditMaxChar})
    e->setReadOnly(true);

  // FormShow() starts this timer from within the show event. The one-shot delay moves the click to
  // the event loop, so the dialog is not closed while it is still being shown.
  autoStartTimer_ = new QTimer(this);
  autoStartTimer_->setSingleShot(true);
  autoStartTimer_->setInterval(1);
  connect(autoStartTimer_, &QTimer::timeout, this, [this] { BitBtnPrtAll->click(); });

  connect(BitBtnPrtAll, &QPushButton::clicked, this, [this] { onPrint(); });
  connect(BitBtnScr, &QPushButton::clicked, this, [this] {
    if (checkBeforePrinting()) finish(QStringLiteral("SCR"));
  });
  connect(BitBtnDoc, &QPushButton::clicked, this, [this] { onDocument(); });
  connect(BitBtnForm, &QPushButton::clicked, this, [this] { onForm(); });
  connect(BitBtnExcel, &QPushButton::clicked, this, [this] {
    if (checkBeforePrinting()) finish(QStringLiteral("EXC"));
  });
  // Cancelling also goes through accept(), so only the word EXIT in Target sets it apart from
  // printing, and the settings are saved as with the other buttons.
  connect(BitBtnCancel, &QPushButton::clicked, this, [this] { finish(QStringLiteral("EXIT")); });
  connect(SpeedButtonPrtSet, &QPushButton::clicked, this, [this] { onPrinterSetup(); });

  connect(ComboBoxFName, &QComboBox::currentTextChanged, this, [this] { showFontSample(); });
  connect(xEditFSize, &QLineEdit::textChanged, this, [this] { showFontSample(); });
  connect(CheckBoxLoopMenu, &QCheckBox::toggled, this,
          [this](bool on) { Settings.loopMenu = on ? QStringLiteral("Y") : QStringLiteral("N"); });
  connect(CheckBoxFontBold, &QCheckBox::toggled, this, [this](bool on) {
    Settings.fontBold = on ? QStringLiteral("Y") : QStringLiteral("N");
    showFontSample();
  });
  // Connected to clicked, not toggled, so only the user's click sets the orientation here;
  // setChecked() calls from code leave a stored value such as 2 alone. Before the first showing
  // the controls do not hold the settings yet, and reading them back would overwrite Settings,
  // hence the test of shown_.
  connect(CheckBoxLandScape, &QCheckBox::clicked, this, [this](bool on) {
    Settings.orientation = on ? 0 : 1;
    if (shown_) {
      ReadControls();
      ComputeMetrics();
    }
  });
}

// Resolved from the stored index at each call, so a change of Settings.printerIndex takes effect
// at once; -1 gives the default printer.
QString TFormPrtPageSetUp::printerName() const { return printing::printerNameAt(Settings.printerIndex); }

QString TFormPrtPageSetUp::rangeText() const { return ComboBoxTarget->currentText(); }

// A form name that already has a dot is taken as a complete file name; otherwise .TXT is added, so
// "brivok" becomes "brivok.TXT".
QString TFormPrtPageSetUp::formFilePath() const {
  const QString name = formName_.contains(QLatin1Char('.')) ? formName_ : formName_ + QStringLiteral(".TXT");
  return PrintFormPath(name);
}

void TFormPrtPageSetUp::LoadSettings() { Settings = PrintSettings::load(formName_); }

void TFormPrtPageSetUp::SaveSettings() {
  if (!Settings.save(formName_)) MessageOk(LastSettingsWriteError());
}

// Greys a control whose value the report has fixed. The font size field is made read-only and
// stays enabled, which is why it returns early; the others are disabled.
void TFormPrtPageSetUp::lock(QWidget* w) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::Button));
  w->setPalette(pal);
  if (auto* e = qobject_cast<TxEdit*>(w)) {
    e->SetColor(pal.color(QPalette::Button));
    if (e == xEditFSize) {
      e->setReadOnly(true);
      return;
    }
  }
  w->setEnabled(false);
}

// Only the first show event sets the dialog up. A repeated one, for example after the window was
// hidden, must not reload the settings over what the user has entered.
void TFormPrtPageSetUp::showEvent(QShowEvent* event) {
  if (!shown_) FormShow();
  QDialog::showEvent(event);
}

// The order of the steps counts: the stored settings are loaded first, the fixed values then
// override them, and only the result goes into the controls. Loading later would lose the fixed
// values, and filling the controls earlier would show values that are not in force.
void TFormPrtPageSetUp::FormShow() {
  shown_ = true;
  closing_ = false;
  Target.clear();
  ApplyFormColor(this, ReadFormColor());
  BitBtnForm->setEnabled(QFileInfo::exists(formFilePath()));
  BitBtnScr->setEnabled(!PreviewOff);
  BitBtnExcel->setEnabled(ExcelAllowed);

  LoadSettings();

  // The range list.
  int range = -1;
  // FromStartOnly wins over the other two flags. Without a free choice, the style ALL gives entry
  // 0 and any other style entry 1. With a free choice range stays -1, the list is left unlocked
  // and the stored text decides further down.
  if (FromStartOnly)
    range = 0;
  else if (!RangeChoice)
    range = RangeStyle == QLatin1String("ALL") ? 0 : 1;
  if (range >= 0) {
    ComboBoxTarget->setCurrentIndex(range);
    lock(ComboBoxTarget);
    Settings.targetMode = rangeItems()[range];
  }

  // Values fixed by the report override the settings.
  if (FixedLPI > 0) {
    Settings.lpi = FixedLPI;
    lock(ComboBoxLPI);
  }
  // This compares text, not numbers: an empty string and "0" count as not fixed, while "12" does,
  // because the character 1 sorts after 0.
  if (FixedCPI.trimmed() > QLatin1String("0")) {
    Settings.cpi = FixedCPI.trimmed();
    lock(ComboBoxCPI);
  }
  if (!FixedFontName.trimmed().isEmpty()) {
    Settings.fontName = FixedFontName.trimmed();
    lock(ComboBoxFName);
  }
  if (FixedFontSize > 0) {
    Settings.fontSize = FixedFontSize;
    lock(xEditFSize);
  }
  // 0 means that the report leaves the margin open, so a margin fixed at zero is passed as -1. A
  // fixed value of 5 sets and locks 5, -1 sets and locks 0, and 0 leaves the stored setting
  // editable.
  auto margin = [this](int fixed, int* setting, TxEdit* e) {
    if (fixed == 0) return;
    *setting = fixed == -1 ? 0 : fixed;
    lock(e);
  };
  margin(FixedTop, &Settings.topMargin, EditTop);
  margin(FixedLeft, &Settings.leftMargin, EditLeft);
  margin(FixedBottom, &Settings.bottomMargin, EditBottom);
  if (FixedLandscape) {
    Settings.orientation = 0;
    lock(CheckBoxLandScape);
  }

  // Settings into the controls.
  ComboBoxLPI->setCurrentText(orNumber(Settings.lpi));
  ComboBoxCPI->setCurrentText(Settings.cpi);
  ComboBoxFName->setCurrentText(Settings.fontName);
  xEditFSize->SetText(orNumber(Settings.fontSize));
  EditTop->SetText(orNumber(Settings.topMargin));
  EditLeft->SetText(orNumber(Settings.leftMargin));
  EditBottom->SetText(orNumber(Settings.bottomMargin));
  EditTopMise->SetText(orNumber(Settings.topFine));
  EditLeftMise->SetText(orNumber(Settings.leftFine));
  EditDupe->SetText(orNumber(Settings.copies));
  CheckBoxLandScape->setChecked(Settings.landscape());
  CheckBoxLoopMenu->setChecked(Settings.loopMenu.trimmed().toUpper() == QLatin1String("Y"));
  CheckBoxFontBold->setChecked(Settings.fontBold.trimmed().toUpper() == QLatin1String("Y"));
  // A stored range text that matches no entry falls back to the first one, so the list is not left
  // without a selection.
  if (range < 0) {
    const int i = rangeItems().indexOf(Settings.targetMode.trimmed());
    ComboBoxTarget->setCurrentIndex(i < 0 ? 0 : i);
  }
  ComputeMetrics();
  showFontSample();
  setWindowTitle(QStringLiteral(" 인쇄작업 ") + formName_.toUpper());
  xReadPosition(this, formName_, 100, 120);
  BitBtnPrtAll->setFocus();
  // Started last, when the controls and figures are complete, because the click checks and prints
  // with them.
  if (AutoStart) autoStartTimer_->start();
}

void TFormPrtPageSetUp::ReadControls() {
  Settings.lpi = StrToIntLenient(ComboBoxLPI->currentText());
  Settings.cpi = ComboBoxCPI->currentText().trimmed();
  Settings.fontName = ComboBoxFName->currentText().trimmed();
  Settings.fontSize = StrToIntLenient(xEditFSize->Text());
  Settings.topMargin = StrToIntLenient(EditTop->Text());
  Settings.leftMargin = StrToIntLenient(EditLeft->Text());
  Settings.bottomMargin = StrToIntLenient(EditBottom->Text());
  Settings.topFine = StrToIntLenient(EditTopMise->Text());
  Settings.leftFine = StrToIntLenient(EditLeftMise->Text());
  Settings.copies = StrToIntLenient(EditDupe->Text());
  // The box knows only two states while the setting has more values. An unticked box gives 1; a
  // ticked one changes 1 to 0 but keeps another value, such as the 2 that onPrinterSetup() stores.
  if (!CheckBoxLandScape->isChecked())
    Settings.orientation = 1;
  else if (Settings.orientation == 1)
    Settings.orientation = 0;
  Settings.loopMenu = CheckBoxLoopMenu->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
  Settings.fontBold = CheckBoxFontBold->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
  Settings.targetMode = ComboBoxTarget->currentText();
}

// Needs Settings to be up to date, so callers that depend on the typed values run ReadControls()
// first.
void TFormPrtPageSetUp::ComputeMetrics() {
  // A stored index may point past the end when printers have been removed: with three printers
  // offered, index 3 becomes -1, the default, and is saved that way on closing.
  if (Settings.printerIndex >= printing::printerNames().size()) Settings.printerIndex = -1;
  const QString printer = printerName();
  Metrics = printing::pageMetrics(printer, Settings.landscape());
  {
    // The tick follows Settings, because the printer setup can change the orientation without
    // touching the box.
    const QSignalBlocker block(CheckBoxLandScape);
    CheckBoxLandScape->setChecked(Settings.landscape());
  }
  const double heightInches = PageInches(Metrics.pageHeight, Metrics.dpiY);
  const double widthInches = PageInches(Metrics.pageWidth, Metrics.dpiX);
  const double cpi = StrToFloatLenient(Settings.cpi);
  // Lines stay fractional and are rounded where they are used, whereas characters are cut to whole
  // ones here. A frame 11.24 inches high at 6 LPI gives 67.44, used as 67 lines; one 7.79 inches
  // wide at 12 CPI gives 93.48, kept as 93 characters.
  LinesPerPage = heightInches * Settings.lpi;
  CharsPerPage = static_cast<int>(std::trunc(cpi * widthInches));
  ShowPageFigures(Metrics, {xEditV, xEditH, xEditPixelY, xEditPixelX, xEditMMY, xEditMMX, xEditInchY, xEditInchX});
  xEditMaxLine->SetText(QString::asprintf("%4.0f Line", LinesPerPage));
  xEditMaxChar->SetText(QString::asprintf("%4.0f Char", double(CharsPerPage)));
  xEditName->SetText(printer);
}

// Returns the message for the user, or an empty string when the settings can be used. Spacing and
// font size are tested for zero or less before the margins are checked against the page's
// capacity.
QString TFormPrtPageSetUp::CheckSettings() {
  ReadControls();
  ComputeMetrics();
  if (Settings.lpi <= 0) return QStringLiteral("줄 간격(LPI)이 0입니다.\r1 이상의 숫자를 입력하십시오.");
  if (StrToFloatLenient(Settings.cpi) <= 0) return QStringLiteral("글자간격(CPI)이 0입니다.\r1 이상의 숫자를 입력하십시오.");
  if (Settings.fontSize <= 0) return QStringLiteral("글자 크기가 0입니다.\r1 이상의 숫자를 입력하십시오.");
  // Rounded in the same way as MaxLines in ShowPrintDialog(), so the margins are checked against
  // the line count the report will get.
  return TxPrtOn::CheckPageSetting(static_cast<int>(std::lround(LinesPerPage)), CharsPerPage, Settings.topMargin,
                                   Settings.bottomMargin, Settings.leftMargin);
}

bool TFormPrtPageSetUp::checkBeforePrinting() {
  const QString m = CheckSettings();
  if (m.isEmpty()) return true;
  MessageOk(m);
  return false;
}

// Target is set before accept(), which closes the dialog and lets the waiting caller go on to read
// it.
void TFormPrtPageSetUp::finish(const QString& target) {
  Target = target;
  accept();
}

void TFormPrtPageSetUp::onPrint() {
  if (!checkBeforePrinting()) return;
  const QString printer = printerName();
  if (printing::isPdfPrinter(printer)) {
    const QString folder = QFileInfo(TxPrtOn::DefaultOutputFile()).absolutePath();
    QString name = prompter::get().saveFileName(QStringLiteral("PDF 파일로 인쇄"),
                                                folder + QLatin1Char('/') + formName_ + QStringLiteral(".pdf"),
                                                QStringLiteral("PDF 파일(*.pdf)"));
    // Giving no file name closes this dialog too, with LOOP as the word for the caller, and
    // PdfFileName stays as it was.
    if (name.isEmpty()) {
      finish(QStringLiteral("LOOP"));
      return;
    }
    // Only a name without any extension is completed: "report" becomes "report.pdf", while
    // "report.txt" is kept as typed.
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".pdf");
    PdfFileName = name;
  }
  finish(QStringLiteral("PRT"));
}

void TFormPrtPageSetUp::onDocument() {
  if (!checkBeforePrinting()) return;
  // The dialog starts in the program folder's DOC, where every export of the program goes.
  const QString folder = QFileInfo(TxPrtOn::DefaultOutputFile()).absolutePath();
  QString name = prompter::get().saveFileName(
      QStringLiteral("문서파일로 저장"), folder + QStringLiteral("/BRIVOK.TXT"),
      QStringLiteral("텍스트화일(*.txt);;노트패드화일(*.txt);;워드패드화일(*.doc);;한글워드프로세서(*.hwp)"));
  if (name.isEmpty()) {
    finish(QStringLiteral("LOOP"));
    return;
  }
  // The file type picked in the list does not come back with the name, so a name without an
  // extension gets .TXT whichever type was picked.
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".TXT");
  TextFileName = name;
  finish(QStringLiteral("TXT"));
}

void TFormPrtPageSetUp::onForm() {
  const QString path = formFilePath();
  // The message appears only when the file exists and the opener reports failure; an empty opener
  // is skipped. In each case the dialog then closes with EXIT, and nothing is printed.
  if (QFileInfo::exists(path) && FormFileOpener && !FormFileOpener(path))
    MessageOk(QStringLiteral("출력양식을 편집기로 열 수 없습니다: ") + path);
  finish(QStringLiteral("EXIT"));
}

void TFormPrtPageSetUp::onPrinterSetup() {
  // Takes in what has been typed so far, so that the orientation handed to the setup and the
  // figures computed afterwards match the controls.
  ReadControls();
  // With -1, printerName() gives the default printer, so the setup opens on that one.
  Settings.printerIndex = -1;
  QString printer = printerName();
  bool landscape = Settings.landscape();
  if (PrinterSetupRunner && PrinterSetupRunner(this, &printer, &landscape)) {
    // Landscape from the setup is stored as 2, unlike the 0 of the check box; ReadControls() keeps
    // it as long as the box stays ticked. A printer that is not offered gets index -1, which again
    // means the default.
    Settings.orientation = landscape ? 2 : 1;
    Settings.printerIndex = printing::printerIndexOf(printer);
  }
  ComputeMetrics();
}

// QDialog's accept() and reject() both end here, so the settings and the window position are kept
// however the dialog is closed. closing_ makes the saving happen once even if done() is entered
// again, and stopping the timer prevents a pending automatic start from clicking after the close.
void TFormPrtPageSetUp::done(int r) {
  if (!closing_) {
    closing_ = true;
    autoStartTimer_->stop();
    ReadControls();
    ComputeMetrics();
    SaveSettings();
    xWritePosition(this, formName_, y(), x());
  }
  QDialog::done(r);
}

// Escape is handled here so that it clicks the cancel button and sets Target to EXIT; QDialog's
// own handling would close the dialog with Target empty. The key of a disabled button is swallowed
// without effect.
void TFormPrtPageSetUp::keyPressEvent(QKeyEvent* event) {
  QPushButton* b = nullptr;
  switch (event->key()) {
    case Qt::Key_F5: b = BitBtnPrtAll; break;
    case Qt::Key_F6: b = BitBtnScr; break;
    case Qt::Key_F7: b = BitBtnDoc; break;
    case Qt::Key_F8: b = BitBtnForm; break;
    case Qt::Key_F9: b = BitBtnExcel; break;
    case Qt::Key_Escape: b = BitBtnCancel; break;
    default: break;
  }
  if (b) {
    if (b->isEnabled()) b->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The list is filled when the font box gets the focus, not when the dialog opens. The event is
// passed on, so focus works as usual.
bool TFormPrtPageSetUp::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == ComboBoxFName || watched == ComboBoxFName->lineEdit()) && event->type() == QEvent::FocusIn)
    fillFontList();
  return QDialog::eventFilter(watched, event);
}

void TFormPrtPageSetUp::fillFontList() {
  const QString current = ComboBoxFName->currentText();
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  // An equal count is taken to mean that the list is already filled, which spares the rebuild at
  // each focus change.
  if (ComboBoxFName->count() == families.size()) return;
  // Clearing and refilling changes the box's text for a moment; with its signals blocked the
  // sample is not redrawn for those steps, and the user's text is put back at the end.
  const QSignalBlocker block(ComboBoxFName);
  ComboBoxFName->clear();
  ComboBoxFName->addItems(families);
  ComboBoxFName->setCurrentText(current);
}

void TFormPrtPageSetUp::showFontSample() {
  QFont f(TxPrtOn::PrinterFamily(ComboBoxFName->currentText()));
  const int size = StrToIntLenient(xEditFSize->Text());
  // The limits apply to the sample only, not to the setting: 72 is shown at 30 points, and 0 or an
  // empty field at 9.
  f.setPointSize(size > 0 ? std::min(size, 30) : 9);
  f.setBold(CheckBoxFontBold->isChecked());
  LabelFont->setFont(f);
  LabelFont->setText(kSample);
}

// --- TxPrtOn::ShowPrintDialog -----------------------------------------------------

bool TxPrtOn::ShowPrintDialog(const QString& formName) {
  // The fixed values must be in place before exec(), because FormShow() reads them during the
  // first show event.
  TFormPrtPageSetUp dialog(formName);
  dialog.FixedFontName = FontName;
  dialog.FixedFontSize = FontSize;
  dialog.FixedLPI = LinesPerInch;
  dialog.FixedCPI = CharsPerInch;
  // The margins the report fixed are remembered at the first showing: the dialog's
  // choice is copied into the same fields and must not lock the next showing.
  if (!fixedMarginsKept_) {
    fixedMarginsKept_ = true;
    fixedTop_ = TopMargin;
    fixedLeft_ = LeftMargin;
    fixedBottom_ = BottomMargin;
  }
  // For example, a report leaves TopMargin at 0 and the user enters 5: TopMargin is then 5, but
  // fixedTop_ is still 0, so the field can be edited at the next showing.
  dialog.FixedTop = fixedTop_;
  dialog.FixedLeft = fixedLeft_;
  dialog.FixedBottom = fixedBottom_;
  dialog.FixedLandscape = Landscape;
  dialog.AutoStart = AutoStart;
  dialog.PreviewOff = PreviewOff;
  dialog.ExcelAllowed = ExcelAllowed;
  dialog.RangeStyle = RangeStyle;
  dialog.RangeChoice = RangeChoice;
  dialog.FromStartOnly = FromStartOnly;
  // The result code is not used; Target tells the outcome, and it is empty when the window was
  // closed by its title bar. By the time exec() returns, done() has read the controls and
  // recomputed the figures copied below.
  dialog.exec();

  const PrintSettings& s = dialog.Settings;
  PrinterName = dialog.printerName();
  Target = dialog.Target;
  Range = dialog.rangeText();
  TextFileName = dialog.TextFileName;
  PdfFileName = dialog.PdfFileName;
  Copies = s.copies;
  TopMargin = s.topMargin;
  LeftMargin = s.leftMargin;
  BottomMargin = s.bottomMargin;
  LeftFine = s.leftFine;
  TopFine = s.topFine;
  PageHeight = dialog.Metrics.pageHeight;
  PageWidth = dialog.Metrics.pageWidth;
  MaxLines = static_cast<int>(std::lround(dialog.LinesPerPage));
  MaxChars = dialog.CharsPerPage;
  // The last line that can be printed counts without both margins: 67 lines with a top margin of 3
  // and a bottom margin of 4 leave 60.
  LastLine = MaxLines - s.topMargin - s.bottomMargin;
  LoopMenu = s.loopMenu.trimmed().toUpper() == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N");
  Bold = s.fontBold.trimmed().toUpper() == QLatin1String("Y");
  // The chosen font and orientation go into fields of their own, since FontName, FontSize and
  // Landscape are what the report fixed and would lock the controls at the next showing.
  PrintFontName = s.fontName;
  PrintFontSize = s.fontSize;
  PrintLandscape = s.landscape();
  // Handles pending events, such as the repaint of the windows the dialog covered, before the
  // caller starts its work.
  QCoreApplication::processEvents();
  return true;
}
