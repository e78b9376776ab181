#pragma once
// TFormPJOrderSite, " 파견관리 > 오더입력 > 현장검색": order entry's search for the
// work site of an order (OrderSiteSearch.h). Modal; the site picked comes back in
// the Picked fields (all blank when nothing was picked).
//
// Keys: Enter in the search box or "▷" searches; F12 and "선택[F12]" pick the current
// line, a double click the clicked line when it has a site name; F10 selects the
// search text; Esc and "닫기[Esc]" close. Position key PJOrderSite.

#include "staffing/orders/OrderSiteSearch.h"

#include <QDialog>
#include <QString>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TxEdit;
class OrderSiteModel;

class TFormPJOrderSite : public QDialog {
  Q_OBJECT
 public:
  explicit TFormPJOrderSite(QWidget* parent = nullptr);
  ~TFormPJOrderSite() override;

  // Input.
  QString SearchText;
  // Results.
  QString PickedSiteNo, PickedSiteName, PickedArea, PickedPhone, PickedContact, PickedMobile, PickedGrade;

  void SearchSites();
  void PickLine(int row);  // -1: the current line
  int rowCount() const;

  TxEdit* EditData = nullptr;
  QLabel* LabelMsg = nullptr;
  QPushButton* SpeedButtonGO = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QPushButton* BitBtnExit = nullptr;
  QTableView* AdvStringGrid1 = nullptr;
  QMenu* PopupMenuGrid = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool handleKey(QKeyEvent* e);
  OrderSiteModel* model_ = nullptr;
  bool shown_ = false;
};
