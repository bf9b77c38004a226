#pragma once
// Web addresses with one query parameter. The value is percent-encoded (RFC 3986: letters,
// digits and "-._~" stay as they are), so an identifier of those characters appears unchanged
// and anything else cannot add parameters, fragments or paths of its own.
#include <string>
#include <string_view>

namespace dune::urls {

std::string percentEncode(std::string_view value);
// scheme://host path ? key = encoded(value)
std::string withQuery(std::string_view scheme, std::string_view host, std::string_view path, std::string_view key,
                      std::string_view value);

}  // namespace dune::urls
