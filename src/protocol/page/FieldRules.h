#pragma once

#include "protocol/Bytes.h"
#include "protocol/page/PageCommand.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varno::page {

std::u32string Utf8ToU32(std::string_view text);

// Leading signed decimal of the field's text, 0 when there is none.
long long ReadDecimal(const Field& field);

// The field's value, or limit (and a rewrite of the field) when it is above.
long long ReadAtMost(const Field& field, long long limit, std::vector<Rewrite>& rewrites);

// Terminal IDs: above 2000 becomes 2000, except the reserved 2020.
long long ReadTerminalId(const Field& field, std::vector<Rewrite>& rewrites);

// Value of the first character as a hex digit; above 15 (no hex digit) becomes 15, shown "F".
std::uint8_t ReadCategory(const Field& field, std::vector<Rewrite>& rewrites);

// Hex digit value of the first character, 0xFF when it is none.
std::uint8_t FirstHexDigit(std::string_view text);

void AppendWord(Bytes& out, long long value); // two low bytes, little-endian
void AppendLong(Bytes& out, long long value); // four low bytes, little-endian

// "%d" and "%.4d" as the console writes numbers back.
std::string Decimal(long long value);
std::string FourDigits(long long value);

} // namespace varno::page
