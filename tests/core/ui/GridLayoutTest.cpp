/*
 * Checks how a list's column order, widths, alignment and font travel between a table view and its
 * INI file, and how a font change resizes titles and rows. The layout tests write
 * LOG/KVFrontSeek.INI into a temporary program folder, load it into a three-column grid and
 * compare the grid or the file afterwards. STA in the file decides whether a load applies the
 * stored columns (GO) or leaves the designed ones (NO), while the font is applied in both cases.
 * The later tests need no INI file: they show real grids and compare heights before and after a
 * font change.
 */
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/ui/GridLayout.h"
#include "tests/TempDir.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

#include <map>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Two rows of a small table, each field with its own value.
class RowsModel : public GridColumnsModel {
 public:
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }

 protected:
  // The text names both field and row, such as NAME#1, so a test can tell that the cells moved
  // with their field and not just the captions.
  QVariant cellData(int row, const QString& field, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return field + "#" + QString::number(row);
  }
};

// A view with three designed columns: NO 60 left, NAME 120 left, AMT 90 right. The tests recognise
// an untouched layout by these values. The font is set to 11 points so that a size left alone can
// be told from the fallback of 9 and from the sizes stored in the files.
struct Grid {
  QTableView view;
  RowsModel model;
  Grid() {
    model.setColumns({{"NO", u("번호"), 60, 'L'}, {"NAME", u("이름"), 120, 'L'}, {"AMT", u("금액"), 90, 'R'}});
    AttachGridModel(&view, &model);
    QFont f = view.font();
    f.setPointSize(11);
    view.setFont(f);
  }
  QStringList fields() const {
    QStringList out;
    for (int i = 0; i < model.columnCount(); ++i) out << model.fieldAt(i);
    return out;
  }
  // Widths are listed by model column, not by position on the screen; the two differ while the
  // header is dragged.
  QList<int> widths() const {
    QList<int> out;
    for (int i = 0; i < model.columnCount(); ++i) out << view.columnWidth(i);
    return out;
  }
  QString aligns() const {
    QString out;
    for (int i = 0; i < model.columnCount(); ++i) out += model.headerData(i, Qt::Horizontal, GridAlignRole).toString();
    return out;
  }
};

// Points the program folder at a temporary directory for one test. TearDown runs before t is
// destroyed, so the global path is cleared while the directory still exists and does not leak into
// the next test.
struct GridLayout : ::testing::Test {
  TempDir t;
  void SetUp() override { paths::setProgramFolder(t.path()); }
  void TearDown() override { paths::setProgramFolder({}); }
  // The file is stored in code page 949, so Hangul font names have to be encoded before writing.
  void write(const char* utf8) { t.write("LOG/KVFrontSeek.INI", cp949::encode(u(utf8))); }
  // Builds a new IniFile on each call, so a test asks for it after the load or save it wants to
  // check.
  IniFile ini() const { return IniFile(t.file("LOG/KVFrontSeek.INI")); }
};

// With STA=NO the stored order, the width 10 and the alignment C are passed over, yet the font is
// taken. The same load turns STA into GO, so an identical second load gives AMT, NO, NAME.
TEST_F(GridLayout, StaNoKeepsColumnsButAppliesFontAndStoresGo) {
  write("[VAR]\r\nSTA=NO\r\nFSIZE=12\r\nFNAME=돋움\r\n[FLD]\r\n0=AMT\r\n1=NO\r\n2=NAME\r\n[LEN]\r\n0=10\r\n[ALI]\r\n0=C\r\n");
  Grid g;
  EXPECT_TRUE(LoadGridLayout("KVFrontSeek", &g.view));
  EXPECT_EQ(g.fields(), QStringList({"NO", "NAME", "AMT"}));
  EXPECT_EQ(g.widths(), QList<int>({60, 120, 90}));
  EXPECT_EQ(g.aligns(), "LLR");
  EXPECT_EQ(g.view.font().pointSize(), 12);
  EXPECT_EQ(g.view.font().family(), u("돋움"));
  EXPECT_EQ(g.view.horizontalHeader()->font().pointSize(), 12);
  EXPECT_EQ(g.view.horizontalHeader()->font().family(), u("돋움"));
  EXPECT_EQ(ini().readString("VAR", "STA"), "GO");
  // The second showing takes the stored columns.
  Grid again;
  LoadGridLayout("KVFrontSeek", &again.view);
  EXPECT_EQ(again.fields(), QStringList({"AMT", "NO", "NAME"}));
}

