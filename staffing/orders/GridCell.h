#pragma once
// One cell of the order windows' grids (the order board, a site's orders): its text,
// its colours (Windows values 0x00BBGGRR), its alignment and, for the line marks of
// a site's orders, a check box.

#include <QString>
#include <QtGlobal>

struct GridCell {
  QString text;
  bool coloured = false;   // font and background apply
  bool fontOnly = false;   // only the font colour applies
  quint32 font = 0;
  quint32 background = 0xFFFFFF;
  int check = -1;          // -1 no box, 0 empty box, 1 ticked
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};
