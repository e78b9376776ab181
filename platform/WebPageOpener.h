#pragma once
// Opens a web page in a browser window of its own: the desktop's default browser
// (DesktopWebPageOpener), or a recorder for tests (RecordingWebPageOpener).
//
//   if (!opener.open(url)) MessageOk("... " + url);   // no browser started

#include <QString>
#include <QStringList>

class WebPageOpener {
 public:
  virtual ~WebPageOpener() = default;
  // False when no browser could be started.
  virtual bool open(const QString& url) = 0;
};

class DesktopWebPageOpener : public WebPageOpener {
 public:
  bool open(const QString& url) override;
};

class RecordingWebPageOpener : public WebPageOpener {
 public:
  explicit RecordingWebPageOpener(bool starts = true) : starts_(starts) {}
  bool open(const QString& url) override {
    opened << url;
    return starts_;
  }
  QStringList opened;

 private:
  bool starts_;
};

// True for an address a browser may be given: http:// or https:// and a host.
bool IsWebAddress(const QString& text);
