/*
 * Lets the user choose the folder that holds the attached documents of a data folder. The first
 * show fills the field with the stored or proposed folder, ChooseFolder can overwrite it, and
 * Confirm does the rest: it checks the folder, asks its questions, stores the setting and only
 * then moves documents. The choice lives in the text of the field until it is confirmed. The
 * window closes as accepted only after the setting is written, which tells the calling window to
 * read the folder again.
 */
#include "staffing/attachments/KVDocPath.h"

#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Error.h"
#include "staffing/attachments/DocumentBounds.h"
#include "staffing/attachments/DocumentFiles.h"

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
  if (shown_) return;
  shown_ = true;
  ApplyFormColor(this, ReadFormColor());
  const QString data = GetDataFolder();
  LabelServerPath->setText(QStringLiteral("→ ") + QDir::toNativeSeparators(data));
  // A folder kept relative to the data folder is shown where it is on this computer.
  const QString stored = docs::StoredDocumentPath(data, docs::ProposedDocumentPath(data));
  // With the data folder /srv/kv, a stored DOCS appears as /srv/kv/DOCS. Any other value is shown
  // as stored, and when there is none the proposal appears, such as D:\DOCRUN for D:\KVDATA.
  xEditPathName->SetText(docs::IsRelativeDocumentPath(stored) ? docs::FolderOfDocumentPath(data, stored) : stored);
  xReadPosition(this, QString::fromLatin1(kPositionKey), 160, 120);
}

// The chooser picks files, so the user points at some file and its folder is taken:
// /srv/docs/a.hwp gives /srv/docs/. A folder without files has to be typed into the field.
void TFormKVDocPath::ChooseFolder() {
  const QString start = paths::fromStoredFolder(TrimText(xEditPathName->Text()));
  const QString chosen = prompter::get().openFileName(QStringLiteral("문서 폴더의 파일 선택"), start, QString());
  if (chosen.isEmpty()) return;
  xEditPathName->SetText(QFileInfo(chosen).absolutePath() + QLatin1Char('/'));
}

bool TFormKVDocPath::Confirm() {
  const QString value = TrimText(xEditPathName->Text());
  const QString data = GetDataFolder();
  // Read before the setting is written: afterwards the same call would give the new folder, and
  // the documents to move could no longer be found from it.
  const QString oldFolder = docs::DocumentFolder(data);
  const QString newFolder = docs::FolderOfDocumentPath(data, value);
  if (const QString refused = docs::DocumentFolderRefusal(data, newFolder); !refused.isEmpty()) {
    MessageOk(refused);
    return false;
  }
  if (!docs::SameFolder(oldFolder, newFolder)) {
    // A folder of this computer's temporary files is neither shared nor kept.
    const QString temp = QDir::cleanPath(QDir::tempPath());
    // Both paths are cleaned so that a trailing slash does not matter, and the slash added to temp
    // keeps the match to whole folder names: with /tmp, the folder /tmp/docs/ matches and /tmpdocs
    // does not.
    const QString chosen = QDir::cleanPath(newFolder);
    if ((chosen == temp || chosen.startsWith(temp + QLatin1Char('/'))) &&
        !MessageYesNo(QStringLiteral("지정한 폴더는 이 컴퓨터의 임시 폴더 안에 있습니다.\n%1\n\n"
                                     "다른 컴퓨터에서는 이 폴더의 문서를 볼 수 없고, 임시 파일을 정리할 때 지워질 수 있습니다.\n\n"
                                     "그래도 이 폴더를 문서 폴더로 지정하시겠습니까 ?")
                          .arg(QDir::toNativeSeparators(newFolder))))
      return false;
  }
  // Stays empty when the folder is unchanged, so no move is offered. A list that cannot be read
  // ends the method here, while the setting is still untouched.
  QStringList attached;
  if (!docs::SameFolder(oldFolder, newFolder)) {
    try {
      attached = docs::AttachedDocumentsIn(data, oldFolder);
    } catch (const xbase::Error& e) {
      MessageOk(QStringLiteral("첨부 문서 목록을 읽지 못하여 문서 폴더를 바꾸지 않았습니다.\n\n%1").arg(QString::fromUtf8(e.what())));
      return false;
    }
  }
  // Both paths go into one arg call, so a folder name that itself contains %3 is not taken for a
  // placeholder.
  const bool move =
      !attached.isEmpty() &&
      MessageYesNo(QStringLiteral("이미 첨부된 문서 %1개가 지금의 문서 폴더에 있습니다.\n%2\n\n새 문서 폴더로 옮기겠습니까 ?\n%3\n\n"
                                  "\"예\": 문서를 새 폴더로 옮깁니다.\n"
                                  "\"아니오\": 문서는 지금 폴더에 그대로 두며, 그 자리에서 계속 볼 수 있습니다.")
                       .arg(attached.size())
                       .arg(QDir::toNativeSeparators(oldFolder), QDir::toNativeSeparators(newFolder)));
  // The new folder is stored for every workstation before anything moves, with the old
  // one among the earlier folders: each document is found wherever the move leaves it.
  const QString earlier = docs::SameFolder(oldFolder, newFolder) ? QString() : oldFolder;
  // Runs for an unchanged folder too, then with an empty earlier folder. After a failure the
  // window stays open, so the user can try again or choose another folder.
  if (!docs::WriteDocumentFolderChange(data, value, earlier)) {
    MessageOk(QStringLiteral("문서 폴더 설정을 저장할 수 없습니다. 문서는 옮기지 않았습니다.\n%1")
                  .arg(QDir::toNativeSeparators(docs::DocumentSettingsFile(data))));
    return false;
  }
  if (move) {
    // The new setting stays in force even when some documents cannot be moved; they are listed
    // with their reasons, and the window still closes as accepted.
    const docs::DocumentMove moved = docs::MoveDocuments(data, attached, oldFolder, newFolder);
    QString text = QStringLiteral("문서 %1개를 새 폴더로 옮겼습니다.\n%2")
                       .arg(moved.moved.size())
                       .arg(QDir::toNativeSeparators(newFolder));
    if (!moved.notMoved.isEmpty())
      text += QStringLiteral("\n\n다음 문서 %1개는 옮기지 못하여 지금 폴더에 그대로 두었고, 모든 컴퓨터에서 그 자리에서 "
                             "계속 볼 수 있습니다.\n\n%2")
                  .arg(moved.notMoved.size())
                  .arg(moved.notMoved.join(QLatin1Char('\n')));
    MessageOk(text);
  }
  accept();
  return true;
}

// Runs for confirming and cancelling alike; shown_ keeps a window that never appeared from storing
// a position.
void TFormKVDocPath::done(int result) {
  if (shown_) xWritePosition(this, QString::fromLatin1(kPositionKey), y(), x());
  QDialog::done(result);
}
