#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvanta::records {

// Where in `domain`, as it is stored, its registrable part (baseDomain) begins: the byte offset of
// the first of the labels that baseDomain keeps. 0 when the whole text is that part (a name of
// fewer than two labels included). What stands before it is the part a site chooses freely, the
// part a look-alike name ("accounts.google.com.evil.example") hides behind.
std::size_t registrableStart(std::string_view domain);

// The form in which two texts that name one domain are equal: lower-cased (Unicode default case
// mapping) and without the one trailing dot of a fully qualified name, as DNS and the filters take
// them ("Example.COM." names example.com). Nothing else is changed: no trimming, and a sub-domain
// stays a name of its own.
std::string domainMatchKey(std::string_view domain);

}  // namespace norvanta::records
