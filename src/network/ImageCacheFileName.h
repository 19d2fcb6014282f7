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
// Hex digits of the digest that marks a name whose id needed replacements.
inline constexpr int digestLength = 12;

// The id's first 22 characters (the whole id when shorter) with every character that could
// change a path replaced by '_': '/', '\\', '%', control characters, a lone half of a surrogate
// pair, and every dot of a run of two or more dots (so "a..b" gives "a__b"; a single dot stays).
// The id is taken as it stands: escapes in it are never decoded. When anything was replaced,
// ".." and the first 12 hex digits of the SHA-256 digest of the whole id follow, so that ids
// differing only in replaced characters keep apart; ids that needed no replacement keep the
// plain name.
//
// The cut comes first and the replacement after it, one character for one '_'. So the name
// depends only on the id's first 22 characters, a replacement is never cut in half (each is a
// single character), and the cut cannot leave a ".." behind (the dots are looked at in the cut
// text, and '_' never forms a new run of dots).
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
