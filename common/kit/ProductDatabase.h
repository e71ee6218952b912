#pragma once

namespace QuorKitLib {

// The configuration database kinds of a product family (modelCategory of its model id).
constexpr int kNoDatabaseKind = 0x7FFFFFFF;

// Which of the built-in database layouts the family uses: 0 for family 1, 9 for the engine
// monitor (3), 1 for every other family.
int productDatabaseIndex(int modelCategory);
// The database type of the flash image: 0x10001 gateway, 0x10003 engine monitor, else none.
int productDatabaseType(int modelCategory);
// The translation sector id: 0x100001 gateway, 0x100002 engine monitor, else none.
int productTranslateType(int modelCategory);

} // namespace QuorKitLib
