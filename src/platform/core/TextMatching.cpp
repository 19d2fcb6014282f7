/*
 * Implements the Norwegian text helpers on one case-insensitive Bokmål collator built on first
 * use. Prefix checks either ignore case only, or also strip diacritics by canonical decomposition
 * on both sides.
 */
#include "platform/core/TextMatching.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace platform {

namespace {

const QCollator& norwegianCollator()
{
    // Built once by the lambda on the first call; sharing this static is why callers stay on one
    // thread.
    static const QCollator collator = [] {
        QCollator made(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

bool isCombiningMark(QChar::Category category)
{
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

} // namespace

int TextMatching::localizedCaseInsensitiveCompare(const QString& a, const QString& b)
{
    return norwegianCollator().compare(a, b);
}

void TextMatching::sortLocalizedCaseInsensitive(QStringList& texts)
{
    const QCollator& collator = norwegianCollator();
    std::stable_sort(texts.begin(), texts.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

bool TextMatching::hasPrefixIgnoringCase(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool TextMatching::hasPrefixIgnoringCaseAndDiacritics(const QString& text, const QString& prefix)
{
    // Both sides are stripped, so "ale" matches "Ålesund" and "Åle" matches "Alesund"; "o" does
    // not match "Ørsta", as Ø has no decomposition.
    return removingDiacritics(text).startsWith(removingDiacritics(prefix), Qt::CaseInsensitive);
}

QString TextMatching::removingDiacritics(const QString& text)
{
    // Form D splits Å into A followed by a combining ring, which the loop drops.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!isCombiningMark(c.category()))
            kept.append(c);
    }
    return kept;
}

} // namespace platform
