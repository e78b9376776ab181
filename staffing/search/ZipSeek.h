#pragma once
// The address search of the registers: TxZipCode, which a register creates for one
// look-up, and the dialog TFormZipSeek (" 주소찾기") with its two pages, road names
// (ZIPCODE.DBF) and lot numbers (POSTCODE.DBF).
//
//   TxZipCode zip;
//   if (zip.SearchAddress(line1, line2, roadBox)) { post code, lines and area code from zip }
//
// The dialog: Enter in the search box searches (an empty box lists the first 1,000
// rows in post-code order); " ▷F5" (F5) searches but refuses a blank box; F8 goes
// back to the search box; Enter or a double click on a row, or " 자료선택[F12]",
// picks the row; "   취소[Esc]" closes without a result. Changing the page clears
// the grid. The search itself is PostCodeSearch.h.

#include "staffing/search/PostCodeSearch.h"

#include <QDialog>
#include <QString>

#include <vector>

class PostCodeRowsModel;
class QLabel;
class QPushButton;
class QTabBar;
class QTableView;
class TxEdit;

class TxZipCode {
 public:
  bool RoadName = false;
  QString PostCode;
  QString Address1;
  QString Address2;
  QString AreaCode;

  // The dialog on the road-name page (road) or the lot-number page, with the trimmed
  // search text as its first search when it is not empty. True with the picked row's
  // result. With road set and no <program>\ZIPCODE\ZIPCODE.DBF: the download message
  // and false.
  bool SearchAddress(const QString& searchText, const QString& detail, bool road);
  // A complete post code "ddd-ddd" is looked up without the dialog (Address2 the
  // detail); "" or "-" opens the dialog empty; anything else opens it searching the
  // text. After the dialog Address2 is the caller's detail (behind the part of a
  // long line 1 that did not fit).
  bool SearchPostCode(const QString& postCode, bool road, const QString& detail);

 private:
  void take(const PostCodePick& pick);
};

// True when <program>\ZIPCODE\ZIPCODE.DBF exists; otherwise shows the download
// message and returns false.
bool RoadTableInstalled();

class TFormZipSeek : public QDialog {
  Q_OBJECT

 public:
  explicit TFormZipSeek(QWidget* parent = nullptr);
  ~TFormZipSeek() override;

  // Inputs, set before the dialog is shown.
  bool RoadPage = true;
  QString InitialSearch;
  QString Detail;
  // Output after an OK close.
  PostCodePick Result;

  void SetUpRoadGrid();
  void SetUpLotGrid();
  // Enter in the search box: searches whatever the box holds.
  void SearchRoad();
  void SearchLot();
  void RunSearch();
  // " ▷F5": refuses a blank box.
  void SearchButton();
  void PickRow();  // F12, Enter or double click on a row
  bool roadPage() const;
  int rowCount() const;
  const std::vector<PostCodeRow>& rows() const;

  QTabBar* PageControl = nullptr;
  TxEdit* xEditData = nullptr;
  QLabel* LabelMsg = nullptr;
  QTableView* Grid = nullptr;
  QPushButton* BitBtnSeek = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FormShow();
  bool handleKey(QKeyEvent* e);
  void search(bool road);

  PostCodeRowsModel* model_ = nullptr;
  bool shown_ = false;
};
