/*
 * Edits a record's document rows in a modal window and leaves storage to the docs functions. The
 * first show loads the folder and the rows, so the owner key and name have to be set before it.
 * Attaching, clearing and checking work on the text of the edit fields, which holds unsaved
 * changes until SaveDocuments passes them on. Attaching copies the file at once, while the record
 * changes only on saving. Row numbers start at 1 in the methods and button tags, and at 0 in the
 * arrays.
 */
#include "staffing/attachments/KVDoc.h"

#include "core/lib/FileFilter.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/print/SavedFileOpener.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Error.h"
#include "platform/FileOpener.h"
#include "staffing/attachments/DocumentFiles.h"
#include "staffing/attachments/KVDocPath.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char kPositionKey[] = "KVDoc";
const QString kFilter = FileFilters({QStringLiteral("모든문서 (*)"), FileFilter(QStringLiteral("엑셀문서"), {QStringLiteral("xls")}),
                                     FileFilter(QStringLiteral("파워포인트문서"), {QStringLiteral("ppt")}),
                                     FileFilter(QStringLiteral("한글워드문서"), {QStringLiteral("hwp")}),
                                     FileFilter(QStringLiteral("MS워드문서"), {QStringLiteral("doc")}),
                                     FileFilter(QStringLiteral("텍스트문서"), {QStringLiteral("txt")})});

// Held in a function-local static and returned by reference: SetOpener assigns through it, and
// every window of the process then opens files the new way.
TFormKVDoc::Opener& opener() {
  static TFormKVDoc::Opener o = [](const QUrl& url) { return OpenFileOnDesktop(url.toLocalFile()); };
  return o;
}

// The tag carries the row number that the click handlers read back. Without focus the button
// leaves the cursor in the edit field, and with autoDefault off Enter does not press it.
QPushButton* smallButton(const QString& text, int row, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setProperty("tag", row);
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::NoFocus);
  b->setFixedWidth(48);
  return b;
}

}  // namespace

void TFormKVDoc::SetOpener(Opener o) {
  opener() = o ? std::move(o) : [](const QUrl& url) { return OpenFileOnDesktop(url.toLocalFile()); };
}