// Section and key are written in lower case here and must still be found. FLD names only columns 0
// and 1, so column 2 stays AMT, but it still takes its own width 77 and its alignment entry.
TEST_F(GridLayout, StaGoAppliesFieldsWidthsAndAlignment) {
  write("[var]\r\nsta=GO\r\n[FLD]\r\n0=NAME\r\n1=NO\r\n[LEN]\r\n0=200\r\n1=45\r\n2=77\r\n[ALI]\r\n0=R\r\n1=C\r\n2=x\r\n");
  Grid g;
  LoadGridLayout("KVFrontSeek", &g.view);
  EXPECT_EQ(g.fields(), QStringList({"NAME", "NO", "AMT"}));  // column 2 keeps its field
  EXPECT_EQ(g.widths(), QList<int>({200, 45, 77}));
  EXPECT_EQ(g.aligns(), "RCC");                                // any other letter: centre
  // Captions and cells follow the field; cells take the column's alignment.
  EXPECT_EQ(g.model.headerData(0, Qt::Horizontal).toString(), u("이름"));
  EXPECT_EQ(g.model.headerData(1, Qt::Horizontal).toString(), u("번호"));
  EXPECT_EQ(g.model.index(1, 0).data().toString(), "NAME#1");
  // The letter R or C sets only the horizontal part; cells are centred vertically in both cases.
  EXPECT_EQ(g.model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(g.model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignHCenter | Qt::AlignVCenter);
}

// A field the model does not have, a negative width, a non-number and an absurdly large number
// each leave the designed value of that column in place.
TEST_F(GridLayout, StoredValuesThatCannotBeShownAreIgnored) {
  write("[VAR]\r\nSTA=GO\r\n[FLD]\r\n0=GONE\r\n1=\r\n[LEN]\r\n0=-5\r\n1=abc\r\n2=99999999\r\n");
  Grid g;
  LoadGridLayout("KVFrontSeek", &g.view);
  EXPECT_EQ(g.fields(), QStringList({"NO", "NAME", "AMT"}));
  EXPECT_EQ(g.widths(), QList<int>({60, 120, 90}));
}

// A layout already marked stored is read, not written again: the file stays as it was
// to the byte (its own spacing too), however often the list opens.
TEST_F(GridLayout, AStoredLayoutIsNotRewrittenOnOpening) {
  // The spaces around the equals signs are deliberate: they would show up in the byte comparison
  // if the file were written out in another form.
  const QByteArray file = cp949::encode(u("[VAR]\r\nSTA = GO\r\nFSIZE=12\r\n[LEN]\r\n0 = 70\r\n"));
  t.write("LOG/KVFrontSeek.INI", file);
  const QDateTime written = QFileInfo(t.file("LOG/KVFrontSeek.INI")).lastModified();
  for (int i = 0; i < 2; ++i) {
    Grid g;
    LoadGridLayout("KVFrontSeek", &g.view);
    EXPECT_EQ(g.widths(), QList<int>({70, 120, 90}));
    EXPECT_EQ(g.view.font().pointSize(), 12);
  }
  EXPECT_EQ(t.read("LOG/KVFrontSeek.INI"), file);
  // Comparing bytes alone would miss a rewrite with identical content; the modification time can
  // reveal that too.
  EXPECT_EQ(QFileInfo(t.file("LOG/KVFrontSeek.INI")).lastModified(), written);
}

// Sizes 8 to 20 are accepted as they are. Outside that range, as with 7, 21 and 25, or without a
// number, as with abc, the size becomes 9. Stray characters between digits are passed over, so "
// 1,4 pt" gives 14.
TEST_F(GridLayout, FontSize) {
  struct Case { const char* fsize; int want; };
  const Case cases[] = {
      {nullptr, 11},  // not stored: the current size
      {"25", 9}, {"abc", 9}, {"7", 9}, {"8", 8}, {"20", 20}, {"21", 9}, {" 1,4 pt", 14}, {"", 9},
  };
  for (const Case& c : cases) {
    QByteArray file = "[VAR]\r\nSTA=NO\r\n";
    // A null fsize leaves the key out altogether, which is a different case from a stored but
    // unusable value: the grid then keeps its 11 points.
    if (c.fsize) file += QByteArray("FSIZE=") + c.fsize + "\r\n";
    t.write("LOG/KVFrontSeek.INI", file);
    Grid g;
    LoadGridLayout("KVFrontSeek", &g.view);
    EXPECT_EQ(g.view.font().pointSize(), c.want) << (c.fsize ? c.fsize : "(none)");
    EXPECT_EQ(g.view.horizontalHeader()->font().pointSize(), c.want);
  }
}

// Without a file the family falls back to a fixed default while the size stays the view's own 11.
// The load leaves behind a file holding only STA=GO, which contains no column entries to apply.
TEST_F(GridLayout, MissingFileUsesDefaultFontAndCreatesFile) {
  Grid g;
  LoadGridLayout("KVFrontSeek", &g.view);
  EXPECT_EQ(g.fields(), QStringList({"NO", "NAME", "AMT"}));
  EXPECT_EQ(g.view.font().family(), u("굴림체"));
  EXPECT_EQ(g.view.font().pointSize(), 11);
  EXPECT_EQ(t.read("LOG/KVFrontSeek.INI"), "[VAR]\r\nSTA=GO\r\n");
}

TEST_F(GridLayout, SaveWritesShownOrderWithoutStaAndLoadRestoresIt) {
  write("; mine\r\n[VAR]\r\nSTA=NO\r\n");
  Grid g;
  g.view.horizontalHeader()->setSectionsMovable(true);
  // moveSection takes screen positions, so AMT goes from last to first and the order shown is AMT,
  // NO, NAME. setColumnWidth takes the model column, so 1 is still NAME, and its 150 must end up
  // under LEN 2, its place on the screen.
  g.view.horizontalHeader()->moveSection(2, 0);  // the user drags the amount to the front
  g.view.setColumnWidth(1, 150);                  // and widens the name
  QFont f = g.view.font();
  f.setFamily(u("바탕"));
  f.setPointSize(13);
  g.view.setFont(f);
  EXPECT_TRUE(SaveGridLayout("KVFrontSeek", &g.view));
  const IniFile file = ini();
  // Saving leaves STA as it was. A load before STA becomes GO would therefore still show the
  // designed columns.
  EXPECT_EQ(file.readString("VAR", "STA"), "NO");
  EXPECT_EQ(file.keys("FLD"), QStringList({"0", "1", "2"}));
  EXPECT_EQ(file.readString("FLD", "0"), "AMT");
  EXPECT_EQ(file.readString("FLD", "1"), "NO");
  EXPECT_EQ(file.readString("FLD", "2"), "NAME");
  EXPECT_EQ(file.readString("LEN", "0"), "90");
  EXPECT_EQ(file.readString("LEN", "2"), "150");
  EXPECT_EQ(file.readString("ALI", "0"), "R");
  EXPECT_EQ(file.readString("ALI", "1"), "L");
  EXPECT_EQ(file.readString("VAR", "FSIZE"), "13");
  EXPECT_EQ(file.readString("VAR", "FNAME"), u("바탕"));
  // The comment line and the existing entries must survive the save at the head of the file; new
  // entries come after them.
  EXPECT_TRUE(t.read("LOG/KVFrontSeek.INI").startsWith("; mine\r\n[VAR]\r\nSTA=NO\r\n"));

  // A window kept open (its header still dragged) and a fresh one both show the
  // stored order once STA is GO.
  IniFile(t.file("LOG/KVFrontSeek.INI")).writeString("VAR", "STA", "GO");
  // The load has to undo the drag in g's header as well as reorder the model. If the drag stayed,
  // the columns AMT, NO, NAME would have their third one moved to the front again and be seen as
  // NAME, AMT, NO. That is why the visual index of each column is checked against its model index.
  for (Grid* grid : {&g, new Grid}) {
    LoadGridLayout("KVFrontSeek", &grid->view);
    EXPECT_EQ(grid->fields(), QStringList({"AMT", "NO", "NAME"}));
    EXPECT_EQ(grid->widths(), QList<int>({90, 60, 150}));
    EXPECT_EQ(grid->aligns(), "RLL");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(grid->view.horizontalHeader()->visualIndex(i), i);
    EXPECT_EQ(grid->view.font().family(), u("바탕"));
    if (grid != &g) delete grid;
  }
}

// A reset changes only the STA line and keeps the stored columns in the file. They are skipped by
// the next load, which, as with any STA=NO file, is the one that keeps the designed order.
TEST_F(GridLayout, ResetStoresNoAndNextLoadKeepsDesignedColumns) {
  write("[VAR]\r\nSTA=GO\r\n[FLD]\r\n0=AMT\r\n");
  EXPECT_TRUE(ResetGridLayout("KVFrontSeek"));
  EXPECT_EQ(t.read("LOG/KVFrontSeek.INI"), "[VAR]\r\nSTA=NO\r\n[FLD]\r\n0=AMT\r\n");
  Grid g;
  LoadGridLayout("KVFrontSeek", &g.view);
  EXPECT_EQ(g.fields(), QStringList({"NO", "NAME", "AMT"}));
}

TEST_F(GridLayout, FileFoundWithoutRegardToCase) {
  t.write("log/kvfrontseek.ini", "[VAR]\r\nSTA=GO\r\n[FLD]\r\n0=AMT\r\n");
  Grid g;
  LoadGridLayout("KVFrontSeek", &g.view);
  EXPECT_EQ(g.fields()[0], "AMT");
  // The load must use the lower-case folder it found. On a case-sensitive file system a second
  // folder LOG would appear if it wrote to the literal name instead.
  EXPECT_FALSE(QFileInfo::exists(t.file("LOG")));
}

}  // namespace

