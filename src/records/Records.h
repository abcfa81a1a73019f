#pragma once

// Every service record, and the reading and writing of each (records::read / records::write).

#include "records/AccountRecords.h"
#include "records/ChildrenRecords.h"
#include "records/Coding.h"
#include "records/DeviceRecords.h"
#include "records/EnrollmentRecords.h"
#include "records/FamilyRecords.h"
#include "records/HomeNetworkRecords.h"
#include "records/ManualDeviceType.h"

// The one list of record types. Reading and writing are instantiated for exactly these, so a
// record missing here fails to link rather than going untested by the fuzzer.
#define NORVANTA_RECORD_TYPES(X)      \
    X(RegisterRequest)                \
    X(LoginRequest)                   \
    X(DeleteAccountRequest)           \
    X(AuthResponse)                   \
    X(ErrorResponse)                  \
    X(InitEnrollmentRequest)          \
    X(InitEnrollmentResponse)         \
    X(QRCodeData)                     \
    X(EnrollmentStatusResponse)       \
    X(CompleteEnrollmentRequest)      \
    X(CompleteEnrollmentResponse)     \
    X(CheckinRequest)                 \
    X(CheckinResponse)                \
    X(ManualEnrollmentRequest)        \
    X(ManualEnrollmentResponse)       \
    X(SetupInstructions)              \
    X(Device)                         \
    X(UpdateDeviceRequest)            \
    X(DevicePolicy)                   \
    X(UpdatePolicyRequest)            \
    X(AddDomainRequest)               \
    X(DNSLog)                         \
    X(DNSLogsResponse)                \
    X(ChildProfile)                   \
    X(ChildPolicy)                    \
    X(ChildProfileWithDevices)        \
    X(ChildrenResponse)               \
    X(CreateChildRequest)             \
    X(UpdateChildRequest)             \
    X(LinkDeviceRequest)              \
    X(UpdateChildPolicyRequest)       \
    X(Family)                         \
    X(FamilyMember)                   \
    X(FamilyInvitation)               \
    X(FamilyResponse)                 \
    X(CreateInvitationRequest)        \
    X(CreateInvitationResponse)       \
    X(ValidateInviteResponse)         \
    X(JoinFamilyRequest)              \
    X(JoinFamilyResponse)             \
    X(UpdateMemberPermissionsRequest) \
    X(HomeNetwork)                    \
    X(HomeNetworkPolicy)              \
    X(HomeNetworkResponse)            \
    X(CreateHomeNetworkRequest)       \
    X(CreateHomeNetworkResponse)      \
    X(UpdateHomeNetworkIPRequest)     \
    X(UpdateHomeNetworkIPResponse)