TFormKVDoc::TFormKVDoc(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 문서관리"));
  setObjectName(QStringLiteral("FormKVDoc"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);
  grid->addWidget(new QLabel(QStringLiteral("문서설명"), this), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("문서파일"), this), 0, 2);
  for (int i = 0; i < kRows; ++i) {
    const int row = i + 1;
    auto* number = new QLabel(QString::number(row), this);
    number->setAlignment(Qt::AlignCenter);
    xEditDesc[i] = new TxEdit(this);
    xEditDesc[i]->setObjectName(QStringLiteral("xEditDesc%1").arg(row, 2, 10, QLatin1Char('0')));
    xEditDesc[i]->setMaxLength(docs::kDescriptionBytes);
    xEditDesc[i]->setFixedWidth(170);
    xEditFile[i] = new TxEdit(this);
    xEditFile[i]->setObjectName(QStringLiteral("xEditFile%1").arg(row, 2, 10, QLatin1Char('0')));
    // The user cannot type a name: it comes from the stored record or from AttachRow, so it stays
    // tied to a document.
    xEditFile[i]->setReadOnly(true);
    xEditFile[i]->setMinimumWidth(300);
    SpeedButtonSend[i] = smallButton(QStringLiteral("첨부"), row, this);
    SpeedButtonDele[i] = smallButton(QStringLiteral("삭제"), row, this);
    SpeedButtonShow[i] = smallButton(QStringLiteral("보기"), row, this);
    SpeedButtonSend[i]->setObjectName(QStringLiteral("SpeedButtonSend%1").arg(row, 2, 10, QLatin1Char('0')));
    SpeedButtonDele[i]->setObjectName(QStringLiteral("SpeedButtonDele%1").arg(row, 2, 10, QLatin1Char('0')));
    SpeedButtonShow[i]->setObjectName(QStringLiteral("SpeedButtonShow%1").arg(row, 2, 10, QLatin1Char('0')));
    SpeedButtonShow[i]->setEnabled(false);
    grid->addWidget(number, row, 0);
    grid->addWidget(xEditDesc[i], row, 1);
    grid->addWidget(xEditFile[i], row, 2);
    grid->addWidget(SpeedButtonSend[i], row, 3);
    grid->addWidget(SpeedButtonDele[i], row, 4);
    grid->addWidget(SpeedButtonShow[i], row, 5);
    // One handler per kind serves all nine rows through the button's tag.
    auto tagOf = [](QObject* s) { return s->property("tag").toInt(); };
    // sender() is valid only while the signal is delivered, so the row is read here and passed on
    // as a number; the row methods can then also be called without a button.
    connect(SpeedButtonSend[i], &QPushButton::clicked, this, [this, tagOf] { AttachRow(tagOf(sender())); });
    connect(SpeedButtonDele[i], &QPushButton::clicked, this, [this, tagOf] { ClearRow(tagOf(sender())); });
    connect(SpeedButtonShow[i], &QPushButton::clicked, this, [this, tagOf] { ShowRow(tagOf(sender())); });
  }

  auto* hint1 = new QLabel(QStringLiteral("문서파일이 저장되는 경로는 아래와 같습니다."), this);
  LabelDocPath = new QLabel(this);
  LabelDocPath->setObjectName(QStringLiteral("LabelDocPath"));
  LabelDocPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* hint2 = new QLabel(QStringLiteral("빨간색으로 표시된 내용은 문서파일이 존재하지 않는 경우입니다."), this);
  QPalette red = hint2->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  hint2->setPalette(red);

  SpeedButtonSet = new QPushButton(QStringLiteral("환경설정"), this);
  SpeedButtonCheck = new QPushButton(QStringLiteral("상태검사"), this);
  BitBtnSaveOK = new QPushButton(QStringLiteral("자료저장[F12]"), this);
  BitBtnCancel = new QPushButton(QStringLiteral("저장취소[Esc]"), this);
  for (QPushButton* b : {SpeedButtonSet, SpeedButtonCheck, BitBtnSaveOK, BitBtnCancel}) {
    b->setAutoDefault(false);
    b->setMinimumHeight(28);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SpeedButtonSet);
  buttons->addWidget(SpeedButtonCheck);
  buttons->addStretch();
  buttons->addWidget(BitBtnSaveOK);
  buttons->addWidget(BitBtnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addWidget(hint1);
  layout->addWidget(LabelDocPath);
  layout->addWidget(hint2);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(SpeedButtonSet, &QPushButton::clicked, this, [this] { openFolderSetting(); });
  connect(SpeedButtonCheck, &QPushButton::clicked, this, [this] {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    CheckFiles();
    QApplication::restoreOverrideCursor();
  });
  connect(BitBtnSaveOK, &QPushButton::clicked, this, [this] { SaveDocuments(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
  connect(f12, &QShortcut::activated, this, [this] { SaveDocuments(); });
}

// shown_ keeps a later show from loading the stored rows over unsaved edits. The folder and the
// rows are read first because CheckFiles needs both.
void TFormKVDoc::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_) return;
  shown_ = true;
  ApplyFormColor(this, ReadFormColor());
  dataFolder_ = GetDataFolder();
  ReadDocumentFolder();
  lastFolder_ = docFolder_;
  try {
    const QVector<docs::DocumentSlot> rows = docs::LoadDocumentSlots(dataFolder_, ownerKey_);
    for (int i = 0; i < kRows; ++i) {
      xEditDesc[i]->SetText(rows[i].description);
      xEditFile[i]->SetText(rows[i].fileName);
    }
    // Set only once all rows are in the fields. Disabling the save button would not be enough,
    // since the F12 shortcut calls SaveDocuments directly, which tests this flag.
    loaded_ = true;
  } catch (const xbase::Error& error) {
    // Saving rows that could not be read would wipe the stored ones.
    BitBtnSaveOK->setEnabled(false);
    MessageOk(QString::fromUtf8(error.what()));
  }
  SpeedButtonSet->setEnabled(HasSetupRight());
  CheckFiles();
  xReadPosition(this, QString::fromLatin1(kPositionKey), 120, 300);
}

// Leaves the row colours as they are, so both callers run CheckFiles afterwards.
void TFormKVDoc::ReadDocumentFolder() {
  if (dataFolder_.isEmpty()) dataFolder_ = GetDataFolder();
  docFolder_ = docs::DocumentFolder(dataFolder_);
  LabelDocPath->setText(QDir::toNativeSeparators(docFolder_));
}

void TFormKVDoc::setRowColour(int row, bool missing) {
  for (TxEdit* edit : {xEditDesc[row - 1], xEditFile[row - 1]}) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, missing ? Qt::red : Qt::black);
    edit->setPalette(p);
  }
}

// A blank row only loses its show button; ClearRow has already put its colour back to black. A
// name FindDocument refuses comes back as an empty path, which is no file, so the row turns red
// without a message. A document found in an earlier folder counts as present.
void TFormKVDoc::CheckFiles() {
  for (int row = 1; row <= kRows; ++row) {
    const QString name = TrimText(xEditFile[row - 1]->Text());
    if (name.isEmpty()) {
      SpeedButtonShow[row - 1]->setEnabled(false);
      continue;
    }
    const bool present = QFileInfo(docs::FindDocument(dataFolder_, docFolder_, name)).isFile();
    setRowColour(row, !present);
    SpeedButtonShow[row - 1]->setEnabled(present);
  }
}

