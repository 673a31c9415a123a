// VectorTable.h - the text file of named vectors that `qelstation export` reads.
//
// One vector per line: its name, a colon, and its values separated by commas.
//
//     # comment
//     voltage: 3.3, 5, 12
//     mode: "fast, cold", slow, ""
//
// - Blank lines and lines whose first non-blank character is '#' are skipped.
// - Spaces and tabs around a name and around each value are dropped.
// - A value in double quotes keeps everything inside, commas and outer spaces included;
//   a quote inside is written twice (""). "" is the empty value; an unquoted value may
//   not be empty.
// - The name is everything before the first colon and may not be empty, and no two
//   vectors share a name. Every vector needs at least one value; the table needs at least
//   one vector.
// - Line ends may be LF, CR LF or CR alone; a UTF-8 byte-order mark at the start is
//   skipped. No NUL bytes: vecxml writes texts up to their first NUL.
// - The product of the vectors' sizes (the number of combinations) must stay below 2^64,
//   the limit of vecxml's 64-bit counting.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace station {

struct VectorTable {
  std::vector<std::string> names;                 // one per vector, in the file's order
  std::vector<std::vector<std::string>> values;   // each vector's values, in order
};

struct TableProblem {
  int line = 0;  // 1-based; 0 for the table as a whole
  std::string message;
};

// False with *problem set when text breaks a rule above.
bool ParseVectorTable(const std::string& text, VectorTable* table, TableProblem* problem);

// Every combination of one value per vector.
uint64_t CombinationCount(const VectorTable& table);

// --order: comma-separated vector indexes, one per output position, each vector at
// exactly one position (each index from 0 to the count of vectors - 1, once). Position j
// shows the values of vector order[j] under the name of vector j: vecxml keeps the names
// in the table's order. "" gives 0, 1, 2, ...
bool ParseOrder(const std::string& list, size_t vectors, std::vector<int32_t>* order,
                std::string* problem);

// The size in bytes of vecxml's document for the table, with newline bytes per line
// end (2 on Windows, where text mode writes CR LF).
uint64_t DocumentSize(const VectorTable& table, const std::vector<int32_t>& order,
                      const std::string& trailer, unsigned newline);

}  // namespace station
