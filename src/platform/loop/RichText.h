#pragma once
// The rich-text tags that log lines carry (<color=red>…</color>, <b>, <i>, <u>, <s>, <size=…>):
// turned into terminal styles for a terminal, or taken out for anything else. A '<' that does not
// open one of these tags is text.
#include <string>
#include <string_view>

namespace engine::RichText {

std::string Strip(std::string_view text);
// ANSI escapes in place of the tags; a text that got any ends in the plain style. "white" is the
// terminal's own colour, so plain lines stay readable on a light background.
std::string ToAnsi(std::string_view text);

}  // namespace engine::RichText
