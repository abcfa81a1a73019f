#pragma once

// The handlers behind the route table of StandInService.cpp, one group per domain, each in its
// own file.

#include "Call.h"

namespace norvanta::standin::routes {

// Accounts and sessions (AccountRoutes.cpp)
ServiceReply registerAccount(Call& call);
ServiceReply login(Call& call);
ServiceReply refresh(Call& call);
ServiceReply deleteAccount(Call& call);

// Enrolment and check-in (EnrollmentRoutes.cpp)
ServiceReply initEnrollment(Call& call);
ServiceReply enrollmentStatus(Call& call);
ServiceReply completeEnrollment(Call& call);
ServiceReply manualEnrollment(Call& call);
ServiceReply checkin(Call& call);

// Children and their policies (ChildRoutes.cpp)
ServiceReply getChildren(Call& call);
ServiceReply createChild(Call& call);
ServiceReply getChild(Call& call);
ServiceReply updateChild(Call& call);
ServiceReply deleteChild(Call& call);
ServiceReply linkDevice(Call& call);
ServiceReply unlinkDevice(Call& call);
ServiceReply updateChildPolicy(Call& call);
ServiceReply blockChildDomain(Call& call);
ServiceReply unblockChildDomain(Call& call);
ServiceReply allowChildDomain(Call& call);
ServiceReply removeChildAllowedDomain(Call& call);

// Devices and their policies (DeviceRoutes.cpp)
ServiceReply deleteDevice(Call& call);
ServiceReply updateDevice(Call& call);
ServiceReply getDevicePolicy(Call& call);
ServiceReply updateDevicePolicy(Call& call);
ServiceReply blockDeviceDomain(Call& call);
ServiceReply unblockDeviceDomain(Call& call);
ServiceReply allowDeviceDomain(Call& call);
ServiceReply removeDeviceAllowedDomain(Call& call);

// DNS activity (LogRoutes.cpp)
ServiceReply deviceLogs(Call& call);

// Home network, one per family (HomeNetworkRoutes.cpp)
ServiceReply getHomeNetwork(Call& call);
ServiceReply createHomeNetwork(Call& call);
ServiceReply updateHomeNetworkIP(Call& call);

// Family and invitations (FamilyRoutes.cpp)
ServiceReply getFamily(Call& call);
ServiceReply createInvitation(Call& call);
ServiceReply cancelInvitation(Call& call);
ServiceReply updateMember(Call& call);
ServiceReply removeMember(Call& call);
ServiceReply validateInvite(Call& call);
ServiceReply joinFamily(Call& call);

}  // namespace norvanta::standin::routes
