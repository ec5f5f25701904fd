#pragma once
// The command-line arguments that put a test server on a database: a SQLite file in a test's
// folder, or a fresh database on this test process's private PostgreSQL.
#include <optional>
#include <string>
#include <vector>

#include "servers/profile/tests/postgres_instance.hpp"

namespace servertest {

// "sqlite" or "postgres"; nothing (with the reason in `why`) when PostgreSQL cannot run here.
inline std::optional<std::vector<std::string>> databaseArgs(const std::string& kind,
                                                            const TempDir& dir, std::string& why) {
  if (kind == "sqlite") return std::vector<std::string>{"--sqlite", (dir.path() / "p.sqlite").string()};
  PostgresInstance* pg = PostgresInstance::shared(why);
  if (!pg) return std::nullopt;
  return std::vector<std::string>{"--postgres", pg->freshDatabase()};
}

}  // namespace servertest
