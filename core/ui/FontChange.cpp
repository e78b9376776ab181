/*
 * Runs a modal chooser that previews a font name and size on a sample line. The caller's fields
 * are copied into the two boxes each time the dialog is shown. From then on, a change in either
 * box redraws the sample, and the chosen values are read back from the boxes, not from the
 * caller's fields.
 */
#include "core/ui/FontChange.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

#include "core/lib/Settings.h"
#include "core/ui/DialogKeys.h"
#include "core/ui/WindowSettings.h"

namespace {
const QString kCaption = QStringLiteral(" 폰트(Font)지정");

// Leading digits of a size text ("9", " 12pt"); 0 when there are none.
int sizeOf(const QString& text) {
  // At most four digits are taken, which keeps toInt() far from overflow: " 12pt" is trimmed to
  // "12pt", n stops at 2 and the result is 12.
  const QString t = text.trimmed();
  qsizetype n = 0;
  while (n < t.size() && n < 4 && t.at(n).isDigit()) ++n;
  return n ? t.left(n).toInt() : 0;
}
}  // namespace

QString TFormFontChange::defaultSampleText() { return QStringLiteral("현재 지정된 글씨체와 크기입니다"); }

TFormFontChange::TFormFontChange(QWidget* parent) : QDialog(parent) {
  setObjectName("TFormFontChange");
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(kCaption);
  setFont(QFont(QStringLiteral("굴림체"), 9));
  setFixedSize(440, 250);

  ComboBoxFName = new QComboBox(this);
  ComboBoxFName->setObjectName("ComboBoxFName");
  ComboBoxFName->setEditable(true);
  ComboBoxFName->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxFName->setGeometry(10, 10, 300, 24);
  SpinEditFSize = new QSpinBox(this);
  SpinEditFSize->setObjectName("SpinEditFSize");
  SpinEditFSize->setRange(1, 200);
  SpinEditFSize->setValue(9);
  SpinEditFSize->setGeometry(320, 10, 110, 24);

  LabelFont = new QLabel(this);
  LabelFont->setObjectName("LabelFont");
  LabelFont->setGeometry(10, 42, 420, 160);
  LabelFont->setFrameShape(QFrame::StyledPanel);
  LabelFont->setAlignment(Qt::AlignCenter);
  LabelFont->setWordWrap(true);
  LabelFont->setTextFormat(Qt::PlainText);
  LabelFont->setAutoFillBackground(true);
  LabelFont->setBackgroundRole(QPalette::Base);

  BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"), this);
  BitBtnOK->setObjectName("BitBtnOK");
  BitBtnOK->setGeometry(230, 212, 96, 28);
  BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  BitBtnCancel->setObjectName("BitBtnCancel");
  BitBtnCancel->setGeometry(334, 212, 96, 28);
  connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Connected last, when the label exists and the spin box has its first value, because
  // ShowFontSample() reads both boxes and writes the label.
  connect(ComboBoxFName, &QComboBox::currentTextChanged, this, [this] { ShowFontSample(); });
  connect(SpinEditFSize, &QSpinBox::valueChanged, this, [this] { ShowFontSample(); });
}

QString TFormFontChange::chosenFontName() const { return ComboBoxFName->currentText(); }
QString TFormFontChange::chosenSizeText() const { return SpinEditFSize->text(); }

void TFormFontChange::showEvent(QShowEvent* event) {
  // The boxes are filled before the base class handles the event, from the fields the caller set
  // after construction.
  FormShow();
  QDialog::showEvent(event);
}

void TFormFontChange::FormShow() {
  ApplyFormColor(this, ReadFormColor());
  {
    // Clearing and refilling the list changes the current text; blocked, this does not redraw the
    // sample for a family nobody chose.
    const QSignalBlocker block(ComboBoxFName);
    ComboBoxFName->clear();
    ComboBoxFName->addItems(QFontDatabase::families());
  }
  if (!SampleText.trimmed().isEmpty())
    setWindowTitle(kCaption + QStringLiteral(" : ") + SampleText);
  else
    SampleText = defaultSampleText();
  {
    const QSignalBlocker blockName(ComboBoxFName);
    const QSignalBlocker blockSize(SpinEditFSize);
    // The box is editable, so a name that is not in the family list still appears and is returned
    // as it stands.
    ComboBoxFName->setCurrentText(FontName);
    const int size = sizeOf(FontSizeText);
    // A size text without leading digits gives 0 and leaves the box at its present value; a larger
    // number than 200 is held at the box's maximum.
    if (size > 0) SpinEditFSize->setValue(size);
  }
  // Needed because both boxes were filled with their signals blocked.
  ShowFontSample();
  if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Centres on the area the desktop leaves free: in 1920 by 1040 at (0, 0), the 440 by 250
    // window goes to (740, 395).
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
}

void TFormFontChange::ShowFontSample() {
  QFont font(ComboBoxFName->currentText());
  // setPointSize() needs a positive size, which the box's range of 1 to 200 guarantees.
  font.setPointSize(SpinEditFSize->value());
  LabelFont->setFont(font);
  LabelFont->setText(SampleText);
}

void TFormFontChange::keyPressEvent(QKeyEvent* event) {
  if (!PressDialogKeys(event, BitBtnOK, BitBtnCancel)) QDialog::keyPressEvent(event);
}
