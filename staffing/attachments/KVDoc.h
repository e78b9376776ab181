#pragma once
// TFormKVDoc: the nine attached documents of a record.
//
// The register creates it, sets the owner key ("P", "S" or "T" + the number as
// stored) and the owner's name, shows it modally and frees it. "첨부" copies a chosen
// file into the document folder (DocumentFiles.h names it), "삭제" empties a row,
// "보기" opens the file with the desktop's program for its type, "상태검사" shows rows
// whose file is missing in red. The rows are stored only by "자료저장[F12]".

#include <QDialog>
#include <QString>
#include <QUrl>
#include <array>
#include <functional>

class QLabel;
class QPushButton;
class TxEdit;

class TFormKVDoc : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kRows = 9;

  explicit TFormKVDoc(QWidget* parent = nullptr);

  void SetOwnerKey(const QString& key) { ownerKey_ = key; }
  void SetOwnerName(const QString& name) { ownerName_ = name; }
  const QString& OwnerKey() const { return ownerKey_; }
  const QString& DocumentFolder() const { return docFolder_; }

  // How "보기" opens a file (QDesktopServices::openUrl by default; tests replace it).
  using Opener = std::function<bool(const QUrl&)>;
  static void SetOpener(Opener opener);

  // The row actions (row 1..9), as the buttons run them.
  void AttachRow(int row);
  void ClearRow(int row);
  void ShowRow(int row);
  // The file check: rows whose file is missing in red, their "보기" disabled.
  void CheckFiles();
  // "자료저장[F12]": stores the rows and closes with OK; false (left open) after
  // telling the user when it cannot.
  bool SaveDocuments();
  // Reads the document folder again (after the folder setting) and checks the files.
  void ReadDocumentFolder();

  std::array<TxEdit*, kRows> xEditDesc{};
  std::array<TxEdit*, kRows> xEditFile{};
  std::array<QPushButton*, kRows> SpeedButtonSend{};
  std::array<QPushButton*, kRows> SpeedButtonDele{};
  std::array<QPushButton*, kRows> SpeedButtonShow{};
  QLabel* LabelDocPath = nullptr;
  QPushButton* SpeedButtonSet = nullptr;
  QPushButton* SpeedButtonCheck = nullptr;
  QPushButton* BitBtnSaveOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;

 private:
  void setRowColour(int row, bool missing);
  void openFolderSetting();

  QString ownerKey_;
  QString ownerName_;
  QString dataFolder_;
  QString docFolder_;
  QString lastFolder_;
  bool shown_ = false;
  bool loaded_ = false;
};
