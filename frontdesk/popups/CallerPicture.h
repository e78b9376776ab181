#pragma once
// The big caller pop-up's picture of a caller, apart from its window.
//
// Files in the data folder's IMAGE\ folder: "M" + customer number + ".OLE" (or "MP",
// or "MC" for the kind "C"), the number trimmed. Each holds one ordinary picture
// (PNG as this program writes it; any picture format Qt reads is read by its
// content, whatever the name says). Files of the earlier Windows system hold an
// embedded OLE object, which cannot be shown here: they are recognised, reported and
// never replaced without the user's yes. KVIMAGE.INI [STAT] in the same folder says
// whether a picture is stretched to its pane ("S") or shown unscaled; this program
// only reads it.

#include <QImage>
#include <QString>

struct CallerPictureFile {
  QString path;        // the file shown, or the one a save would create ("M" file)
  QString stretchKey;  // its key in KVIMAGE.INI [STAT]
};

// The picture file of a caller: for kind "C" the "MC" file; otherwise the "M" file
// when it exists, else the "MP" file when it exists, else the "M" file. Empty path
// for an empty number or one that cannot be a file name (a path separator in it).
CallerPictureFile ChooseCallerPicture(const QString& dataFolder, const QString& customerNo, const QString& mode);

// KVIMAGE.INI [STAT] key is "S" (a missing file or key: not stretched).
bool CallerPictureStretched(const QString& dataFolder, const QString& key);

// Files larger than this are not read.
constexpr qint64 kCallerPictureMaxBytes = 32 * 1024 * 1024;

struct CallerPictureLoad {
  QImage image;     // null when nothing can be shown
  QString problem;  // why not, for the user (empty when the file is missing or shown)
  bool foreign = false;  // a file of the earlier system (an OLE object)
};
// Reads a picture by content. A missing file gives a null image and no problem.
CallerPictureLoad LoadCallerPicture(const QString& path);

// A file of the earlier system (an OLE compound document).
bool IsOlePictureFile(const QString& path);

// Writes the image as PNG in place of path (core/lib/FileReplace; the folder created
// when missing); a failed write leaves path as it was. False with *error.
bool SaveCallerPicture(const QImage& image, const QString& path, QString* error);
