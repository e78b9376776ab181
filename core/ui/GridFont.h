#pragma once
// The font of a list grid, changed by the user or read from the grid's stored layout.

class QFont;
class QTableView;

// Gives the grid and its column titles the font at once and makes the rows as tall as
// the font needs, never lower than the height the grid was designed with.
void ApplyGridFont(QTableView* grid, const QFont& font);
