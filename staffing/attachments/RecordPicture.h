#pragma once
// The picture of a site, team or member record: <data>\Image\<key>.<kind>, the key
// being the record's kind letter and its trimmed number without "*" ("P12"), the
// kind one of jpg, jpeg, bmp, ico, emf, wmf (looked for in this order).
//
// Reading: jpg, jpeg, bmp and ico (and any other picture Qt reads, told by the
// file's contents) through Qt's image readers; the Windows metafiles .emf and .wmf,
// which Qt cannot read, are turned into SVG (libemf2svg, libwmf) and drawn with Qt
// SVG in a child process held to a second of processor time and 200 MB.
//
// Every picture is bounded before it is drawn: a metafile's records (20,000), the bytes
// of its drawing commands (1 MB) and of its bitmaps (16 MB); a raster picture's memory
// (128 MB, drawn at most 2048 pixels a side). A picture past a bound is refused as one
// that cannot be read ("사진으로 읽을 수 없는 파일입니다."). Windows draw pictures
// through PictureDrawer (off their own thread, once per file version).
//
// Storing a new picture: the file's kind is the text after its last "."; only the
// six kinds are taken, and only a picture that can be read. The copy is put in place
// whole (core/lib/FileReplace: in place on a file server, where a viewer of the old
// picture would make a renamed-over file vanish); the record's other pictures are
// removed only after that, so a copy that fails leaves the old picture as it was.

#include <QImage>
#include <QString>
#include <QStringList>

// "jpg", "jpeg", "bmp", "ico", "emf", "wmf".
const QStringList& PictureKinds();

// kind + number trimmed, every "*" and blank removed ("P" + "        12" = "P12").
// Empty when nothing is left of the number, or no file of Image\ may be named after
// it (core/lib/FolderEntry).
QString RecordPictureKey(QChar kind, const QString& number);

// The record's picture file: the first of the six kinds that exists under
// <dataFolder>\Image (empty when none does, or the key is empty).
QString FindRecordPicture(const QString& dataFolder, const QString& key);

// The picture of a file of any of the six kinds. A null image, with a Korean
// reason in *error, when the file cannot be read or is no picture.
QImage ReadPictureFile(const QString& path, QString* error = nullptr);

// The text after the last "." of the file's name, lower-cased (empty without one).
QString PictureKindOf(const QString& path);

struct PictureStoreResult {
  bool ok = false;
  QString path;   // the stored picture
  QString error;  // for the user when !ok
};

// Copies source as the record's picture <dataFolder>\Image\<key>.<kind> (the folder
// made when missing), then removes the record's pictures of the other kinds.
PictureStoreResult StoreRecordPicture(const QString& dataFolder, const QString& key, const QString& source);
