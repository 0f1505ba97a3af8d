// Counted text operands as the zero-terminated texts that the system takes.
#pragma once

#include "common/host_memory.h"
#include "host/script.h"

namespace launch {

// Runs `use` on a zero-terminated copy of the characters. ERR_FAILED when there is no memory for it.
template <class Use>
int withTerminated(const char* chars, int length, Use use) {
    const HostBlock<char[]> copy(hostMakeTextCopy(chars, length));
    if (!copy) return ERR_FAILED;
    use(copy.get());
    return OP_OK;
}

} // namespace launch
