#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform {

// Reader and writer of XML property lists (format version 1.0).
//
// Values are QVariants:
//   dict    -> QVariantMap           array   -> QVariantList
//   string  -> QString               integer -> qlonglong (qulonglong above the signed range)
//   real    -> double                true/false -> bool
//   date    -> QDateTime in UTC      data    -> QByteArray
// The writer also accepts the other integer widths, float, QStringList and QVariantHash.
//
// Writing then reading gives an equal value: reals are written in their shortest exact form,
// and dates keep their milliseconds (a fraction is written only when there is one). Damaged
// input never crashes; every failure comes back as std::nullopt with a readable error.
class PropertyList {
public:
    // Parses a whole document. On failure returns std::nullopt and, when `error` is given,
    // says what is wrong and where (line and column where known).
    static std::optional<QVariant> parse(const QByteArray& document, QString* error = nullptr);

    // Serialises `value` as an XML property list document. Fails for values a property list
    // cannot hold (a null QVariant, an unsupported type, text with characters XML forbids).
    static std::optional<QByteArray> serialize(const QVariant& value, QString* error = nullptr);

    // Reads and parses the file at `path`.
    static std::optional<QVariant> readFile(const QString& path, QString* error = nullptr);

    // Serialises `value` and replaces the file at `path` atomically (nothing is written when
    // serialisation fails). The folder must exist.
    static bool writeFile(const QString& path, const QVariant& value, QString* error = nullptr);

    // Whether `value` is made only of the kinds above (so that serialize would succeed,
    // text characters aside).
    static bool isPropertyListValue(const QVariant& value);

    // Whether `text` can be written as a string or key: no control characters other than tab,
    // line feed and carriage return, no U+FFFE or U+FFFF, no unpaired surrogate.
    static bool canHoldText(const QString& text);

    // Whether a QVariant of this type is an integer (of any width, signed or not): the types
    // written as <integer>.
    static bool isIntegerType(int typeId);

    // Nesting deeper than this is refused on reading, so a hostile file cannot exhaust the stack.
    static constexpr int maximumDepth = 512;
};

} // namespace platform
