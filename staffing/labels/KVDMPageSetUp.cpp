/*
 * Lets the user check the printer and page before a label run and hands the outcome back in public
 * fields. Settings holds the choice; ShowFigures derives the printer name, orientation, resolution
 * and page size from it, so code that changes Settings must call ShowFigures afterwards. The first
 * show loads Settings from the ini file, F3 and the orientation box change it, and startPrinting
 * settles the PDF name before accepting. OK, cancel and the close box end in done, which stores
 * Settings again.
 */
#include "staffing/labels/KVDMPageSetUp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/lib/Clock.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/print/PageFigures.h"
#include "core/print/PrinterTarget.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"

namespace {

// The figures are output, so the box refuses typing and focus; Tab then stops at the controls the
// user can change.
TxEdit* figure(QWidget* parent, const char* name, int x, int y, int w) {
  auto* e = new TxEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x, y, w, 22);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignRight);
  return e;
}

QLabel* text(QWidget* parent, const QString& caption, int x, int y, int w) {
  auto* l = new QLabel(caption, parent);
  l->setGeometry(x, y, w, 22);
  return l;
}

// Chooses among the printers the system offers (the PDF printer always among them).
bool choosePrinter(QWidget* parent, QString* printer, bool* landscape) {
  // Works on its own widgets and writes through the two pointers after OK, so a cancel leaves the
  // caller's printer and orientation as they were.
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral(" 프린터설정"));
  dialog.setFont(QFont(QStringLiteral("굴림체"), 9));
  auto* names = new QComboBox(&dialog);
  names->addItems(printing::printerNames());
  // A printer name that is not in the list leaves the box on its first entry.
  names->setCurrentText(*printer);
  auto* wide = new QCheckBox(QStringLiteral("넓은방향"), &dialog);
  wide->setChecked(*landscape);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("확인"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("취소"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("인쇄할 프린터"), &dialog));
  layout->addWidget(names);
  layout->addWidget(wide);
  layout->addWidget(buttons);
  dialog.resize(360, dialog.sizeHint().height());
  if (dialog.exec() != QDialog::Accepted) return false;
  *printer = names->currentText();
  *landscape = wide->isChecked();
  return true;
}

}  // namespace

// Static, so a replacement holds for later set-up windows too. An empty function is tolerated:
// printerSetup then just refreshes the figures.
std::function<bool(QWidget*, QString*, bool*)> TFormKVDMPageSetUp::PrinterSetupRunner = choosePrinter;

