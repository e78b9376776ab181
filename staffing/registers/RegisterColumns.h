#pragma once
// The designed grid columns of the staffing registers' dialogs (field, title, width
// in pixels, alignment). A saved grid layout may change them (GridLayout.h).

#include "core/ui/GridLayout.h"

#include <QVector>

// Member quick search and member list: the 17 columns from 멤버번호 to 만료일자.
QVector<GridColumn> MemberListColumns();
// Site and team quick searches.
QVector<GridColumn> SiteSeekColumns();
QVector<GridColumn> TeamSeekColumns();
// Site and team lists: the default columns, in order.
QVector<GridColumn> SiteListColumns();
QVector<GridColumn> TeamListColumns();
// Duplicate-contact list: every field of the member layout in its order.
QVector<GridColumn> MemberDupeColumns();
