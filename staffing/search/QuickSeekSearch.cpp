/*
 * Turns the text of a search box into an xBase filter, applies it with an index order to the
 * dialog's table and keeps the matching record numbers in rows_. Every path follows the same
 * sequence: set order and filter, read the rows again, then place the cursor, which result later
 * reads. query_ and count_ remember the last search; closingState hands them out for saving, and
 * start tries to bring them back at the next opening. The table belongs to the caller and must be
 * open before start.
 */
#include "staffing/search/QuickSeekSearch.h"

#include "core/data/OrderedRecords.h"
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/NumberText.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Expression.h"

#include <algorithm>

namespace {

// A typed number is padded to this width on the left, because the seek compares it with
// right-aligned keys.
constexpr int kNumberWidth = 10;

// The engine works on CP949 bytes, so tag names, filters and seek keys pass through here. A Hangul
// syllable takes two bytes, so lengths in bytes and in characters differ.
std::string bytesOf(const QString& text) {
  const QByteArray b = cp949::encode(text);
  return std::string(b.constData(), std::size_t(b.size()));
}

QString textOf(const std::string& bytes) { return cp949::decode(QByteArray(bytes.data(), qsizetype(bytes.size()))); }

// a-z only: Hangul and every other character stay as they are.
QString upperAscii(QString text) {
  for (QChar& c : text)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return text;
}

// Drops spaces and tabs wherever they stand, not just at the ends: "강남구 역삼동" becomes "강남구역삼동".
QString withoutBlanks(const QString& text) {
  QString out;
  for (const QChar c : text)
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) out += c;
  return out;
}

QString literal(const QString& text) { return textOf(xbase::literal(bytesOf(text))); }

// Blanks of the remembered settings: ReadStringSetting gives "_" for a blank value.
QString unblank(const QString& value) { return value == QLatin1String("_") ? QString() : value; }

// Orders are numbered from 1, so this is also the highest order number that restore accepts.
int tagCount(DataSet& table) { return int(table.table().tagNames().size()); }

}  // namespace

// Static because QuickSeekSearch and the dialog families keep references to it. The field list is
// positional; here PJS02 fills both Third and Mobile.
const QuickSeekTable& SiteSeekTable() {
  static const QuickSeekTable t{QStringLiteral("PJSiteSeek"), QStringLiteral("KVM05"), QStringLiteral("KVM01"),
                                {"KVM05", "KVM01", "PJS02", "KVM27", "KVM35", "PJS02", "KVM31", "KVM32", "KVM33"}};
  return t;
}

// The fifth entry is null, so Fifth stays empty for teams, as it does for members.
const QuickSeekTable& TeamSeekTable() {
  static const QuickSeekTable t{QStringLiteral("PJTeamSeek"), QStringLiteral("PJT01"), QStringLiteral("PJT02"),
                                {"PJT01", "PJT02", "PJT04", "PJT27", nullptr, "PJT05", "PJT31", "PJT32", "PJT33"}};
  return t;
}

const QuickSeekTable& MemberSeekTable() {
  static const QuickSeekTable t{QStringLiteral("PJPartSeek"), QStringLiteral("PJP01"), QStringLiteral("PJP03"),
                                {"PJP01", "PJP03", "PJP04", "PJP27", nullptr, "PJP05", "PJP31", "PJP32", "PJP33"}};
  return t;
}

QuickSeekState LoadQuickSeekState(const QString& key) {
  QuickSeekState s;
  s.choice = ReadDialogOption(key) == 1 ? 1 : 0;
  // SORT as saved: ReadStringSetting would turn a stored "0" into "1".
  s.byName = IniFile(settings::programLogFile(QStringLiteral("KVSTRING.INI"))).readString(key, QStringLiteral("SORT"),
                                                                                           QStringLiteral("0")) ==
             QLatin1String("1");
  s.followOn = ReadStringSetting(key, QStringLiteral("NEXT"), QStringLiteral("N")) == QLatin1String("Y");
  s.order = StrToIntLenient(ReadStringSetting(key, QStringLiteral("ORDER"), QStringLiteral("1")));
  // Without unblank, an empty query would come back as "_" and be set as a filter.
  s.query = unblank(ReadStringSetting(key, QStringLiteral("QUERY"), QString()));
  s.count = StrToIntLenient(ReadStringSetting(key, QStringLiteral("COUNT"), QStringLiteral("0")));
  s.searchText = ReadStringSetting(key, QStringLiteral("SDATA"), QString());
  const int recno = StrToIntLenient(ReadStringSetting(key, QStringLiteral("RECNO"), QStringLiteral("1")));
  // Zero and negative numbers become 0, which restore takes as no record to return to.
  s.recno = recno > 0 ? std::uint32_t(recno) : 0;
  return s;
}

