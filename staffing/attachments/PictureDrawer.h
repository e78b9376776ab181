#pragma once
// Record pictures drawn away from the window's thread. A window asks for the picture
// of a file and is answered on its own thread: at once with a picture drawn before (the
// same file, unchanged, kept in memory for the process), at once too when the drawing
// ends within a moment, otherwise later, when it is drawn, unless the window asked for
// another picture meanwhile (only the latest request is answered). So a register never
// waits for a picture longer than a moment, and a record shown again is not drawn again.
//
//   drawer_.show(path, [this](const QImage& image, const QString& error) { ... });

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class PictureDrawer : public QObject {
  Q_OBJECT

 public:
  using Shown = std::function<void(const QImage& image, const QString& error)>;

  explicit PictureDrawer(QObject* parent = nullptr);
  ~PictureDrawer() override;

  // The picture of path (ReadPictureFile); an empty path answers a null image at once.
  void show(const QString& path, Shown shown);
  // True while a drawing asked for is not answered yet.
  bool busy() const;

  // Pictures drawn by every drawer of the process (not those taken from memory).
  static long long drawings();
  // How long show() waits for a drawing before it answers later (tests set 0).
  static void setMomentMs(int ms);

 private:
  struct State;
  std::shared_ptr<State> state_;
};
