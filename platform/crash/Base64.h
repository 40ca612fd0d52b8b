// Base64 of the crash hand-off: the encoder the fault handler writes with (CR LF after every 76
// characters unless asked otherwise) and the tolerant decoder the report program reads with
// (every byte outside the alphabet is skipped, padding is neither needed nor checked).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace crash {

// Encoder flags.
constexpr int kBase64NoPad = 1;
constexpr int kBase64NoCrLf = 2;

// The length Base64Encode produces for `length` bytes.
int Base64EncodeLength(int length, int flags);
// False when a pointer is null or the output holds fewer than Base64EncodeLength characters;
// `outputLength` receives the characters written.
bool Base64Encode(const uint8_t* data, int length, char* output, int* outputLength, int flags);
// The encoder with padding and line breaks; empty for no input.
std::string EncodeBase64(std::string_view bytes, int flags = 0);
// The text followed by its terminating zero byte, as the hand-off writes every text.
std::string EncodeBase64Text(std::string_view text, int flags = 0);

// 0-63 for a character of the alphabet, -1 for every other byte.
int Base64CharValue(char c);
// False only when a pointer is missing. `buffer` must hold `length` bytes.
bool Base64Decode(const char* data, size_t length, uint8_t* buffer, size_t* count);
// All decoded bytes.
std::string DecodeBase64(std::string_view text);
// The decoded bytes up to the first zero byte (all of them when there is none).
std::string DecodeBase64Text(std::string_view text);

}  // namespace crash