#include <QApplication>
#include <QStandardItemModel>

#include "core/ui/FixedColumnTableView.h"
#include "core/ui/GridFont.h"
#include "core/ui/ListGrid.h"

// Both grids share one model and run through the same steps: measure at 9 points, grow to 20,
// shrink to 8. The heights are compared with measured font metrics instead of fixed pixels, so the
// test does not depend on the exact font installed.
TEST(GridFont, TitlesAndRowsFollowAFontChangeAtOnce) {
  QStandardItemModel model(3, 2);
  model.setHorizontalHeaderLabels({u("현장번호"), u("상호")});
  for (int r = 0; r < 3; ++r) {
    model.setItem(r, 0, new QStandardItem(QString::number(r)));
    model.setItem(r, 1, new QStandardItem(u("대한건설 주식회사")));
  }
  // A plain list grid and a grid with a fixed first column, both with coloured titles.
  QTableView plain;
  FixedColumnTableView fixed;
  for (QTableView* grid : {&plain, static_cast<QTableView*>(&fixed)}) {
    SCOPED_TRACE(grid == &plain ? "plain" : "fixed column");
    SetUpListGrid(grid);
    grid->setModel(&model);
    grid->setFont(QFont(u("굴림체"), 9));
    PaintFixedCells(grid, 0xC0DCC0);
    grid->resize(600, 300);
    grid->show();
    // Layout work is partly queued by Qt; the pending events must run before heights are read,
    // here and after each font change.
    QCoreApplication::processEvents();
    const int designedRow = grid->rowHeight(0);
    const int designedTitle = grid->horizontalHeader()->height();

    const QFont big(u("굴림체"), 20);
    const int needed = QFontMetrics(big).height();
    ApplyGridFont(grid, big);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->horizontalHeader()->font().pointSize(), 20);
    EXPECT_GE(grid->horizontalHeader()->height(), needed);
    EXPECT_GT(grid->horizontalHeader()->height(), designedTitle);
    // A row needs the font's height plus 6 pixels, so a 30-pixel font asks for at least 36.
    for (int r = 0; r < 3; ++r) EXPECT_GE(grid->rowHeight(r), needed + 6) << r;
    // The fixed column is drawn by a view of its own. Its rows and titles have to grow by the same
    // amount, or the two halves of a row would no longer line up.
    if (grid == &fixed) {
      EXPECT_EQ(fixed.fixedView()->rowHeight(1), grid->rowHeight(1));
      EXPECT_EQ(fixed.fixedView()->horizontalHeader()->height(), grid->horizontalHeader()->height());
    }

    // Back to the small font: the designed row height, not lower.
    ApplyGridFont(grid, QFont(u("굴림체"), 8));
    QCoreApplication::processEvents();
    // The row height has a floor at its designed value, hence the exact comparison even though 8
    // points is smaller than the original 9. The title row may become lower, so it only has an
    // upper bound.
    EXPECT_EQ(grid->rowHeight(0), designedRow);
    EXPECT_LE(grid->horizontalHeader()->height(), designedTitle);
  }
}