// Builds the fixed layout with empty figures; the values arrive in showEvent. The paper code
// serves the title and, kept in code_, the default PDF name.
TFormKVDMPageSetUp::TFormKVDMPageSetUp(const QString& paperCode, QWidget* parent) : QDialog(parent), code_(paperCode) {
  setObjectName("TFormKVDMPageSetUp");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(QStringLiteral(" 인쇄작업") + QStringLiteral(" ( ") + paperCode + QStringLiteral(" )"));
  setFont(QFont(QStringLiteral("굴림체"), 9));
  setFixedSize(470, 300);

  text(this, QStringLiteral("프 린 터"), 12, 12, 70);
  xEditName = figure(this, "xEditName", 84, 12, 374);
  xEditName->setAlignment(Qt::AlignLeft);

  auto* group = new QGroupBox(QStringLiteral(" 프린터 정보 "), this);
  group->setGeometry(12, 42, 446, 120);
  text(group, QStringLiteral("해상도(dpi)"), 10, 22, 90);
  text(group, QStringLiteral("수직"), 104, 22, 32);
  xEditV = figure(group, "xEditV", 136, 22, 70);
  text(group, QStringLiteral("수평"), 230, 22, 32);
  xEditH = figure(group, "xEditH", 262, 22, 70);
  text(group, QStringLiteral("용지 높이"), 104, 52, 100);
  text(group, QStringLiteral("용지 너비"), 270, 52, 100);
  text(group, QStringLiteral("점(dot)"), 10, 74, 90);
  xEditPixelY = figure(group, "xEditPixelY", 104, 74, 80);
  xEditPixelX = figure(group, "xEditPixelX", 270, 74, 80);
  text(group, QStringLiteral("mm / inch"), 10, 96, 90);
  xEditMMY = figure(group, "xEditMMY", 104, 96, 60);
  xEditInchY = figure(group, "xEditInchY", 168, 96, 60);
  xEditMMX = figure(group, "xEditMMX", 270, 96, 60);
  xEditInchX = figure(group, "xEditInchX", 334, 96, 60);
  group->setFixedHeight(126);

  CheckBoxLandScape = new QCheckBox(QStringLiteral("넓은방향"), this);
  CheckBoxLandScape->setObjectName("CheckBoxLandScape");
  CheckBoxLandScape->setGeometry(12, 174, 120, 22);
  LabelPdf = text(this, QStringLiteral("PDF 파일"), 12, 204, 70);
  xEditPdf = new TxEdit(this);
  xEditPdf->setObjectName("xEditPdf");
  xEditPdf->setGeometry(84, 204, 374, 22);

  BitBtnPrtSet = new QPushButton(QStringLiteral("프린터설정[F3]"), this);
  BitBtnPrtSet->setObjectName("BitBtnPrtSet");
  BitBtnPrtSet->setGeometry(12, 254, 130, 32);
  BitBtnPrint = new QPushButton(QStringLiteral("인쇄시작[F5]"), this);
  BitBtnPrint->setObjectName("BitBtnPrint");
  BitBtnPrint->setGeometry(192, 254, 130, 32);
  BitBtnCancel = new QPushButton(QStringLiteral("인쇄취소[Esc]"), this);
  BitBtnCancel->setObjectName("BitBtnCancel");
  BitBtnCancel->setGeometry(328, 254, 130, 32);
  // Keeps Enter in the PDF name box from pressing one of the buttons.
  for (QPushButton* b : {BitBtnPrtSet, BitBtnPrint, BitBtnCancel}) b->setAutoDefault(false);

  connect(BitBtnPrtSet, &QPushButton::clicked, this, [this] { printerSetup(); });
  connect(BitBtnPrint, &QPushButton::clicked, this, [this] { startPrinting(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(CheckBoxLandScape, &QCheckBox::toggled, this, [this](bool on) {
    Settings.Orientations = on ? 0 : 1;
    ShowFigures();
  });
}

// Answers for PrinterName, so it is right once ShowFigures has taken the printer from Settings.
bool TFormKVDMPageSetUp::isPdf() const { return printing::isPdfPrinter(PrinterName); }

void TFormKVDMPageSetUp::showEvent(QShowEvent* event) {
  // Settings and the proposed file name are loaded once per opening, so hiding and showing the
  // window keeps a name the user has typed. done clears the flag.
  if (!shown_) {
    shown_ = true;
    ApplyFormColor(this, ReadFormColor());
    IniFile ini(KVDMIniPath());
    Settings = LoadPrintSettings(ini, static_cast<int>(printing::printerNames().size()));
    const QString folder = paths::resolvePath(paths::programFolder(), QStringLiteral("DOC"));
    paths::ensureFolder(folder);
    xEditPdf->SetText(folder + QStringLiteral("/DM-") + code_ + QLatin1Char('-') +
                      appclock::get().now().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".pdf"));
    ShowFigures();
  }
  QDialog::showEvent(event);
  BitBtnPrint->setFocus();
}

void TFormKVDMPageSetUp::ShowFigures() {
  // The name comes first because both the page metrics and isPdf below depend on it.
  PrinterName = printing::printerNameAt(Settings.PrinterIndex);
  Landscape = Settings.landscape();
  {
    // Without the blocker setChecked would emit toggled, whose handler writes Settings and calls
    // this method again.
    const QSignalBlocker block(CheckBoxLandScape);
    CheckBoxLandScape->setChecked(Landscape);
  }
  const printing::PageMetrics m = printing::pageMetrics(PrinterName, Landscape);
  DpiX = m.dpiX;
  DpiY = m.dpiY;
  Page.heightDots = m.pageHeight;
  Page.widthDots = m.pageWidth;
  // Height goes with the vertical resolution and width with the horizontal one; on a printer where
  // the two differ, swapping them would give wrong millimetres.
  Page.heightMm = PageMillimetres(m.pageHeight, m.dpiY);
  Page.widthMm = PageMillimetres(m.pageWidth, m.dpiX);
  xEditName->SetText(PrinterName);
  // The boxes are matched to the figures by position, so this order must not change.
  ShowPageFigures(m, {xEditV, xEditH, xEditPixelY, xEditPixelX, xEditMMY, xEditMMX, xEditInchY, xEditInchX});
  LabelPdf->setVisible(isPdf());
  xEditPdf->setVisible(isPdf());
}

void TFormKVDMPageSetUp::printerSetup() {
  QString printer = printing::defaultPrinterName();
  bool landscape = Settings.landscape();
  // Settings changes just when the chooser returns true. The printer is kept as its index in the
  // printer list, not by name, and ShowFigures turns it back into a name.
  if (PrinterSetupRunner && PrinterSetupRunner(this, &printer, &landscape)) {
    Settings.Orientations = landscape ? 2 : 1;
    Settings.PrinterIndex = printing::printerIndexOf(printer);
  }
  ShowFigures();
}

// For the PDF printer a blank name keeps the window open. Typing "labels" gives "labels.pdf" and
// then that file in the program's DOC folder, while an absolute path keeps its folder. Other
// printers skip this and leave PdfFileName alone.
void TFormKVDMPageSetUp::startPrinting() {
  ShowFigures();
  if (isPdf()) {
    QString name = TrimText(xEditPdf->Text());
    if (name.isEmpty()) {
      MessageOk(QStringLiteral("PDF 파일의 이름을 입력하십시오."));
      xEditPdf->setFocus();
      return;
    }
    // The extension is added just where there is none: "labels.prn" stays as typed.
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".pdf");
    if (QFileInfo(name).isRelative())
      name = paths::resolvePath(paths::resolvePath(paths::programFolder(), QStringLiteral("DOC")), name);
    PdfFileName = name;
  }
  accept();
}

// The keys click the buttons instead of calling the methods, so a disabled button disables its key
// as well.
void TFormKVDMPageSetUp::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F3:
      BitBtnPrtSet->click();
      return;
    case Qt::Key_F5:
      BitBtnPrint->click();
      return;
    case Qt::Key_Escape:
      BitBtnCancel->click();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void TFormKVDMPageSetUp::done(int r) {
  // Cancelling also stores the settings. The flag keeps a window that was not shown from writing
  // its unloaded defaults over the stored ones, and clearing it makes the next show load afresh.
  if (shown_) {
    ShowFigures();
    IniFile ini(KVDMIniPath());
    SavePrintSettings(ini, Settings);
    shown_ = false;
  }
  QDialog::done(r);
}