void TFormKVDoc::AttachRow(int row) {
  if (row < 1 || row > kRows) return;
  const QString chosen = prompter::get().openFileName(QStringLiteral("첨부할 문서파일 선택"), lastFolder_, kFilter);
  if (chosen.isEmpty()) return;

  QStringList inUse;
  try {
    // If these names cannot be read, the row is left alone: without them AttachDocument could not
    // tell that this row's current file also belongs to another record, and could replace it.
    inUse = docs::DocumentNamesOfOtherOwners(dataFolder_, ownerKey_);
  } catch (const xbase::Error& error) {
    MessageOk(QString::fromUtf8(error.what()));
    return;
  }
  // The row's own name is left out, since its file may be replaced by a new one of the same name.
  // For row 3, index 2 is skipped. The other names come from the fields, so unsaved rows count
  // too.
  for (int i = 0; i < kRows; ++i)
    if (i != row - 1 && !IsBlank(xEditFile[i]->Text())) inUse << TrimText(xEditFile[i]->Text());

  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const docs::AttachResult r = docs::AttachDocument(chosen, docFolder_, ownerName_, ownerKey_,
                                                    xEditFile[row - 1]->Text(), xEditDesc[row - 1]->Text(), inUse);
  QApplication::restoreOverrideCursor();
  if (!r.ok) {
    MessageOk(r.error);
    return;
  }
  xEditFile[row - 1]->SetText(r.fileName);
  lastFolder_ = QFileInfo(chosen).absolutePath();
  if (!r.description.isEmpty()) xEditDesc[row - 1]->SetText(r.description);
  setRowColour(row, false);
  SpeedButtonShow[row - 1]->setEnabled(true);
  xEditDesc[row - 1]->setFocus();
}

// Empties only the fields: the document file stays in its folder, and the record keeps the row
// until SaveDocuments stores the rows without it.
void TFormKVDoc::ClearRow(int row) {
  if (row < 1 || row > kRows) return;
  xEditDesc[row - 1]->Clear();
  xEditFile[row - 1]->Clear();
  setRowColour(row, false);
  SpeedButtonShow[row - 1]->setEnabled(false);
}

void TFormKVDoc::ShowRow(int row) {
  if (row < 1 || row > kRows) return;
  const QString name = TrimText(xEditFile[row - 1]->Text());
  if (name.isEmpty()) return;
  QString refused;
  // Looked up again because the file may have gone since the last check. Two failures are told
  // apart below: an empty path is a refused name, with the reason in refused; a path that is no
  // file is a missing document, and the message shows where it was expected.
  const QString path = docs::FindDocument(dataFolder_, docFolder_, name, &refused);
  if (path.isEmpty()) {
    setRowColour(row, true);
    SpeedButtonShow[row - 1]->setEnabled(false);
    MessageOk(refused);
    return;
  }
  if (!QFileInfo(path).isFile()) {
    setRowColour(row, true);
    SpeedButtonShow[row - 1]->setEnabled(false);
    MessageOk(QStringLiteral("문서파일이 문서 폴더에 없습니다.\n%1").arg(QDir::toNativeSeparators(path)));
    return;
  }
  if (!opener()(QUrl::fromLocalFile(path))) MessageOk(FileNotOpenedMessage(path));
}

bool TFormKVDoc::SaveDocuments() {
  if (!loaded_) return false;
  QVector<docs::DocumentSlot> rows;
  // Blank rows are passed too and dropped by SaveDocumentSlots: with rows 1 and 3 filled, the
  // record gets slots 1 and 2 and a count of 2. On failure the window stays open with the edits
  // intact.
  for (int i = 0; i < kRows; ++i) rows.push_back({xEditDesc[i]->Text(), xEditFile[i]->Text()});
  QString error;
  try {
    if (!docs::SaveDocumentSlots(dataFolder_, ownerKey_, rows, &error)) {
      MessageOk(error);
      return false;
    }
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return false;
  }
  accept();
  return true;
}

// Accepting the setting may have changed the folder and moved files, so the rows are checked anew;
// unsaved rows are kept.
void TFormKVDoc::openFolderSetting() {
  TFormKVDocPath setting(this);
  if (setting.exec() != QDialog::Accepted) return;
  ReadDocumentFolder();
  CheckFiles();
}

// Saving and cancelling both end here, so either keeps the window position. It is read before the
// base call hides the window.
void TFormKVDoc::done(int result) {
  if (shown_) xWritePosition(this, QString::fromLatin1(kPositionKey), y(), x());
  QDialog::done(result);
}
