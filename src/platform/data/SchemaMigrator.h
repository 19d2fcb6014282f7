#pragma once

#include "platform/data/CompiledModel.h"

class QSqlDatabase;

namespace platform::data {

// Brings an opened database file up to the model, or refuses it.
//
// A new (empty) file gets every table. A file written for an older version of the same model
// gets the missing tables and columns; its rows are kept. A file that is damaged, not a
// database, not one of our stores, of another model, or of a newer version is refused with a
// message in `error`, and nothing is written to it. All changes happen in one transaction.
//
// Link tables found in the file under the other side's name are adopted, so `model` may change.
bool prepareSchema(QSqlDatabase& database, CompiledModel& model, QString* error);

// Name of the table that records which model and version a file holds.
QString metadataTableName();

} // namespace platform::data
