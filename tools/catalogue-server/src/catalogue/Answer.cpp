/*
 * Builds the catalogue server's HTTP answers: factory functions fill in status, content type and
 * body, and JSON bodies are written compactly by jsonText.
 */
#include "catalogue/Answer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace catalogue {

QByteArray jsonText(const QJsonValue& value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument only holds objects and arrays: write the scalar inside a one-element
    // array and take the brackets off.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The string "a" is written as ["a"]; dropping the first and last byte leaves "a" with its
    // quotes, and null likewise becomes null.
    return wrapped.mid(1, wrapped.size() - 2);
}

Answer Answer::json(const QJsonValue& value, int status)
{
    Answer answer;
    answer.status = status;
    answer.body = jsonText(value);
    return answer;
}

Answer Answer::text(const QByteArray& body, const QByteArray& contentType, int status)
{
    Answer answer;
    answer.status = status;
    answer.contentType = contentType;
    answer.body = body;
    return answer;
}

Answer Answer::notFound(const QString& path)
{
    // Keeps the default JSON content type, since json sets only status and body.
    return json(QJsonObject{{"error", "Not Found"}, {"path", path}}, 404);
}

}  // namespace catalogue
