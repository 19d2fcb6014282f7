#pragma once

#include "platform/data/ModelDescription.h"

// The object model of the app's store "PobboModel": profiles, the settings record and each
// profile's three episode lists.
//
// Versions: raise `PobboModel::version` whenever an entity, attribute or relationship is added
// (only additions: the store brings older files up to date by adding tables and columns, and
// refuses files of a newer version). Never rename or remove anything.
//   1  UserProfile, GlobalSettings, WatchedEpisode, SearchHistory, NewEpisode.
namespace PobboModel {

inline constexpr int version = 1;

// The model's name, also the store file's base name ("PobboModel.sqlite").
QString name();
platform::data::ModelDescription description();

} // namespace PobboModel
