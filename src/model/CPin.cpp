/*
 * Maps a pin name to the key of the block's name map.
 */
#include "CPin.h"

#include "CZ8Text.h"

// Bytes are upper-cased one by one, so "in1" and "IN1" give the same key.
std::string CPin::Key(const std::string& pinName) { return CZ8Text::Upper(pinName, CZ8Text::kByBytes); }
