/*
 * Builds a web address around a single query parameter, escaping its key and value byte by byte.
 */
#include "platform/os/Urls.h"

namespace dune::urls {

std::string percentEncode(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Unsigned matters: a negative char from a UTF-8 byte would index outside hex.
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: '&' is 0x26, giving 2 and 6, so "%26".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string withQuery(std::string_view scheme, std::string_view host, std::string_view path, std::string_view key,
                      std::string_view value) {
    std::string url;
    // Scheme, host and path go in unescaped, so the caller passes them ready for use.
    url.append(scheme).append("://").append(host).append(path);
    url.append("?").append(percentEncode(key)).append("=").append(percentEncode(value));
    return url;
}

}  // namespace dune::urls
