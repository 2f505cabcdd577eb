#pragma once
// Stored keys and texts are arbitrary bytes: printed as they are, they could drive the terminal (C0 and C1
// controls, CSI as the single byte 0x9b), split a line, or reorder what follows (bidi controls).

#include <string>
#include <string_view>

namespace nm {

// The text with every control character (C0, DEL, C1, bidi controls) and every byte outside valid UTF-8
// written as \u{hex} (of the code point, or of the byte), and a backslash as \\. When `quoted`, the result
// is in double quotes and a quote inside is \".
std::string escapedText(std::string_view text, bool quoted);

}  // namespace nm
