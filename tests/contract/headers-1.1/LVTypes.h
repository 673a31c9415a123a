// LVTypes.h - LabVIEW's data records, laid out as its memory manager keeps them.
//
// Every record is reached through a handle (a pointer to a pointer to it), is
// little-endian and packed to one byte: elements start at byte 4 whatever their size.
#pragma once

#include <stdint.h>

typedef int32_t MgErr;     // a memory-manager result: 0 for success
typedef void** UHandle;    // any LabVIEW handle

// Type codes given to NumericArrayResize.
enum LVTypeCode : int32_t {
  LVTypeInt8 = 1,     // int8 elements and booleans
  LVTypeInt16 = 2,
  LVTypeInt32 = 3,
  LVTypeUInt8 = 5,    // uint8 elements and string bytes
  LVTypeUInt16 = 6,
  LVTypeUInt32 = 7,   // also the outer level of every array of handles
  LVTypeFloat32 = 9,
  LVTypeFloat64 = 10
};

#pragma pack(push, 1)

// int32 dimSize, then dimSize elements.
template <typename Element>
struct LV_Block {
  int32_t dimSize;
  Element elt[1];
};

// int32 count, then count bytes of text, no terminator.
struct LStr {
  int32_t cnt;
  unsigned char str[1];
};
typedef LStr** LStrHandle;

struct LV_int8Array : LV_Block<char> {};
struct LV_uInt8Array : LV_Block<unsigned char> {};
struct LV_int16Array : LV_Block<short> {};
struct LV_uInt16Array : LV_Block<unsigned short> {};
struct LV_int32Array : LV_Block<long> {};
struct LV_uInt32Array : LV_Block<unsigned long> {};
struct LV_float32Array : LV_Block<float> {};
struct LV_float64Array : LV_Block<double> {};
struct LV_boolArray : LV_Block<bool> {};

struct LV_stringArray : LV_Block<LStr**> {};

struct LV_int8ArrayArray : LV_Block<LV_int8Array**> {};
struct LV_uInt8ArrayArray : LV_Block<LV_uInt8Array**> {};
struct LV_int16ArrayArray : LV_Block<LV_int16Array**> {};
struct LV_uInt16ArrayArray : LV_Block<LV_uInt16Array**> {};
struct LV_int32ArrayArray : LV_Block<LV_int32Array**> {};
struct LV_uInt32ArrayArray : LV_Block<LV_uInt32Array**> {};
struct LV_float32ArrayArray : LV_Block<LV_float32Array**> {};
struct LV_float64ArrayArray : LV_Block<LV_float64Array**> {};
struct LV_boolArrayArray : LV_Block<LV_boolArray**> {};
struct LV_stringArrayArray : LV_Block<LV_stringArray**> {};

// Byte 0 status (non-zero is true), bytes 1-4 code, bytes 5-8 source.
struct LV_ErrorCluster {
  uint8_t status;
  int32_t code;
  LStr** source;
};

#pragma pack(pop)

static_assert(sizeof(LV_ErrorCluster) == 5 + sizeof(void*), "LabVIEW's error cluster is packed");
