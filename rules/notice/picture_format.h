#pragma once
// Which image decoder may read a notice picture. The picture comes from the network; the
// desktop's image library would pick any of its loaders by the file's content (vector images,
// icons, TIFF, formats of old programs), each a parser reached by whoever serves the file. Only
// the four formats a notice is drawn in are decoded, told by their first bytes, never by a name.

#include <optional>
#include <string_view>

namespace ylcs {

// The name of the image library's loader for a picture starting with `head` ("png", "jpeg",
// "gif", "bmp"), or nothing when the bytes begin none of them.
std::optional<std::string_view> NoticePictureLoader(std::string_view head);

}  // namespace ylcs
