#include <CLI/CLI.hpp>

#include "app/Registration.h"
#include "platform/engine/core/Log.h"

int main(int argc, char** argv) {
    CLI::App cli{"Dunebolt: stunt driving on elevated courses"};
    CLI11_PARSE(cli, argc, argv);
    dune::registerAllComponents();
    return 0;
}
