/*
 * Lets the user choose the folder where document files are kept and stores the choice in
 * KVDOC.INI. The first show loads the stored or proposed path into the edit box. The folder button
 * or typing changes that text, and nothing is written until Confirm passes it to
 * docs::WriteDocumentPath. Accepting and cancelling both end in done, which saves the window
 * position.
 */
#include "staffing/KVDocPath.h"

#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "staffing/DocumentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
const char kPositionKey[] = "KVDocPath";
}

TFormKVDocPath::TFormKVDocPath(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 환경설정"));
  setObjectName(QStringLiteral("FormKVDocPath"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  LabelServerPath = new QLabel(this);
  LabelServerPath->setObjectName(QStringLiteral("LabelServerPath"));
  xEditPathName = new TxEdit(this);
  xEditPathName->setObjectName(QStringLiteral("xEditPathName"));
  xEditPathName->setMinimumWidth(420);
  BitBtnScan = new QPushButton(QStringLiteral("위치변경"), this);
  BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"), this);
  BitBtnClose = new QPushButton(QStringLiteral("작업취소[Esc]"), this);
  // Stops Enter in the path box from pressing one of these buttons, since QDialog gives push
  // buttons auto-default behaviour.
  for (QPushButton* b : {BitBtnScan, BitBtnOK, BitBtnClose}) b->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(new QLabel(QStringLiteral("자료가 저장되는 서버의 위치"), this));
  layout->addWidget(LabelServerPath);
  layout->addSpacing(6);
  layout->addWidget(new QLabel(QStringLiteral("문서파일을 보관할 폴더 (모든 컴퓨터가 함께 쓰는 서버의 폴더로 지정하십시오.)"), this));
  auto* path = new QHBoxLayout;
  path->addWidget(xEditPathName, 1);
  path->addWidget(BitBtnScan);
  layout->addLayout(path);
  layout->addWidget(new QLabel(QStringLiteral("지정하지 않으면 자료 폴더의 DOCRUN 폴더에 보관합니다."), this));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtnClose);
  layout->addLayout(buttons);

  connect(BitBtnScan, &QPushButton::clicked, this, [this] { ChooseFolder(); });
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
  auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
  connect(f12, &QShortcut::activated, this, [this] { Confirm(); });
}

void TFormKVDocPath::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A later show of the same dialog keeps the text and position it already has.
  if (shown_) return;
  shown_ = true;
  ApplyFormColor(this, ReadFormColor());
  const QString data = GetDataFolder();
  LabelServerPath->setText(QStringLiteral("→ ") + QDir::toNativeSeparators(data));
  IniFile ini(settings::programLogFile(QStringLiteral("KVDOC.INI")));
  xEditPathName->SetText(TrimText(ini.readString(QStringLiteral("KVDOC"), QStringLiteral("PATH"),
                                                 docs::ProposedDocumentPath(data))));
  xReadPosition(this, QString::fromLatin1(kPositionKey), 160, 120);
}

void TFormKVDocPath::ChooseFolder() {
  const QString start = paths::fromStoredFolder(TrimText(xEditPathName->Text()));
  // The prompt picks a file, not a folder, so the target folder must already contain a file to
  // select. Cancelling leaves the box unchanged.
  const QString chosen = prompter::get().openFileName(QStringLiteral("문서 폴더의 파일 선택"), start, QString());
  if (chosen.isEmpty()) return;
  // Only the folder part is kept: picking /srv/docs/a.txt gives "/srv/docs/".
  xEditPathName->SetText(QFileInfo(chosen).absolutePath() + QLatin1Char('/'));
}

bool TFormKVDocPath::Confirm() {
  // On failure the message names the INI file and the dialog stays open with the typed text.
  if (!docs::WriteDocumentPath(xEditPathName->Text())) {
    MessageOk(QStringLiteral("문서 폴더 설정을 저장할 수 없습니다.\n%1")
                  .arg(settings::programLogFile(QStringLiteral("KVDOC.INI"))));
    return false;
  }
  accept();
  return true;
}

void TFormKVDocPath::done(int result) {
  // A dialog that was never shown has no position worth keeping, so the stored one is left alone.
  if (shown_) xWritePosition(this, QString::fromLatin1(kPositionKey), y(), x());
  QDialog::done(result);
}
