/*
 * Source-control writes forwarded to the library; both fail with the handle error while no project
 * is open.
 */
#include "CZ8DBWrapRW.h"

bool CZ8DBWrapRW::SetSCState(DWORD object, DWORD state) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  return Status(Api()->Z8DB_SetSCState(connection_, project_, object, state));
}

bool CZ8DBWrapRW::SCReloaded(DWORD object) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  return Status(Api()->Z8DB_SCReloaded(connection_, project_, object));
}
