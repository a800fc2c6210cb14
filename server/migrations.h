// The schema as numbered steps, each applied once, in order, at start.
#pragma once

#include <vector>

struct TMigration {
  int Number;
  const char* Name;
  const char* Sql;
};
const std::vector<TMigration>& Migrations();
