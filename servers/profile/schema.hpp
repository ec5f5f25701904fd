#pragma once
// The columns of the profiles table, shared by both databases: one per member of a player
// object, named as on the wire.

#include <string>

#include "protocol/profile/wire.hpp"

namespace emberkin::server::schema {

// "name", "id", "level", ... quoted and joined by ", " (the column list of every profile query).
inline std::string profileColumns() {
  std::string out;
  for (auto f : profileproto::profileFields) {
    if (!out.empty()) out += ", ";
    out += "\"" + std::string(f) + "\"";
  }
  return out;
}

// The integer columns' definitions for CREATE TABLE, each "\"Wins\" BIGINT NOT NULL".
inline std::string integerColumnDefinitions() {
  std::string out;
  for (size_t i = 2; i < profileproto::profileFields.size(); ++i)
    out += ", \"" + std::string(profileproto::profileFields[i]) + "\" BIGINT NOT NULL";
  return out;
}

// "\"name\" = excluded.\"name\", ..." for every column but "id", for an upsert.
inline std::string upsertAssignments() {
  std::string out;
  for (auto f : profileproto::profileFields) {
    if (f == profileproto::idField) continue;
    if (!out.empty()) out += ", ";
    out += "\"" + std::string(f) + "\" = excluded.\"" + std::string(f) + "\"";
  }
  return out;
}

}  // namespace emberkin::server::schema
