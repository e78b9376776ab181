#include "core/data/OpenRule.h"

#include "core/lib/Paths.h"
#include "core/lib/Settings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace openrule {
namespace {

using xbase::Error;

int openWaitMs = 60000;
// How long one attempt to hold the table alone waits before looking again.
constexpr int kExclusiveTryMs = 250;

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

Error withText(const Error& original, const QString& text) { return Error(original.kind(), text.toStdString()); }

Error openFailure(const Error& e, const QString& name, const QString& folder) {
  switch (e.kind()) {
    case Error::Kind::NotFound:
      return withText(e, missingTableMessage(name, folder));
    case Error::Kind::Exclusive:
      return withText(e, QStringLiteral("%1 테이블을 다른 사용자가 단독으로 사용하고 있어 열 수 없습니다.\n"
                                        "잠시 후 다시 시도하십시오.")
                             .arg(name));
    default:
      return withText(e, QStringLiteral("%1 테이블을 열 수 없습니다.\n%2").arg(name, QString::fromStdString(e.what())));
  }
}

Error indexFailure(const Error& e, const QString& name, const QString& indexName) {
  if (e.kind() == Error::Kind::Exclusive)
    return withText(e, QStringLiteral("%1 테이블의 색인 파일(%2)을 만들 수 없습니다.\n"
                                      "색인을 만들려면 테이블을 단독으로 열어야 하는데 다른 사용자가 사용하고 있습니다.\n"
                                      "모든 사용자가 이 테이블을 닫은 뒤 다시 시도하십시오.")
                           .arg(name, indexName));
  return withText(e, QStringLiteral("%1 테이블의 색인 파일(%2)을 만들 수 없습니다.\n%3")
                         .arg(name, indexName, QString::fromStdString(e.what())));
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string withoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

// The index holds exactly the tags of the layout, in their order, on the same keys.
bool sameTags(const std::vector<xbase::TagDef>& have, const std::vector<xbase::TagDef>& want) {
  if (have.size() != want.size()) return false;
  for (std::size_t i = 0; i < have.size(); ++i) {
    if (upper(have[i].name) != upper(want[i].name)) return false;
    if (upper(withoutBlanks(have[i].expression)) != upper(withoutBlanks(want[i].expression))) return false;
    if (have[i].unique != want[i].unique) return false;
  }
  return true;
}

}  // namespace

QString missingTableMessage(const QString& tableName, const QString& folder) {
  // The post-code tables live in the program's own ZIPCODE folder, not with the data.
  const bool zipFolder =
      QDir::cleanPath(folder) == QDir::cleanPath(paths::resolvePath(paths::programFolder(), "ZIPCODE"));
  const QString where = zipFolder ? QStringLiteral("프로그램 폴더의 ZIPCODE 폴더에 우편번호 테이블을")
                                  : QStringLiteral("데이타 폴더에 테이블을");
  return QStringLiteral("%1 테이블 파일이 없습니다.\n폴더: %2\n\n%3 설치한 뒤 다시 시도하십시오.")
      .arg(tableName, QDir::toNativeSeparators(folder), where);
}

void setOpenWait(int milliseconds) { openWaitMs = std::max(milliseconds, 0); }
int openWait() { return openWaitMs; }

void open(const QString& folder, DataSet& dataSet, const xbase::TableDef& def, const Options& options,
          const QString& tableName) {
  dataSet.close();
  const QString name = tableName.isEmpty() ? QString::fromStdString(def.fileName) : tableName;
  const QString path = paths::resolvePath(folder, name);
  const QFileInfo info(path);
  if (!info.isFile()) throw Error(Error::Kind::NotFound, missingTableMessage(name, folder).toStdString());
  const std::string file = localPath(path);

  // One wait for everything another workstation does meanwhile.
  QDeadlineTimer waitUntil(openWait());
  const auto left = [&] { return int(std::min<qint64>(waitUntil.remainingTime(), std::numeric_limits<int>::max())); };
  const bool withTags = options.buildTags && !def.tags.empty();
  bool built = false;
  std::shared_ptr<xbase::Table> table;
  for (;;) {
    try {
      // Waits while another holds the table alone (building its index).
      table = xbase::Table::open(file, xbase::OpenMode::Shared, left());
    } catch (const Error& e) {
      throw openFailure(e, name, folder);
    }
    if (built || !withTags || !(options.rebuild || !table->hasIndexFile() || !sameTags(table->tags(), def.tags)))
      break;

    const QString indexPath = QString::fromLocal8Bit(table->indexPath().c_str());
    const QString indexName = QFileInfo(indexPath).fileName();
    const bool indexExisted = QFileInfo::exists(indexPath);
    table.reset();
    std::shared_ptr<xbase::Table> exclusive;
    try {
      // A short wait: whoever else has it open may be about to build the index
      // itself; the shared open above then waits for that and finds it built.
      exclusive = xbase::Table::open(file, xbase::OpenMode::Exclusive, std::min(left(), kExclusiveTryMs));
    } catch (const Error& e) {
      // A rebuild asked for while others work on the table is theirs to allow.
      if (e.kind() == Error::Kind::Exclusive && !options.rebuild && left() > 0) continue;
      throw indexFailure(e, name, indexName);
    }
    try {
      exclusive->buildTags(def.tags);
    } catch (const Error& e) {
      // Leave the folder as it was: an index file this build created goes again.
      exclusive.reset();
      if (!indexExisted && QFileInfo::exists(indexPath)) QFile::remove(indexPath);
      throw indexFailure(e, name, indexName);
    }
    built = true;
  }

  try {
    table->setCommitLevel(options.commitFull && IsAutoSaveMode() ? xbase::CommitLevel::Full
                                                                  : xbase::CommitLevel::Normal);
    dataSet.attach(info.absolutePath(), info.fileName(), std::move(table));
    xbase::Cursor& cursor = dataSet.cursor();
    if (withTags) cursor.setOrder(1);
    cursor.first();
  } catch (const Error& e) {
    dataSet.close();
    throw withText(e, QStringLiteral("%1 테이블을 열 수 없습니다.\n%2").arg(name, QString::fromStdString(e.what())));
  }
}

}  // namespace openrule
