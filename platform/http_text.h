#pragma once
// The text of a short answer's body as the program uses it.

#include <string>
#include <string_view>

namespace ylcs {

// Network text is in the locale's character set; the program works in UTF-8. The body is cut at
// its first zero byte, converted (bytes the locale cannot read are replaced) and cut to the text
// buffer's size.
std::string HttpBodyText(std::string_view body);

}  // namespace ylcs
