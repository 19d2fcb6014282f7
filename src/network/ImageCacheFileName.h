#pragma once

#include <QString>

#include <optional>

// Names and paths of the picture files of the image cache. A picture's file is named after its
// image id and width, "<id>@<width>.jpeg", so the name of every file can be rebuilt from an
// index entry alone. Image ids come from the catalogue and are not trusted as path material:
// characters that could change the path are replaced, and every path handed out is checked to
// name a file directly inside the cache folder.
namespace ImageCacheFileName {

// Only this many characters of an image id go into its file name.
inline constexpr int idPrefixLength = 22;

// The id's first 22 characters (the whole id when shorter) with every path-changing character
// ('/', '\\', control characters, a lone half of a surrogate pair) replaced by '_'.
QString safeIdPart(const QString& imageId);

// "<safe id part>@<width>.jpeg".
QString fileNameFor(const QString& imageId, qint64 width);

// Whether `name` is a plain file name: not empty, not "." or "..", without '/', '\\' or NUL.
bool isPlainFileName(const QString& name);

// `name` inside `folder`, or nothing when `name` is not a plain file name (so the path would
// leave the folder or name the folder itself) or `folder` is empty.
std::optional<QString> pathInsideFolder(const QString& folder, const QString& name);

// The part of `path` after `folder` and its "/": the name the index stores. A path outside
// the folder is returned unchanged.
QString strippedFilePath(const QString& folder, const QString& path);

} // namespace ImageCacheFileName
