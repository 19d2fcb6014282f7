/*
 * Each overload writes its value as compact JSON text through QJsonDocument, while a QString is
 * only wrapped in quotes, without escaping.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <ostream>

// Readable failure messages for Qt values in GoogleTest assertions (found by argument lookup).
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QJsonObject& object, std::ostream* out)
{
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QJsonArray& array, std::ostream* out)
{
    *out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QJsonValue& value, std::ostream* out)
{
    // QJsonDocument holds only an object or an array, so a single value is wrapped in a
    // one-element array and prints as e.g. [12.5]; undefined is written as a word instead.
    if (value.isUndefined())
        *out << "undefined";
    else
        *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}
