// Reading a record for tavlon-cli exactly as a record window reads it: the extended record
// with the channel defaults of the user's settings.
#pragma once

#include <memory>
#include <string>

#include "records/CfgAdat2.h"

namespace tavlon::cli {

// Reads the record named on the command line (a .DAT or .INF name opens its .CFG) and applies
// the display format of its INF side file. Returns the record, or null with the reader's
// message.
std::unique_ptr<TCfgAdat2> ReadRecord(const std::string& name, std::string& message);

}  // namespace tavlon::cli
