// The records' derived display values, forwarded to the free functions that compute them.

#include "records/DeviceRecords.h"
#include "records/DisplayValues.h"
#include "records/FamilyRecords.h"

namespace norvanta::records {

std::string Device::presenceText() const { return records::presenceText(isOnline, isActive, lastSeenAt, updatedAt); }

std::string Device::iconName() const { return deviceIconName(deviceType); }

std::string Device::platformName() const { return devicePlatformName(deviceType); }

std::string DNSLog::baseDomain() const { return records::baseDomain(domain); }

std::string FamilyMember::initials() const { return records::initials(displayName); }

std::string FamilyInvitation::timeRemaining() const { return invitationTimeRemaining(expiresAt); }

}  // namespace norvanta::records
