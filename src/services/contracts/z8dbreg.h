// Z8DBReg: the block registry of the product family (standard functions and function blocks with
// their pins). The control binds it at run time (services/binders); the library defines these entry
// points with Z8DBREG_BUILD set, which exports them.
//
// Conventions of every call:
// - A block is known by a 32-bit handle, never 0; 0 means "no block".
// - Texts are 8-bit, zero-terminated, owned by the library and valid while it stays loaded; the
//   caller copies what it keeps. A text call answers null for an unknown block or pin.
// - Type numbers of pins: 1 BOOL, 2 DINT, 3 REAL, 4 LREAL, 5 SINT, 6 INT, 7 LINT, 8 TIME, 9 STRING,
//   10 generic (takes the type of what is connected), 11 USINT, 12 UINT, 13 UDINT, 14 ULINT,
//   15 a library type (named by Z8DBReg_GetBlock{Input,Output}PinTypeName).
// - EN and ENO are not pins of the block: they are never counted or named among its inputs and
//   outputs; Z8DBReg_BlockNeedEN/ENO answer whether the block has them.
// - Names of blocks are matched without regard to ASCII case.
#pragma once

#include "win32.h"

#if defined(Z8DBREG_BUILD)
#if defined(_WIN32)
#define Z8DBREG_API extern "C" __declspec(dllexport)
#else
#define Z8DBREG_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Z8DBREG_API extern "C"
#endif

// Pin type numbers the editor interprets itself.
enum Z8DBRegPinType : DWORD {
  Z8DBREG_T_BOOL = 1,
  Z8DBREG_T_DINT = 2,
  Z8DBREG_T_REAL = 3,
  Z8DBREG_T_LREAL = 4,
  Z8DBREG_T_SINT = 5,
  Z8DBREG_T_INT = 6,
  Z8DBREG_T_LINT = 7,
  Z8DBREG_T_TIME = 8,
  Z8DBREG_T_STRING = 9,
  Z8DBREG_T_GENERIC = 10,
  Z8DBREG_T_USINT = 11,
  Z8DBREG_T_UINT = 12,
  Z8DBREG_T_UDINT = 13,
  Z8DBREG_T_ULINT = 14,
  Z8DBREG_T_LIBTYPE = 15,
};

// The block's handle, 0 when the name is no block of the registry.
Z8DBREG_API DWORD Z8DBReg_FindBlock(const char* name);
// The name of a block handle, null for an unknown one. Handles count from 1 without gaps, so a
// caller lists the registry by asking 1, 2, ... until the answer is null.
Z8DBREG_API const char* Z8DBReg_GetBlockName(DWORD block);

// The block's description text (null for an unknown block). Out-values, each optional (null):
// kind = 1 for a function block (it has instances), 0 for a function; flags = reserved, 0;
// inputs/outputs = the block's default pin counts (EN/ENO not counted).
Z8DBREG_API const char* Z8DBReg_GetBlockDesc(DWORD block, DWORD* kind, DWORD* flags, DWORD* inputs, DWORD* outputs);

// Fills inputNames[0 .. inputs-1] and outputNames[0 .. outputs-1] with the pin names, where inputs
// and outputs are exactly the counts Z8DBReg_GetBlockDesc reports; the caller allocates both arrays
// (at least that large) and frees them, never the names. `reserved` is 0. Either array may be null
// (it is then skipped). Answers TRUE, FALSE for an unknown block (arrays untouched).
Z8DBREG_API BOOL Z8DBReg_GetPinNames(DWORD block, DWORD reserved, const char** inputNames, const char** outputNames);

// Name and type number of input or output `index` (from 0); null (type untouched) when out of range.
// An extensible block answers for any input index up to 255: "IN1".."IN256" with the type of its
// extensible input.
Z8DBREG_API const char* Z8DBReg_GetBlockInput(DWORD block, DWORD index, DWORD* type);
Z8DBREG_API const char* Z8DBReg_GetBlockOutput(DWORD block, DWORD index, DWORD* type);

// The name of a type number ("BOOL", ..., "ANY" for 10); null for an unknown number and for 15.
Z8DBREG_API const char* Z8DBReg_GetBlockPinTypeName(DWORD type);
// The library type's name of a pin whose type number is 15; null otherwise.
Z8DBREG_API const char* Z8DBReg_GetBlockInputPinTypeName(DWORD block, DWORD index);
Z8DBREG_API const char* Z8DBReg_GetBlockOutputPinTypeName(DWORD block, DWORD index);

// Whether input `index` is an array input.
Z8DBREG_API BOOL Z8DBReg_IsBlockInputArray(DWORD block, DWORD index);
// Whether the block has an EN input / an ENO output.
Z8DBREG_API BOOL Z8DBReg_BlockNeedEN(DWORD block);
Z8DBREG_API BOOL Z8DBReg_BlockNeedENO(DWORD block);
// The block's property text ("" when it has none; null for an unknown block).
Z8DBREG_API const char* Z8DBReg_GetBlockProperties(DWORD block);
// Whether the input count of the block of this name may grow (AND, OR, ADD, MUX, ...).
Z8DBREG_API BOOL Z8DBREG_BlockCanBeExtended(const char* name);

// The block's help comment: its length (0 when none), then the text into a buffer of `size` bytes
// (always zero-terminated, cut to fit). The editor passes section 1 and language 1.
Z8DBREG_API DWORD Z8DBReg_GetCommentLength(DWORD section, DWORD language, const char* name);
Z8DBREG_API BOOL Z8DBReg_GetComment(DWORD section, DWORD language, const char* name, char* buffer, DWORD size);

// The icon drawn in the title row of a block of this type name; null when it has none. The icon
// belongs to the library.
Z8DBREG_API HICON Z8DBReg_GetFBIcon(const char* name);
