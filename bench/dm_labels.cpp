// D.M address labels of 10,000 sites on layout L3A (3 x 10 a sheet, 334 sheets) to the
// "PDF 파일" printer: records read, labels built, sheets drawn, PDF written
// (PrintLabelJob). Reference, measured in the same run: the same strings drawn with
// the same fonts straight onto a QPdfWriter of the same page, nothing else. Aim: under
// 4 times: besides the drawing the run reads the sites and builds their labels, fits
// each line to its label's width, and goes through the printer target (a QPrinter
// writing the PDF, with the page's margins and the font set per line).
//
// The case timed is the one a user meets: the labels run as the first print of a
// program that has started (the Korean font names registered); a run of this length
// is timed once. The reference draws after it, in the same process.
//
//   bench_dm [--small]   (--small: a tenth of the sites)

#include "bench/BenchTiming.h"
#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/lib/Cp949.h"
#include "core/print/PrinterTarget.h"
#include "core/ui/KoreanFonts.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "staffing/labels/DMPrint.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void fillSites(const QString& folder, int n) {
  const xbase::TableDef& def = catalog::siteTable();
  auto table = xbase::Table::create((folder + "/" + QString::fromStdString(def.fileName)).toStdString(), def.fields);
  xbase::Cursor c(table);
  const char* gu[] = {"중구", "종로구", "강남구", "마포구", "송파구"};
  for (int i = 1; i <= n; ++i) {
    c.append();
    auto put = [&](const char* field, const QString& text) {
      const QByteArray b = cp949::encode(text);
      c.setString(field, std::string_view(b.constData(), static_cast<std::size_t>(b.size())));
    };
    put("KVM05", QString::number(i).rightJustified(10));
    put("KVM01", QStringLiteral("한빛상사%1").arg(i));
    put("PJS01", QStringLiteral("담당자%1").arg(i % 997));
    put("KVM31", QStringLiteral("%1-%2").arg(100 + i % 900).arg(100 + i % 899));
    put("KVM32", QStringLiteral("서울특별시 %1 세종대로 %2").arg(QString::fromUtf8(gu[i % 5])).arg(i % 300));
    put("KVM33", QStringLiteral("한빛빌딩 %1층").arg(1 + i % 20));
    put("KVM39", QStringLiteral("2"));
    c.post();
    c.unlockRecord();
  }
}

// Keeps every sheet's labels.
struct Collect : DMSheetPrinter {
  std::vector<DMSheet> sheets;
  bool printSheet(const DMSheet& s, bool, QString*) override {
    sheets.push_back(s);
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  registerKoreanFontSubstitutes();
  const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
  const int sites = small ? 1000 : 10000;

  QTemporaryDir dir;
  fillSites(dir.path(), sites);
  DataSet table;
  OpenSiteTable(dir.path(), table, false, false);
  table.cursor().setOrder(0);

  DMSource source;
  source.LabelTable = &table;
  source.MailFlagField = "KVM39";
  source.PostCodeField = "KVM31";
  source.Address1Field = "KVM32";
  source.Address2Field = "KVM33";
  source.NameField = "PJS01";
  source.InfoField = "KVM01";
  source.NumberField = "KVM05";
  const TPaperData paper = DefaultPaper(11);  // L3A
  const printing::PageMetrics m = printing::pageMetrics(printing::pdfPrinterName(), false);
  const DMPage page{m.pageHeight, m.pageWidth, static_cast<int>(std::lround(m.pageHeight * 25.4 / m.dpiY)),
                    static_cast<int>(std::lround(m.pageWidth * 25.4 / m.dpiX))};
  DMGeometry g;
  if (const QString e = ComputeGeometry(paper, page, &g); !e.isEmpty()) {
    std::fprintf(stderr, "%s\n", e.toUtf8().constData());
    return 1;
  }

  // The labels' strings, collected beforehand for the reference (not timed).
  Collect collected;
  table.cursor().first();
  const auto c0 = Clock::now();
  DMLabelRun(source, paper, collected).PrintFromCurrent();
  const auto c1 = Clock::now();

  // The labels run, from the first site to the PDF on disk.
  const QString pdf = dir.filePath("labels.pdf");
  table.cursor().first();
  const auto t0 = Clock::now();
  const DMRunResult r =
      PrintLabelJob(DMRunKind::FromCurrent, source, paper, g, {}, {printing::pdfPrinterName(), false, pdf});
  const auto t1 = Clock::now();
  if (r.failed || r.labels != sites) {
    std::fprintf(stderr, "labels run failed: %s\n", r.message.toUtf8().constData());
    return 1;
  }

  // Reference: the same strings on a PDF writer with the same page and fonts.
  const QString plain = dir.filePath("plain.pdf");
  const auto t2 = Clock::now();
  {
    QPdfWriter writer(plain);
    writer.setResolution(600);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(6, 6, 6, 6), QPageLayout::Millimeter));
    QPainter p(&writer);
    std::array<QFont, kDMLineCount> fonts;
    for (int l = 0; l < kDMLineCount; ++l) fonts[static_cast<std::size_t>(l)] = DMLineFont(paper, l);
    const int lineFont[5] = {T1, T2, T3, T3, T4};
    bool firstSheet = true;
    for (const DMSheet& s : collected.sheets) {
      if (!firstSheet) writer.newPage();
      firstSheet = false;
      for (int i = 0; i < s.filled; ++i) {
        const int x = g.colLefts[static_cast<std::size_t>(i % s.columns)];
        int y = g.rowTops[static_cast<std::size_t>(i / s.columns)];
        for (int line = 0; line < 5; ++line) {
          const QString& text = s.cells[static_cast<std::size_t>(i)][static_cast<std::size_t>(line)];
          y += 100;
          if (text.isEmpty()) continue;
          p.setFont(fonts[static_cast<std::size_t>(lineFont[line])]);
          p.drawText(x, y, text);
        }
      }
    }
  }
  const auto t3 = Clock::now();

  const double labels = seconds(t0, t1), reference = seconds(t2, t3);
  std::printf("D.M labels, %d sites on L3A (%d sheets) to PDF\n", sites, r.sheets);
  std::printf("  labels run (read, build, draw, write)  %8.3f s  %8.1f labels/s  PDF %lld KB\n", labels, sites / labels,
              static_cast<long long>(QFileInfo(pdf).size() / 1024));
  std::printf("  of which reading and building the labels %8.3f s\n", seconds(c0, c1));
  std::printf("  reference: same strings on QPdfWriter  %8.3f s  PDF %lld KB\n", reference,
              static_cast<long long>(QFileInfo(plain).size() / 1024));
  bench::ratio("labels run", labels, "same strings on QPdfWriter", reference, 4, "s");
  return 0;
}
