// Computer name and local address from the system, without a network library.
#include "platform/sys/Host.h"

#include <QSysInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace sys {

QString computerName()
{
    return QSysInfo::machineHostName();
}

QString localIpAddress()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return QString();
    QString result;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An entry may carry no address at all, so the null test has to come before the family is
        // read; IPv6 and link-layer entries are skipped here too.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
            result = QString::fromLatin1(text);
            // Leaves the loop rather than the function, so that the list still reaches
            // freeifaddrs; an address that fails to convert lets the search go on.
            break;
        }
    }
    ::freeifaddrs(list);
    return result;
}

} // namespace sys
