/*
 * Names the numbers by which the server reports a column's type, in the unsigned form that
 * Result::columnTypeOid() returns, so the two compare directly.
 */
#pragma once

// Type OIDs of the server's built-in types (stable across releases).
namespace toolkit::db::oid {

constexpr unsigned int boolean = 16;
constexpr unsigned int bytea = 17;
constexpr unsigned int name = 19;
constexpr unsigned int int8 = 20;
constexpr unsigned int int2 = 21;
constexpr unsigned int int4 = 23;
constexpr unsigned int text = 25;
// Shares its name with the namespace, so from toolkit::db it is written oid::oid.
constexpr unsigned int oid = 26;
constexpr unsigned int float4 = 700;
constexpr unsigned int float8 = 701;
constexpr unsigned int unknown = 705;
constexpr unsigned int bpchar = 1042;
constexpr unsigned int varchar = 1043;
constexpr unsigned int date = 1082;
constexpr unsigned int timestamp = 1114;
constexpr unsigned int timestamptz = 1184;
constexpr unsigned int numeric = 1700;

} // namespace toolkit::db::oid
