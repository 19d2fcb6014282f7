#pragma once

#include <QString>

namespace platform::net {

// Percent-encoding of text that goes into a URL. The text is taken as UTF-8 and every byte
// outside the kept set becomes %XX with upper-case hex digits.

// Keeps only A-Z a-z 0-9 - _ ~ ; everything else, "." included, is encoded.
QString percentEncodeUnreserved(const QString& text);

// For one path segment: keeps letters, digits and - . _ ~ ! $ & ' ( ) * + , ; = : @ ;
// encodes "/", "?", "#", "%", spaces and everything else.
QString percentEncodePathSegment(const QString& text);

// For a query parameter's name or value: keeps letters, digits and - . _ ~ ! $ ' ( ) * , ; : @ / ? ;
// encodes "&", "=", "+", "#", "%", spaces and everything else.
QString percentEncodeQueryValue(const QString& text);

} // namespace platform::net
