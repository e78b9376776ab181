#pragma once
// The picture of a site, team or member record: <data>\Image\<key>.<kind>, the key
// being the record's kind letter and its trimmed number without "*" ("S12"), the kind
// one of jpg, jpeg, bmp, ico, emf, wmf (looked for in this order).
//
// Qt reads jpg, jpeg, bmp and ico (told by the file's contents). The Windows
// metafiles .emf and .wmf are taken and stored like the others when their header
// says they are metafiles, but Qt cannot draw them: LoadPictureImage gives no image
// and a note for the picture area then.
//
// Storing a new picture copies the chosen file first, under a temporary name put in
// place whole, and removes the record's pictures of the other kinds only after that,
// so a copy that fails leaves the old picture as it was.

#include <QImage>
#include <QString>
#include <QStringList>

// "jpg", "jpeg", "bmp", "ico", "emf", "wmf".
const QStringList& RecordPictureKinds();

// The text after the last "." of the file's name, lower-cased (empty without one).
QString PictureKindOf(const QString& path);

// The record's picture file: the first of the six kinds that exists under
// <dataFolder>\Image (empty when none does, or the key is empty).
QString FindRecordPictureFile(const QString& dataFolder, const QString& key);

// The picture of a file. A null image with a Korean text in *note when the file is a
// metafile (which cannot be drawn here), cannot be read or is no picture.
QImage LoadPictureImage(const QString& path, QString* note = nullptr);

// True when the file is a picture of one of the six kinds (its contents decide; the
// kind is its name's ending); false with a Korean reason otherwise.
bool CheckPictureFile(const QString& path, QString* error = nullptr);

struct PictureCopyResult {
  bool ok = false;
  QString path;   // the stored picture
  QString error;  // for the user when !ok, or a picture of another kind left behind
};

// Copies source as <dataFolder>\Image\<key>.<kind> (the folder made when missing),
// then removes the key's pictures of the other kinds.
PictureCopyResult StoreRecordPictureCopy(const QString& dataFolder, const QString& key, const QString& source);
