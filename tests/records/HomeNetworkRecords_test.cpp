// Home-network records.

#include <string>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "records/Records.h"

namespace norvanta::records {
namespace {

using testing::expectFailure;
using testing::expectRoundTrip;
using testing::readOk;
using testing::RecordCase;

// A home network with every key, including the optional public_ip.
constexpr const char* kNetwork =
    R"({"id":"h1","parent_id":"p1","name":"Home","public_ip":"198.51.100.7","is_active":true,)"
    R"("created_at":"c","updated_at":"u"})";

// Builds a policy body. The lists text goes in after block_mode with a leading comma, but only
// when it is not empty, so an empty argument gives a body with neither list.
std::string networkPolicy(const std::string& lists) {
    return R"({"id":"hp","home_network_id":"h1","parent_id":"p1","is_blocked":false,"block_mode":"blacklist")" +
           (lists.empty() ? "" : "," + lists) + R"(,"created_at":"c","updated_at":"u"})";
}

// A policy with both lists present: two blocked domains and an empty allowed list.
const std::string kPolicy = networkPolicy(R"("blocked_domains":["a.com","b.com"],"allowed_domains":[])");

const RecordCase kCases[] = {
    {"HomeNetworkKeysRoundTrip", [] { expectRoundTrip<HomeNetwork>(kNetwork); }},
    {"HomeNetworkWithoutPublicIpReads",
     [] {
         std::string n = kNetwork;
         const std::string ip = R"("public_ip":"198.51.100.7",)";
         // Erases public_ip along with its trailing comma, so the object stays valid.
         n.erase(n.find(ip), ip.size());
         auto r = readOk<HomeNetwork>(n);
         EXPECT_FALSE(r.publicIP.has_value());
         // Writing gives back the same text, so an absent optional is omitted and the other keys
         // keep their order.
         EXPECT_EQ(write(r), n);
     }},
    {"HomeNetworkPolicyKeysRoundTrip", [] { expectRoundTrip<HomeNetworkPolicy>(kPolicy); }},
    {"HomeNetworkPolicyWithoutAllowedListFails",
     [] {
         // A home-network policy requires both lists.
         expectFailure<HomeNetworkPolicy>(networkPolicy(R"("blocked_domains":[])"),
                                          "allowed_domains: required key is missing");
         // The same body reads as a child's policy, whose lists default to empty.
         std::string asChild = networkPolicy(R"("blocked_domains":[])");
         // The count of 22 is the length of the home-network id pair, which is swapped for the
         // child and family ids a child's policy carries.
         asChild.replace(asChild.find(R"("home_network_id":"h1")"), 22, R"("child_id":"c","family_id":"f")");
         // A ChildPolicy reads the same body with its missing allowed list taken as empty.
         EXPECT_TRUE(readOk<ChildPolicy>(asChild).allowedDomains.empty());
     }},
    {"HomeNetworkPolicyWithNullBlockedListFails",
     [] {
         // A null list is a type failure even for a record that requires it.
         expectFailure<HomeNetworkPolicy>(networkPolicy(R"("blocked_domains":null,"allowed_domains":[])"),
                                          "blocked_domains: expected a list, found null");
     }},
    {"ResponseWithOnlyIpFieldsHasNoNetwork",
     [] {
         // home_network and policy are optional and stay empty when absent. current_ip and
         // ip_matches are required.
         auto r = readOk<HomeNetworkResponse>(R"({"current_ip":"203.0.113.9","ip_matches":false})");
         EXPECT_FALSE(r.homeNetwork || r.policy);
         EXPECT_EQ(r.currentIP, "203.0.113.9");
         EXPECT_FALSE(r.ipMatches);
     }},
    {"ResponseWithNullNetworkHasNoNetwork",
     [] {
         // Explicit nulls for both nested records read as absent.
         auto r =
             readOk<HomeNetworkResponse>(R"({"home_network":null,"policy":null,"current_ip":"i","ip_matches":true})");
         EXPECT_FALSE(r.homeNetwork || r.policy);
     }},
    {"ResponseWithoutIpMatchesFails",
     [] { expectFailure<HomeNetworkResponse>(R"({"current_ip":"i"})", "ip_matches: required key is missing"); }},
    {"ResponseKeysRoundTrip",
     [] {
         // A full response nesting both the network and the policy.
         expectRoundTrip<HomeNetworkResponse>(std::string(R"({"home_network":)") + kNetwork + R"(,"policy":)" +
                                              kPolicy + R"(,"current_ip":"198.51.100.7","ip_matches":true})");
     }},
    {"ResponseBadNestedPolicyFails",
     [] {
         // A number in the nested policy's domain list is reported with the full path: the outer
         // key, a dot, the list key and the index.
         expectFailure<HomeNetworkResponse>(R"({"policy":)" +
                                                networkPolicy(R"("blocked_domains":[1],"allowed_domains":[])") +
                                                R"(,"current_ip":"i","ip_matches":true})",
                                            "policy.blocked_domains[0]: expected a text, found a number");
     }},
    {"CreateRequestWithoutNameWritesConfirmOnly",
     [] {
         // A nullopt name is left out. confirm is written whether or not a name is given.
         EXPECT_EQ(write(CreateHomeNetworkRequest{std::nullopt, true}), R"({"confirm":true})");
     }},
    {"CreateRequestWithNameWritesBoth",
     [] {
         // With a name, both keys are written, name first.
         EXPECT_EQ(write(CreateHomeNetworkRequest{"Home", true}), R"({"name":"Home","confirm":true})");
     }},
    {"CreateResponseKeysRoundTrip",
     [] {
         // A full create response with the network and the policy nested.
         expectRoundTrip<CreateHomeNetworkResponse>(std::string(R"({"message":"created","home_network":)") + kNetwork +
                                                    R"(,"policy":)" + kPolicy + "}");
     }},
    {"CreateResponseWithoutPolicyFails",
     [] {
         // policy is required on the create response, unlike on HomeNetworkResponse.
         expectFailure<CreateHomeNetworkResponse>(
             std::string(R"({"message":"created","home_network":)") + kNetwork + "}",
             "policy: required key is missing");
     }},
    {"UpdateIpRequestWritesConfirm", [] { EXPECT_EQ(write(UpdateHomeNetworkIPRequest{true}), R"({"confirm":true})"); }},
    {"UpdateIpResponseKeysRoundTrip",
     [] {
         // All three keys of the IP update response are present.
         expectRoundTrip<UpdateHomeNetworkIPResponse>(R"({"message":"ok","public_ip":"203.0.113.9","updated_at":"u"})");
     }},
    {"UpdateIpResponseWithoutPublicIpFails",
     [] {
         // public_ip is required on this response, though it is optional on HomeNetwork.
         expectFailure<UpdateHomeNetworkIPResponse>(R"({"message":"ok","updated_at":"u"})",
                                                    "public_ip: required key is missing");
     }},
};
// Turns the rows of kCases into tests under the HomeNetworkRecords name.
NORVANTA_RECORD_TABLE(HomeNetworkRecords, kCases);

}  // namespace
}  // namespace norvanta::records
