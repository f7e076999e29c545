// What the workstation is called and where it is on the network, for the station
// register of the administration database: the computer name and the local IP address.
#pragma once

#include <QString>

namespace sys {

// The machine's host name; empty when the system gives none.
QString computerName();
// The first IPv4 address of an interface that is up and not the loopback one;
// empty when there is none.
QString localIpAddress();

} // namespace sys