void SaveQuickSeekState(const QString& key, const QuickSeekState& state) {
  IniFile ini(settings::programLogFile(QStringLiteral("KVSTRING.INI")));
  // SORT is written as 1 or 0 and NEXT as Y or N, the very values LoadQuickSeekState compares
  // with.
  settings::writeEntriesChecked(ini, {IniEntry::number(key, QStringLiteral("ORDER"), state.order),
                                      IniEntry::text(key, QStringLiteral("QUERY"), state.query),
                                      IniEntry::number(key, QStringLiteral("COUNT"), state.count),
                                      IniEntry::text(key, QStringLiteral("SDATA"), state.searchText),
                                      IniEntry::number(key, QStringLiteral("RECNO"), state.recno),
                                      IniEntry::text(key, QStringLiteral("SORT"), state.byName ? "1" : "0"),
                                      IniEntry::text(key, QStringLiteral("NEXT"), state.followOn ? "Y" : "N")});
  WriteDialogOption(key, state.choice == 1 ? 1 : 0);
}

// Whatever is taken out of the typed text must also be taken out of the address it is compared
// with, or nothing would match. For choice 0, "02-123 ab" becomes "02123AB" and is looked for in
// KVM55 as stored. The operator $ tests whether the left text occurs in the right one.
QString QuickSeekQuery(int choice, const QString& boxText, bool addressPass) {
  QString text = withoutBlanks(boxText);
  if (choice == 0) text.remove(QLatin1Char('-'));
  text = upperAscii(text);
  if (text.isEmpty()) return QString();
  const QString needle = literal(text);
  // The hyphens stay in the needle for this choice, so only blanks are removed from the address.
  if (choice != 0) return QStringLiteral("( %1 $ STRTRAN(KVM66,\" \",\"\") )").arg(needle);
  if (addressPass) return QStringLiteral("( %1 $ STRTRAN(STRTRAN(KVM66,\" \",\"\"),\"-\",\"\") )").arg(needle);
  return QStringLiteral("( %1 $ KVM55 )").arg(needle);
}

QuickSeekSearch::QuickSeekSearch(const QuickSeekTable& spec, DataSet& table) : spec_(spec), table_(table) {}

// Changes the table's filter only: rows_ is out of date until readRows runs. A query that does not
// parse throws, and the callers deal with it.
void QuickSeekSearch::setFilter(const QString& query) {
  xbase::Cursor& c = table_.cursor();
  if (query.trimmed().isEmpty())
    c.clearFilter();
  else
    c.setFilter(bytesOf(query));
}

// rows_ is a snapshot under the present filter and order, so it has to be read again after either
// changes.
void QuickSeekSearch::readRows() { rows_ = ListRecordsInOrder(table_); }

void QuickSeekSearch::goToRow(std::size_t row) {
  xbase::Cursor& c = table_.cursor();
  if (row < rows_.size())
    c.go(rows_[row]);
  else
    c.go(0);  // no rows: at the end
}

void QuickSeekSearch::applySortChoice(bool byName) {
  xbase::Cursor& c = table_.cursor();
  const std::string tag = bytesOf(byName ? spec_.nameTag : spec_.numberTag);
  // Nothing to do if the tag is already in use, unless no rows are held; then they are read
  // anyway.
  if (c.orderName() == tag && !rows_.empty()) return;
  const std::uint32_t current = c.eof() ? 0 : c.recno();
  c.setOrder(tag);
  readRows();
  if (current != 0 && std::find(rows_.begin(), rows_.end(), current) != rows_.end()) c.go(current);
}

// Can fail after the order and filter have been changed, so a false result must be followed by
// startFresh, which sets both again. A last search without hits has count 0 and is not restored.
bool QuickSeekSearch::restore(const QuickSeekState& state) {
  if (state.count <= 0) return false;
  xbase::Cursor& c = table_.cursor();
  if (state.order < 1 || state.order > tagCount(table_)) return false;
  try {
    c.setOrder(state.order);
    setFilter(state.query);
    readRows();
  } catch (const xbase::Error&) {
    return false;  // a remembered query that no longer parses
  }
  if (state.recno == 0 || std::find(rows_.begin(), rows_.end(), state.recno) == rows_.end()) return false;
  c.go(state.recno);
  query_ = state.query;
  return true;
}

void QuickSeekSearch::startFresh(int filterActive, const QString& filter) {
  xbase::Cursor& c = table_.cursor();
  query_.clear();
  c.clearFilter();
  if (filterActive > 0) {
    try {
      setFilter(filter);
      // Set only once the filter has been accepted, so that query_ matches what the table shows. A
      // filter that fails is dropped, and all records are listed.
      query_ = filter;
    } catch (const xbase::Error&) {
      c.clearFilter();
    }
  }
  c.setOrder(bytesOf(spec_.numberTag));
  readRows();
  if (rows_.empty())
    goToRow(0);
  else
    goToRow(rows_.size() - 1);
}

