#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Text compared as the app's Norwegian locale compares it: collation puts Æ, Ø and Å after Z,
// and "ignoring diacritics" drops the marks that a canonical decomposition splits off (Å is an
// A with a ring; Æ and Ø are letters of their own and stay themselves). Main thread only: the
// collator is shared.
class TextMatching {
public:
    // Negative, zero or positive as `a` sorts before, with or after `b`, ignoring case.
    static int localizedCaseInsensitiveCompare(const QString& a, const QString& b);
    // The list in that order; texts that compare equal keep their order.
    static void sortLocalizedCaseInsensitive(QStringList& texts);

    // `text` begins with `prefix`, ignoring case.
    static bool hasPrefixIgnoringCase(const QString& text, const QString& prefix);
    // `text` begins with `prefix`, ignoring case and diacritics.
    static bool hasPrefixIgnoringCaseAndDiacritics(const QString& text, const QString& prefix);

    // The text decomposed canonically, its combining marks dropped.
    static QString removingDiacritics(const QString& text);
};

} // namespace platform
