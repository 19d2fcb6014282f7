/*
 * Walks the format once, copying plain characters and expanding each "%" by the character that
 * follows it; a lone "%" at the very end is kept.
 */
#include "helpers/TextFormat.h"

namespace TextFormat {

QString fill(const QString& format, const QStringList& arguments)
{
    QString out;
    out.reserve(format.size());
    qsizetype nextArgument = 0;
    const auto argument = [&](qsizetype index) { return index < arguments.size() ? arguments.at(index) : QString(); };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        const QChar next = i + 1 < format.size() ? format.at(i + 1) : QChar();
        if (c != u'%') {
            out += c;
        } else if (next == u'%') {
            out += u'%';
            ++i;
        } else if (next == u'@') {
            out += argument(nextArgument++);
            ++i;
        } else if (next >= u'1' && next <= u'9' && format.mid(i + 2, 2) == QStringLiteral("$@")) {
            // Numbered placeholders leave the "%@" counter alone: "%2$@ %@" with ["a","b"] gives
            // "b a".
            out += argument(next.unicode() - u'1');
            i += 3;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace TextFormat
