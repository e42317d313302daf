/*
 * Binds the libnbd functions the tool calls to a table that the whole process shares.
 */
#include "disk/nbd_library.h"

#include "disk/loaded_library.h"

namespace torvik {

const NbdLibrary* LoadNbdLibrary(std::string& error) {
  // The static is built on the first call only, so a failed load is remembered too. A member added
  // to NbdLibrary needs its own find line here, or it stays null with no error.
  static const LoadedLibrary<NbdLibrary> loaded("libnbd.so.0", [](auto find, NbdLibrary& l) {
    find("nbd_create", l.create);
    find("nbd_close", l.close);
    find("nbd_get_error", l.getError);
    find("nbd_connect_systemd_socket_activation", l.connectSocketActivation);
    find("nbd_connect_uri", l.connectUri);
    find("nbd_is_read_only", l.isReadOnly);
    find("nbd_get_size", l.getSize);
    find("nbd_can_flush", l.canFlush);
    find("nbd_can_fua", l.canFua);
    find("nbd_pread", l.pread);
    find("nbd_pwrite", l.pwrite);
    find("nbd_flush", l.flush);
    find("nbd_aio_get_fd", l.aioGetFd);
  });
  return loaded.Get(error);
}

}  // namespace torvik
