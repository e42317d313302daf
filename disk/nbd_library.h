// libnbd, loaded the first time an NBD disk opens rather than linked: the
// library and the many it needs (TLS, XML, Unicode tables) would otherwise
// load at every start of the tool, raw images included.
#pragma once

#include <libnbd.h>

#include <string>

namespace torvik {

struct NbdLibrary {
  decltype(&nbd_create) create;
  decltype(&nbd_close) close;
  decltype(&nbd_get_error) getError;
  decltype(&nbd_connect_systemd_socket_activation) connectSocketActivation;
  decltype(&nbd_connect_uri) connectUri;
  decltype(&nbd_is_read_only) isReadOnly;
  decltype(&nbd_get_size) getSize;
  decltype(&nbd_can_flush) canFlush;
  decltype(&nbd_can_fua) canFua;
  decltype(&nbd_pread) pread;
  decltype(&nbd_pwrite) pwrite;
  decltype(&nbd_flush) flush;
  decltype(&nbd_aio_get_fd) aioGetFd;
};

// The library's functions, loaded once per process; nothing, with the
// reason in `error`, when it is missing or lacks one of them.
const NbdLibrary* LoadNbdLibrary(std::string& error);

// The Debian package that holds it, for messages.
inline constexpr const char* kNbdLibraryPackage = "libnbd0";

}  // namespace torvik
