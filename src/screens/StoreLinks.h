#pragma once
// The game's outside addresses: its product page in the app store, an app-store search for
// its identifier, and the analytics provider's data-opt-out page. Hosts and the opt-out token
// come with the build; query values are percent-encoded.
#include <string>
#include <string_view>

namespace dune::links {

std::string productPage(std::string_view applicationId);  // https://<store>/store/apps/details?id=<app>
std::string storeSearch(std::string_view applicationId);  // http://<store>/store/search?q=<app>
std::string dataOptOut();                                 // https://<opt-out host>/?token=<token>

}  // namespace dune::links
