#include "platform/core/escaped_text.h"

#include <gtest/gtest.h>

namespace nm {
namespace {

TEST(EscapedText, ControlsAndBrokenBytesAreEscapedAndPrintableTextIsKept) {
  struct Case {
    std::string text;
    const char* shown;
  };
  // A well-formed sequence is shown as one code point, so e2 80 ae gives 202e; a broken one is
  // shown byte by byte.
  const std::vector<Case> cases = {
      {"plain 车 ✓ €", "plain 车 ✓ €"},
      {"tab\tnl\nesc\x1b del\x7f", "tab\\u{9}nl\\u{a}esc\\u{1b} del\\u{7f}"},
      {"csi \xc2\x9b nel \xc2\x85", "csi \\u{9b} nel \\u{85}"},                 // C1 as UTF-8
      {"raw \x9b[31m", "raw \\u{9b}[31m"},                                       // C1 as a lone byte
      {"\xe2\x80\xae" "abc \xe2\x81\xa6 \xe2\x80\x8f \xd8\x9c", "\\u{202e}abc \\u{2066} \\u{200f} \\u{61c}"},
      {"over \xc0\x9b long", "over \\u{c0}\\u{9b} long"},                       // overlong ESC is no ESC
      {"cut \xe2\x80", "cut \\u{e2}\\u{80}"},
      {"surrogate \xed\xa0\x80", "surrogate \\u{ed}\\u{a0}\\u{80}"},
      {"back\\slash \"q\"", "back\\\\slash \"q\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapedText(c.text, false), c.shown) << c.shown;
  }
  // Quoting adds the outer quotes and escapes inner ones, which the unquoted form leaves alone.
  EXPECT_EQ(escapedText("say \"hi\"\x1b", true), "\"say \\\"hi\\\"\\u{1b}\"");
}

}  // namespace
}  // namespace nm
