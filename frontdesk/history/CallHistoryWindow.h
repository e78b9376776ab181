#pragma once
// The frame of the windows that list calls of both call logs (the older KVCID.DBF
// first, then the current log) through a CallHistoryModel: a dialog in 굴림체 9 with
// the grid "AdvStringGrid1" above a row of command buttons, both logs opened
// together, the data folder and the remembered position taken at the first show.
// A member makes its buttons (addButton, in their order on the row), sets up and fills
// the grid in firstShow() and keeps its own keys, commands and rules:
//
//   TFormKVTel::TFormKVTel(QWidget* parent)
//       : CallHistoryWindow(CallHistoryModel::Layout::Customer, {"FormKVTel", " 수신내역", "KVTel", 120, 120}, parent) {
//     BitBtnExcel = addButton("BitBtnExcel", " 엑셀로 저장[F5]");
//     ...
//   }

#include "core/data/DataSet.h"
#include "frontdesk/history/CallHistoryModel.h"

#include <QDialog>
#include <QString>

#include <initializer_list>
#include <utility>

class QHBoxLayout;
class QPushButton;
class QTableView;

class CallHistoryWindow : public QDialog {
  Q_OBJECT
 public:
  ~CallHistoryWindow() override;

  // The data folder (empty: GetDataFolder() at the first show; tests may set it before).
  QString DataFolder;

  CallHistoryModel* model() const { return model_; }
  int selectedRow() const;  // -1 when no row is selected
  // Makes the row current (in the call's date column) and scrolls to it; a row out
  // of range does nothing.
  void selectRow(int row);

  // Stores the position, then closes.
  void done(int result) override;

  QTableView* AdvStringGrid1 = nullptr;

 protected:
  struct Frame {
    const char* objectName;
    QString title;
    QString positionKey;  // the section of the stored position
    int defaultTop;       // where the window opens when none is stored
    int defaultLeft;
  };
  CallHistoryWindow(CallHistoryModel::Layout layout, const Frame& frame, QWidget* parent);

  // The row of buttons under the grid.
  QHBoxLayout* buttonRow() const { return buttons_; }
  // A button added to the row: never the default button, never takes the focus.
  QPushButton* addButton(const char* name, const QString& caption);

  // Lets the model go of the logs, opens both (a log that cannot be opened stays
  // closed), hands them to the model and returns the messages of those that failed.
  QStringList openCallLogs();
  // Lets the model go of the logs and closes them.
  void closeCallLogs();

  // At the first show, once the data folder is known and before the position is read.
  virtual void firstShow() = 0;
  // The next show counts as a first one again.
  void showAgainAsFirst() { shown_ = false; }

  // A key and the button it presses.
  using KeyButton = std::pair<int, QPushButton*>;
  // When the key (with any modifiers) is one of keys, its button is clicked if it is
  // enabled, the event is taken and true returned.
  static bool pressKeyButton(QKeyEvent* event, std::initializer_list<KeyButton> keys);

  void showEvent(QShowEvent* event) override;

 private:
  CallHistoryModel* model_ = nullptr;
  DataSet older_, current_;
  QHBoxLayout* buttons_ = nullptr;
  QString positionKey_;
  int defaultTop_;
  int defaultLeft_;
  bool shown_ = false;
};
