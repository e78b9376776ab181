#pragma once
// TFormPJSiteOrder, " 현장관리 > 오더내역": the members dispatched on one order, read
// only - every line of the order in PJH.DBF with its marks, times, points and
// classes, coloured by area and class (SiteOrderLines.h). The site register shows it
// from a history row and then calls LoadOrderMembers with the row's order number.
// Created hidden at start-up; Esc "닫기[Esc]" closes it; the grid's pop-up saves it as
// a workbook. Its position is kept under PJOrderData, shared with order entry.

#include "staffing/orders/OrderBoard.h"

#include <QWidget>

class CellGridModel;
class QMenu;
class QPushButton;
class QTableView;

class TFormPJSiteOrder : public QWidget {
  Q_OBJECT

 public:
  explicit TFormPJSiteOrder(QWidget* parent = nullptr);

  void LoadOrderMembers(const QString& orderNo);
  void ExportClick();

  int MemberCount() const;
  CellGridModel* model() const { return model_; }
  const QString& orderNo() const { return orderNo_; }

  QTableView* AdvStringGrid1 = nullptr;
  QMenu* PopupMenuGrid = nullptr;
  QPushButton* BitBtnExit = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FormShow();

  CellGridModel* model_ = nullptr;
  OrderBoardCodes codes_;
  QString orderNo_;
  bool shown_ = false;
};