// Keeps the caller's filter for later calls of run. Errors from setting the order are not caught
// here; they reach the dialog.
void QuickSeekSearch::start(const QuickSeekState& state, int filterActive, const QString& filter) {
  filterActive_ = filterActive;
  filter_ = filter;
  count_ = state.count;
  error_.clear();
  table_.cursor().setOrder(bytesOf(state.byName ? spec_.nameTag : spec_.numberTag));
  restored_ = restore(state);
  if (!restored_) {
    count_ = 0;  // the remembered search is forgotten
    startFresh(filterActive, filter);
  }
}

QuickSeekSearch::Outcome QuickSeekSearch::run(const QString& boxText, int choice, bool byName, bool followOn) {
  error_.clear();
  xbase::Cursor& c = table_.cursor();
  try {
    c.setOrder(bytesOf(byName ? spec_.nameTag : spec_.numberTag));
    const QString callers = filterActive_ != 0 ? filter_ : QString();
    // The parentheses keep a filter such as A .or. B together; without them .and. would bind to A
    // alone.
    const QString tail = callers.trimmed().isEmpty() ? QString() : QStringLiteral(" .and. ( %1 )").arg(callers);
    const QString text = withoutBlanks(boxText);

    if (choice == 0 && text.startsWith(QLatin1Char('/'))) {
      query_ = callers;
      setFilter(callers);
      const QString number = text.mid(1);
      bool found = false;
      // "/123" seeks seven blanks followed by 123. An empty number or one of more than ten bytes
      // is not sought at all.
      if (!number.isEmpty() && ByteLength(number) <= kNumberWidth) {
        c.setOrder(bytesOf(spec_.numberTag));
        found = c.seek(bytesOf(PadLeft(number, kNumberWidth)), false) && !c.eof() && !c.deleted();
        // The seek needs the number tag; the record is noted so that the cursor can be put back on
        // it after the order of the box is set again.
        const std::uint32_t at = found ? c.recno() : 0;
        c.setOrder(bytesOf(byName ? spec_.nameTag : spec_.numberTag));
        if (found) {
          c.go(at);
          return Outcome::Chosen;
        }
      }
      readRows();
      goToRow(0);
      return Outcome::NumberNotFound;
    }

    if (IsBlank(boxText)) {
      query_ = callers;
      setFilter(callers);
      readRows();
    } else {
      query_ = QuickSeekQuery(choice, boxText, false) + tail;
      setFilter(query_);
      readRows();
      // The second pass runs only when the first found nothing, and its query replaces the first
      // in query_, so the query remembered is the one behind the rows.
      if (rows_.empty() && followOn && choice == 0) {
        query_ = QuickSeekQuery(0, boxText, true) + tail;
        setFilter(query_);
        readRows();
      }
    }
    count_ = int(rows_.size());
    // Placed before the outcome is returned, because for a single hit the dialog reads the cursor
    // at once. This holds for a blank box too: if only one record is listed, it is chosen.
    goToRow(0);
    if (count_ == 0) return Outcome::NotFound;
    return count_ == 1 ? Outcome::Chosen : Outcome::Listed;
  } catch (const xbase::Error& e) {
    error_ = QString::fromUtf8(e.what());
    return Outcome::Failed;
  }
}

QuickSeekResult QuickSeekSearch::result() {
  QuickSeekResult r;
  xbase::Cursor& c = table_.cursor();
  // At the end or on a deleted record RecNo stays 0, which the dialog takes as nothing to choose.
  if (c.eof() || c.deleted()) return r;
  r.RecNo = c.recno();
  // Must stay in the same order as the outputs of QuickSeekTable, since the two are matched by
  // index alone.
  QString* out[9] = {&r.Number, &r.Name, &r.Third, &r.Telephone, &r.Fifth, &r.Mobile, &r.PostCode, &r.Address1,
                     &r.Address2};
  for (std::size_t i = 0; i < 9; ++i)
    if (spec_.outputs[i]) *out[i] = table_.text(spec_.outputs[i]);
  return r;
}

// Needs the table still open, as the order and record come from its cursor. After a fresh start
// without a search count is 0, so the next opening starts afresh as well.
QuickSeekState QuickSeekSearch::closingState(int choice, bool byName, bool followOn, const QString& searchText) {
  QuickSeekState s;
  s.choice = choice;
  s.byName = byName;
  s.followOn = followOn;
  xbase::Cursor& c = table_.cursor();
  s.order = c.order();
  s.query = query_;
  s.count = count_;
  s.searchText = searchText;
  s.recno = c.recno();
  return s;
}
