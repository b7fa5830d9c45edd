// The one archive form of each drawing value (points, sizes, rectangles, transforms,
// colours, fonts, paths, attributed strings, images), as keyed-archive helpers and as
// CBOR values for arrays and dictionaries. Reading treats the bytes as outside input:
// a value of the wrong shape, with non-finite numbers or with counts that disagree with
// its data reads as the default (or as nothing, for the values that may be nil).
#pragma once

#include "platform/drawing/AffineTransform.h"
#include "platform/drawing/AttributedString.h"
#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Color.h"
#include "platform/drawing/Font.h"
#include "platform/drawing/Geometry.h"
#include "platform/drawing/Image.h"
#include "platform/drawing/MovedPaths.h"

#include <QCborValue>
#include <QString>

#include <optional>
#include <vector>

namespace platform {

class KeyedArchiver;
class KeyedUnarchiver;
namespace archive {
class Document;
}

// Bounds on decoded paths: more elements, or a longer dash, is damage.
inline constexpr qsizetype kMaxArchivedPathElements = 4 * 1024 * 1024;
inline constexpr qsizetype kMaxArchivedDashCount = 64;
// Bound on the elements of all the paths of one packed list together.
inline constexpr qsizetype kMaxArchivedPackedElements = 16 * 1024 * 1024;

// Forms:
//   point [x, y]; size [width, height]; rectangle [x, y, width, height];
//   transform [m11, m12, m21, m22, dx, dy]; colour [space, red, green, blue, alpha];
//   font [name, size]; image: its bytes;
//   path { "types": bytes, one element type each, "points": bytes, x and y of every
//          point as little-endian IEEE doubles (one point per move or line, three per
//          curve, none per close), "width", "cap", "join", "miter", "winding",
//          "dash": [...], "phase" };
//   attributed string { "text": text, "runs": [[length, font, colour], ...] }.
QCborValue toCbor(const Point& p);
QCborValue toCbor(const Size& s);
QCborValue toCbor(const Rect& r);
QCborValue toCbor(const AffineTransform& t);
QCborValue toCbor(const Color& c);
QCborValue toCbor(const Font& f);
QCborValue toCbor(const BezierPath& p);
QCborValue toCbor(const AttributedString& s);
QCborValue toCbor(const Image& image);
// The path form written straight onto archive bytes: the bytes toCbor(p).toCbor() makes,
// without building the value first (a long series' line holds a million elements).
void appendBezierPath(QByteArray& out, const BezierPath& p);

// A list of paths that share one stroke state, as a large series holds one symbol per
// point: { "stroke": a path with no elements carrying the stroke state, "shape": the
// "types" and "points" of the shape the paths are moved from, "kinds": bytes, one per
// path (0: the shape moved, 1: the shape moved and nudged, 2: a path of its own, 3: an
// empty path with the default stroke state), "offsets": bytes, x and y (little-endian
// doubles) by which the shape is moved, for every path but the empty ones, "nudges":
// compressed bytes, one signed step count (in units of the last place) per coordinate of
// each nudged path, "own": [{ "types", "points" }, ...] for the paths of their own }.
// Nothing when the paths' stroke states differ (their own forms are needed then). The
// reader refuses the whole list when any part is damaged, non-finite or out of bounds.
// A list of 4096 paths or more writes "compressedKinds" (the kinds through qCompress) in
// place of "kinds". The list of paths writes its first path as the shape.
std::optional<QCborValue> packedPathsToCbor(const std::vector<BezierPath>& paths);
// A list of moved paths in the same form: the shape as the list holds it and each path's
// move, so a reader's sums are the list's own (no nudges).
std::optional<QCborValue> packedPathsToCbor(const MovedPaths& paths);
std::optional<std::vector<BezierPath>> packedPathsFromCbor(const QCborValue& v);
std::optional<MovedPaths> movedPathsFromCbor(const QCborValue& v);

// Plain values: the fallback when the value is missing or damaged.
Point pointFromCbor(const QCborValue& v, Point fallback = {});
Size sizeFromCbor(const QCborValue& v, Size fallback = {});
Rect rectFromCbor(const QCborValue& v, Rect fallback = {});
AffineTransform transformFromCbor(const QCborValue& v, const AffineTransform& fallback = {});
// Values that may be nil: nothing when missing or damaged.
std::optional<Color> colorFromCbor(const QCborValue& v);
std::optional<Font> fontFromCbor(const QCborValue& v);
std::optional<BezierPath> pathFromCbor(const QCborValue& v);
// The same read in place from a parsed archive's node, as a long line is opened.
std::optional<BezierPath> pathFromArchive(const archive::Document& archive, quint32 node);
// Runs that do not cover the text are repaired: lengths are clamped to the text and
// characters no run covers take the last run's attributes (the defaults if none).
std::optional<AttributedString> attributedStringFromCbor(const QCborValue& v);
// Undecodable bytes are still kept (Image::isValid tells).
std::optional<Image> imageFromCbor(const QCborValue& v);

// Keyed-archive helpers, one per value. The optional ones write nil for nothing.
void encodePoint(KeyedArchiver& coder, const Point& p, const QString& forKey);
void encodeSize(KeyedArchiver& coder, const Size& s, const QString& forKey);
void encodeRect(KeyedArchiver& coder, const Rect& r, const QString& forKey);
void encodeAffineTransform(KeyedArchiver& coder, const AffineTransform& t, const QString& forKey);
void encodeColor(KeyedArchiver& coder, const std::optional<Color>& c, const QString& forKey);
void encodeFont(KeyedArchiver& coder, const std::optional<Font>& f, const QString& forKey);
void encodeBezierPath(KeyedArchiver& coder, const std::optional<BezierPath>& p, const QString& forKey);
void encodeAttributedString(
    KeyedArchiver& coder, const std::optional<AttributedString>& s, const QString& forKey);
void encodeImage(KeyedArchiver& coder, const std::optional<Image>& image, const QString& forKey);

Point decodePointForKey(const KeyedUnarchiver& coder, const QString& key);
Size decodeSizeForKey(const KeyedUnarchiver& coder, const QString& key);
Rect decodeRectForKey(const KeyedUnarchiver& coder, const QString& key);
// The identity when missing or damaged.
AffineTransform decodeAffineTransformForKey(const KeyedUnarchiver& coder, const QString& key);
std::optional<Color> decodeColorForKey(const KeyedUnarchiver& coder, const QString& key);
std::optional<Font> decodeFontForKey(const KeyedUnarchiver& coder, const QString& key);
std::optional<BezierPath> decodeBezierPathForKey(const KeyedUnarchiver& coder, const QString& key);
std::optional<AttributedString> decodeAttributedStringForKey(
    const KeyedUnarchiver& coder, const QString& key);
std::optional<Image> decodeImageForKey(const KeyedUnarchiver& coder, const QString& key);

// Lets these values travel inside QVariant arrays and dictionaries of an archive (as
// archive::registerVariantCodec describes). Programs call it once at start-up, before
// reading or writing archives; calling it again does nothing.
void registerDrawingValueCodecs();

} // namespace platform
