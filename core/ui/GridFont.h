#pragma once
// The font of a list grid, changed by the user or read from the grid's stored layout.

class QFont;
class QTableView;

// Gives the grid and its column titles the font at once and makes the rows as tall as
// the font needs, never lower than the height the grid was designed with.
void ApplyGridFont(QTableView* grid, const QFont& font);

// After the user changed the grid's font from `before` to its font now: every shown
// column grows or shrinks with the font (by how much wider the font's digits and
// Hangul are), never narrower than its title in the new font, so that a column whose
// values fitted still fits. Hidden columns stay hidden.
void FitGridColumnsToFont(QTableView* grid, const QFont& before);