#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "core/ui/FontChange.h"

TEST(GridFont, FontChosenFromTheMenuGrowsTheRowsAtOnce) {
  QStandardItemModel model(2, 1);
  model.setHorizontalHeaderLabels({u("상호")});
  for (int r = 0; r < 2; ++r) model.setItem(r, 0, new QStandardItem(u("대한건설")));
  QTableView grid;
  SetUpListGrid(&grid);
  grid.setModel(&model);
  grid.setFont(QFont(u("굴림체"), 9));
  grid.show();
  QCoreApplication::processEvents();
  // The user picks 18 points in the font dialog and confirms.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TFormFontChange*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->SpinEditFSize->setValue(18);
    dialog->BitBtnOK->click();
  });
  ASSERT_TRUE(ChooseGridFont(&grid));
  QCoreApplication::processEvents();
  // Measured from the grid's font after the choice, so the bound is the height of the new 18-point
  // font.
  const int needed = QFontMetrics(grid.font()).height();
  EXPECT_EQ(grid.font().pointSize(), 18);
  EXPECT_EQ(grid.horizontalHeader()->font().pointSize(), 18);
  EXPECT_GE(grid.horizontalHeader()->height(), needed);
  EXPECT_GE(grid.rowHeight(0), needed + 6);
  EXPECT_GE(grid.rowHeight(1), needed + 6);
}

// The captions are given as narrow literals and compared with QStringLiteral text, so a conversion
// by any encoding other than UTF-8 would fail on the Hangul.
TEST(GridColumnsOf, KeepsTheOrderAndReadsTheCaptionsAsUtf8) {
  const QVector<GridColumn> columns =
      GridColumnsOf({{"KVTAX01", "문서번호", 90, 'L'}, {"KVTAX13", "공급가", 86, 'R'}, {"KVTAX99_N", "선택", 40, 'C'}});
  // The size check is fatal on purpose: the loop below indexes three columns and must not run past
  // a shorter list.
  ASSERT_EQ(columns.size(), 3);
  const GridColumn expected[] = {{QStringLiteral("KVTAX01"), QStringLiteral("문서번호"), 90, 'L'},
                                 {QStringLiteral("KVTAX13"), QStringLiteral("공급가"), 86, 'R'},
                                 {QStringLiteral("KVTAX99_N"), QStringLiteral("선택"), 40, 'C'}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(columns[i].field, expected[i].field);
    EXPECT_EQ(columns[i].caption, expected[i].caption);
    EXPECT_EQ(columns[i].width, expected[i].width);
    EXPECT_EQ(columns[i].align, expected[i].align);
  }
}
