/*
 * Builds the game's outside links from hosts set in the build, leaving the joining and encoding of
 * the query to urls::withQuery.
 */
#include "screens/StoreLinks.h"

#include "platform/os/BuildSettings.h"
#include "platform/os/Urls.h"

namespace dune::links {

std::string productPage(std::string_view applicationId) {
    return urls::withQuery("https", build::storeHost(), "/store/apps/details", "id", applicationId);
}

std::string storeSearch(std::string_view applicationId) {
    return urls::withQuery("http", build::storeHost(), "/store/search", "q", applicationId);
}

// Takes no identifier: the token from the build is the only query value.
std::string dataOptOut() { return urls::withQuery("https", build::optOutHost(), "/", "token", build::optOutToken()); }

}  // namespace dune::links
