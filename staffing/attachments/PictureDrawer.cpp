/*
 * Draws picture files on a worker thread and answers on the window's thread, with a short list of
 * recent results shared by all drawers. show() numbers each request, answers from the list if the
 * file is unchanged, and otherwise starts a job and waits briefly for it. When the wait runs out,
 * a call queued by the job answers instead. The counters in State, guarded by its mutex, keep a
 * request from being answered twice and drop one that a newer request has replaced.
 */
#include "staffing/attachments/PictureDrawer.h"

#include "staffing/attachments/RecordPicture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>

#include <sys/stat.h>

namespace {

std::atomic<long long> g_drawings{0};
std::atomic<int> g_momentMs{150};

// The file as it is now: a changed file is drawn again.
struct Version {
  QString path;
  qint64 size = -1;
  long long modified = 0, changed = 0;
  quint64 inode = 0;
  bool operator==(const Version&) const = default;
};

Version versionOf(const QString& path) {
  Version v;
  v.path = path;
  struct stat st {};
  // A file that cannot be examined keeps size -1, so it differs from the same path once the file
  // is there.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return v;
  v.size = st.st_size;
  v.modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  // The change time and inode also tell apart a file replaced by one with the same size and
  // modification time.
  v.changed = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  v.inode = st.st_ino;
  return v;
}

struct Drawn {
  Version version;
  QImage image;
  QString error;
};

// The latest pictures drawn, the newest first, within a few and a bound of memory.
constexpr std::size_t kKeptPictures = 8;
constexpr qint64 kKeptBytes = 64LL * 1024 * 1024;
std::mutex g_keptMutex;
std::list<Drawn> g_kept;

bool kept(const Version& v, Drawn& out) {
  std::lock_guard lock(g_keptMutex);
  for (auto it = g_kept.begin(); it != g_kept.end(); ++it) {
    if (!(it->version == v)) continue;
    // A hit moves to the front, so the pictures dropped first are those not shown for longest.
    g_kept.splice(g_kept.begin(), g_kept, it);
    out = g_kept.front();
    return true;
  }
  return false;
}

void keep(const Drawn& d) {
  std::lock_guard lock(g_keptMutex);
  g_kept.remove_if([&](const Drawn& k) { return k.version.path == d.version.path; });
  g_kept.push_front(d);
  qint64 bytes = 0;
  std::size_t n = 0;
  for (auto it = g_kept.begin(); it != g_kept.end();) {
    bytes += it->image.sizeInBytes();
    ++n;
    // The newest picture stays even if it alone is past the bound. At 2048 by 2048 and 4 bytes a
    // pixel a picture takes 16 MB, so four fit and a fifth is dropped.
    if (n > 1 && (n > kKeptPictures || bytes > kKeptBytes))
      it = g_kept.erase(it);
    else
      ++it;
  }
}

// One drawing at a time for the whole program: pictures are bounded, and a second
// one at once would only double the memory.
QThreadPool& pool() {
  // The pool is never deleted: its destructor would wait for a running drawing when the program
  // ends.
  static QThreadPool* p = [] {
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(5000);
    return pool;
  }();
  return *p;
}

}  // namespace

// Shared with the jobs, which may still lock it after the drawer is gone.
struct PictureDrawer::State {
  std::mutex mutex;
  std::condition_variable done;
  quint64 asked = 0;     // the latest request
  quint64 answered = 0;  // the latest request answered
};

PictureDrawer::PictureDrawer(QObject* parent) : QObject(parent), state_(std::make_shared<State>()) {}

PictureDrawer::~PictureDrawer() = default;

long long PictureDrawer::drawings() { return g_drawings.load(); }
void PictureDrawer::setMomentMs(int ms) { g_momentMs = ms; }

bool PictureDrawer::busy() const {
  std::lock_guard lock(state_->mutex);
  return state_->answered != state_->asked;
}

void PictureDrawer::show(const QString& path, Shown shown) {
  quint64 request = 0;
  {
    std::lock_guard lock(state_->mutex);
    // Taken even for an empty path, so that a drawing still under way is no longer answered.
    request = ++state_->asked;
  }
  auto answer = [this, request](const Drawn& d, const Shown& to) {
    {
      std::lock_guard lock(state_->mutex);
      if (request != state_->asked) return;
      state_->answered = request;
    }
    // Called without the lock, since the receiver may call show() or busy(), which take it.
    if (to) to(d.image, d.error);
  };
  if (path.isEmpty()) return answer(Drawn{}, shown);
  const Version version = versionOf(path);
  Drawn d;
  if (kept(version, d)) return answer(d, shown);

  // show() may return before the job ends, so both own what the job writes.
  auto result = std::make_shared<Drawn>();
  auto finished = std::make_shared<bool>(false);
  std::shared_ptr<State> state = state_;
  QPointer<PictureDrawer> self(this);
  pool().start([state, request, version, result, finished, self, shown, answer] {
    {
      std::lock_guard lock(state->mutex);
      // The result stays without a path here, which the wait below does not take for a picture.
      if (request != state->asked) {  // another picture is wanted by now
        *finished = true;
        state->done.notify_all();
        return;
      }
    }
    Drawn d{version, {}, {}};
    d.image = ReadPictureFile(version.path, &d.error);
    ++g_drawings;
    // Kept even when another picture is wanted by now, so this one need not be drawn again later.
    keep(d);
    {
      std::lock_guard lock(state->mutex);
      *result = d;
      *finished = true;
    }
    state->done.notify_all();
    // Answered later on the window's thread, when show() has stopped waiting.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, result, shown, answer, state, request] {
          if (!self) return;
          {
            std::lock_guard lock(state->mutex);
            if (state->answered == request) return;  // answered within the moment
          }
          answer(*result, shown);
        },
        Qt::QueuedConnection);
  });
  std::unique_lock lock(state_->mutex);
  // Waiting releases the mutex so that the job can store its result. The queued call needs this
  // thread's event loop, so it runs only after show() has returned and then finds the request
  // already answered.
  if (state_->done.wait_for(lock, std::chrono::milliseconds(g_momentMs.load()), [&] { return *finished; }) &&
      request == state_->asked && !result->version.path.isEmpty()) {
    const Drawn now = *result;
    // answer() locks the same mutex and would deadlock if it were still held.
    lock.unlock();
    answer(now, shown);
  }
}
