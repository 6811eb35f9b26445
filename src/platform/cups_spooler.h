// The spooler over CUPS (libcups): queues from the destination list, RAW documents through IPP.
#pragma once

#include <memory>

#include "platform/spooler.h"

namespace vm::platform {

// Talks to the server libcups chooses (CUPS_SERVER, client.conf or the local socket).
std::unique_ptr<Spooler> MakeCupsSpooler();

}  // namespace vm::platform
