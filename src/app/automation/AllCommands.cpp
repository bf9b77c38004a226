#include "app/automation/CommandTable.h"

namespace dune {

void registerAllCommands(CommandTable& table) {}

}  // namespace dune
