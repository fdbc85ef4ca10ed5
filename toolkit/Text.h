#pragma once
// The little text handling the controls need on UTF-8 strings.

#include <string>
#include <string_view>

// The code points of a UTF-8 text; a malformed byte stands for itself.
std::u32string DecodeUtf8(std::string_view text);
// The length in bytes of the character that starts at `at`, as DecodeUtf8 splits
// the text: 1 to 4 for a well-formed sequence, 1 for a malformed byte. Well-formed is
// strict UTF-8 (no overlong form, surrogate or code past U+10FFFF), as the widgets
// read a name's bytes.
std::size_t CharLengthAt(std::string_view text, std::size_t at);
// The code point of the character that starts at `at`; a malformed byte's own value.
char32_t CharAt(std::string_view text, std::size_t at);
// Lower case for the Latin and Cyrillic letters, which is what item captions use.
char32_t FoldCase(char32_t character);
// Whether `text` begins with `prefix`, ignoring case; `prefix` is already folded.
bool StartsWithFolded(std::string_view text, std::u32string_view prefix);
