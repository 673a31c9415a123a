// Trimming.h - the characters that qel_dev trims from the texts it reads.
#pragma once

#include <string>

namespace qel {

// TString's default trimming set.
constexpr char kTrimmedCharacters[] = " \t\r\n";

// text without leading and trailing kTrimmedCharacters.
std::string Trimmed(const std::string& text);

}  // namespace qel
