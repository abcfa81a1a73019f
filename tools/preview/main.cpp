// norvanta-preview <ComponentName|file.qml> <outdir> [state | setting ...]
//
// Renders a screen offscreen at phone size (390 x 844, or the size of @size) in the light and in
// the dark appearance and writes <outdir>/<Name>-light.png and <outdir>/<Name>-dark.png. When the
// screen scrolls, further files <Name>-light-scroll1.png, -scroll2 ... show the rest of its
// content, one window height (less an overlap) further down each, down to the end.
//
// The screen is made as its parent would make it: with a RoleManager, an AuthState and an
// AppearanceManager of a fresh installation, and without motion (`animated: false`). A state is one
// of the screen's named states in the table below (e.g. LoginView "error"), settings given
// directly, or a named state followed by more settings (LoginView error @size=1024x768):
//   path=value   sets a property of the screen or of an object it holds ("model.email=a@b.c"), a
//                list property to a list written in JSON ("model.heldLists=[true]");
//   path()       calls a method ("model.login()") once the screen is complete; path(text) calls it
//                with one text argument ("model.selectMember(m-2)");
//   @remember=e-mail:password   remembers a sign-in in the keychain before the screen is made;
//   @biometry=face|touch        gives the device scripted biometrics of that kind;
//   @keychain=refuses           the keychain keeps nothing new, as one whose prompt was cancelled;
//   @service=silent             points the client at a local server that never answers, so that a
//                               request stays under way (the loading states);
//   @answer=operation:json      the service answers the client's `operation` (a NetworkService
//                               operation, e.g. getChildren) with this body, read as a real answer is;
//   @fail=operation:error       the client's `operation` fails with the client's error of that name
//                               (unauthorized, noRegionConfigured, ...), or with the service's own
//                               text (serverError("Invalid email or password")). The answers and
//                               failures of one operation come in the order given, and the last one
//                               repeats; an operation given none goes the client's usual way;
//   @signedIn                   starts a parent's session ("Pat Lee", pat@example.com), so that
//                               requests that need one go out (and, to the silent server, stay);
//   @openChild=N                hands the screen the dashboard once it has loaded the children and
//                               opened the N-th (from 0), as the dashboard opens a child's screen;
//   @pollAtOnce                 every sleep on the clock ends at once, so that a screen that polls
//                               asks at once; the screen is shown once its polling has ended;
//   @childDevice                hands the screen a child device's state (ChildAppState), not enrolled;
//   @checkedIn                  gives that state a successful check-in made two minutes ago;
//   @vpn=connected|connecting|configured   saves the child's tunnel configuration in that state;
//   @enrolled[=DEVICEID]        stores a completed enrolment (identifier, endpoint, base URL) in that
//                               state, as the enrolment screen does; DEVICEID replaces the identifier;
//   @size=WIDTHxHEIGHT          the window's size in points, e.g. 1024x768 for a wide window;
//   @wait=SECONDS               a step among the screen's own: that much time passes at once, the
//                               work the screen scheduled meanwhile (a status check, a refresh)
//                               running in its order; the wall clock, which the sample answers'
//                               times are relative to, stays.
// A screen's own settings run one after another, each once the answers of the one before have
// reached the screen. The appearance is set through Theme.dark before the screen is made. Exits
// non-zero when the screen cannot be made or saved, when a setting names nothing, or when QML
// reported warnings while rendering. Renders with Qt Quick's software renderer unless
// QT_QUICK_BACKEND names another.

#include "ChildDeviceSamples.h"
#include "ChildrenSamples.h"
#include "DashboardSamples.h"
#include "FamilySamples.h"
#include "PreviewRunLoop.h"
#include "ScriptedService.h"
#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "app/BiometricAuthManager.h"
#include "app/ChildAppState.h"
#include "app/KeychainService.h"
#include "app/QmlModule.h"
#include "app/RoleManager.h"
#include "app/Services.h"
#include "client/HttpTransport.h"
#include "client/NetworkService.h"
#include "client/Session.h"
#include "doubles/RefusingKeychain.h"
#include "doubles/ScriptedBiometrics.h"
#include "parent/dashboard/DeviceListViewModel.h"
#include "platform/DefaultsStore.h"
#include "platform/Dispatch.h"
#include "platform/Keychain.h"
#include "platform/VpnPreferences.h"

#include <QColor>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QMetaMethod>
#include <QQmlProperty>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSize>
#include <QTcpServer>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

Q_IMPORT_QML_PLUGIN(NorvantaPlugin)

namespace {

constexpr QSize phoneSize(390, 844);

void printLine(const QString& text) { std::fprintf(stderr, "[Preview] %s\n", qPrintable(text)); }

struct Screen {
    QString displayName;  // used in the output file names
    QString moduleType;   // a type of the Norvanta module, or
    QUrl file;            // a QML file that imports the module
};

std::optional<Screen> screenFromArgument(const QString& argument) {
    if (argument.endsWith(QStringLiteral(".qml")) || argument.contains(QLatin1Char('/'))) {
        const QFileInfo info(argument);
        if (!info.isFile()) {
            printLine(QStringLiteral("no such file: %1").arg(argument));
            return std::nullopt;
        }
        return Screen{info.completeBaseName(), {}, QUrl::fromLocalFile(info.absoluteFilePath())};
    }
    // The name becomes QML text below, so only a type name is accepted.
    static const QRegularExpression typeName(QStringLiteral("^[A-Z][A-Za-z0-9_]*$"));
    if (!typeName.match(argument).hasMatch()) {
        printLine(QStringLiteral("not a component name: %1").arg(argument));
        return std::nullopt;
    }
    return Screen{argument, argument, {}};
}

// The named states of each screen, as the settings that make them (see the top of this file).
struct NamedState {
    const char* screen;
    const char* state;
    QStringList settings;
};

QStringList filledLogin() {
    return {QStringLiteral("model.email=parent@example.com"), QStringLiteral("model.password=correct-horse"),
            QStringLiteral("model.rememberMe=true")};
}
QStringList filledRegister(const QString& confirmation) {
    return {QStringLiteral("model.name=Pat Lee"), QStringLiteral("model.email=pat@example.com"),
            QStringLiteral("model.phone=+61 412 345 678"), QStringLiteral("model.password=family2024"),
            QStringLiteral("model.confirmPassword=") + confirmation};
}
// The service's answer to a new account: it is made, with its session.
constexpr const char* createdAccount =
    R"json({"token": "preview-session", "parent_id": "p-1", "email": "pat@example.com", "name": "Pat Lee"})json";

// A call of `method` with one text argument, as a setting.
QString callWith(const char* method, const QString& argument) {
    return QLatin1String(method) + QLatin1Char('(') + argument + QLatin1Char(')');
}
// The service's answer to the client's `operation`, and the client's failure of it, as settings.
QString answer(const char* operation, const QString& body) {
    return QStringLiteral("@answer=") + QLatin1String(operation) + QLatin1Char(':') + body;
}
QString answer(const char* operation, const char* body) { return answer(operation, QString::fromUtf8(body)); }
QString failure(const char* operation, const char* error) {
    return QStringLiteral("@fail=") + QLatin1String(operation) + QLatin1Char(':') + QLatin1String(error);
}
// The dashboard's screens: a signed-in parent whose service never answers what the state does not
// answer itself, so that such a request stays under way.
QStringList dashboard(const QStringList& settings) {
    return QStringList{QStringLiteral("@service=silent"), QStringLiteral("@signedIn")} + settings;
}
QStringList signedIn(const QStringList& settings) { return QStringList{QStringLiteral("@signedIn")} + settings; }
QStringList deletePassword() {
    return {QStringLiteral("model.showDeleteAccountPassword=true"),
            QStringLiteral("model.deleteAccountPassword=secret")};
}
QStringList familyList(const QStringList& more = {}) {
    return dashboard(QStringList{answer("getChildren", norvanta::preview::familyChildren)} + more);
}
QStringList scannedCode(const QString& code, const QStringList& more = {}) {
    return dashboard(QStringList{callWith("model.handleScannedCode", code)} + more);
}
QStringList filledManualEnrollment(const QStringList& more = {}) {
    return QStringList{QStringLiteral("model.deviceName=Living Room PS5"),
                       QStringLiteral("model.deviceIP=192.168.1.50")} +
           more;
}
// The join sheet with a code typed, and past its check with the account filled in.
QStringList typedCode(const QStringList& more = {}) {
    return QStringList{QStringLiteral("model.inviteCode=K7Q2M9")} + more;
}
QStringList checkedCode(const char* validation, const QStringList& more = {}) {
    return typedCode(QStringList{answer("validateInvite", validation), QStringLiteral("model.validate()")} + more);
}
QStringList joinAccount(const QString& confirmation, const QStringList& more = {}) {
    return checkedCode(
               norvanta::preview::validInvitation,
               {QStringLiteral("model.displayName=Sam Lee"), QStringLiteral("model.email=sam@example.com"),
                QStringLiteral("model.password=family2024"), QStringLiteral("model.confirmPassword=") + confirmation}) +
           more;
}
QStringList family(bool primary, const QStringList& more = {}) {
    return dashboard(QStringList{answer("getFamily", norvanta::preview::familyAnswer(primary))} + more);
}
QStringList homeNetwork(const QString& network, const QStringList& more = {}) {
    return dashboard(QStringList{answer("getHomeNetwork", network)} + more);
}
// A child's detail screen, opened from the dashboard, with its devices, policy and activity. The
// screen asks for the activity of the devices it knows, and the first load brings them: it is
// loaded once more, as a screen shown again is, so that its activity shows at once rather than at
// the poll's first tick two seconds later.
QStringList childDetail(bool blocked, const QStringList& more = {}) {
    return dashboard(QStringList{answer("getChildren", norvanta::preview::childrenAnswer(true, blocked)),
                                 answer("getChild", norvanta::preview::childAnswer(true, blocked)),
                                 answer("getLogs", norvanta::preview::activityAnswer()), QStringLiteral("@openChild=0"),
                                 QStringLiteral("model.loadChild()")} +
                     more);
}

// The enrolment screen showing its code while it polls, each status asked answered with `status`
// (by default: not decided yet).
QStringList enrollmentStarted(const char* status = norvanta::preview::enrollmentPending, const QStringList& more = {},
                              const char* started = norvanta::preview::enrollmentStarted) {
    return QStringList{answer("initEnrollment", started),
                       answer("getEnrollmentStatus", status), QStringLiteral("model.startEnrollment()")} +
           more;
}
QStringList childDevice(const QStringList& settings) { return QStringList{QStringLiteral("@childDevice")} + settings; }
QStringList enrolledChild(const QString& enrolled = QStringLiteral("@enrolled")) {
    return childDevice({enrolled, QStringLiteral("@checkedIn"), QStringLiteral("@vpn=connected")});
}

// Lives for the process: an enrolment polling worker may sleep on it until the end.
norvanta::preview::PreviewClock& previewClock() {
    static auto* clock = new norvanta::preview::PreviewClock;
    return *clock;
}
// Made once the application is, on its thread; lives for the process, as in the application
// (work posted late is never run).
norvanta::preview::PreviewRunLoop& previewRunLoop() {
    static auto* loop = new norvanta::preview::PreviewRunLoop(previewClock());
    return *loop;
}

const std::vector<NamedState>& namedStates() {
    static const std::vector<NamedState> states = {
        {"RoleSelectionView", "role", {}},
        {"RoleSelectionView", "region", {QStringLiteral("roleManager.pendingParentSelection=true")}},
        {"LoginView", "empty", {}},
        {"LoginView", "filled", filledLogin()},
        // The service refuses the sign-in.
        {"LoginView", "error",
         QStringList{failure("login", "serverError(\"Invalid email or password\")")} + filledLogin() +
             QStringList{QStringLiteral("model.login()")}},
        // The service's refusal as one unbroken word, and as a text of many lines.
        {"LoginView", "outsideText",
         QStringList{failure("login",
                             "serverError(\"Invalid_email_or_password_Invalid_email_or_password_Invalid_email_or_"
                             "password_Invalid_email_or_password\n\nLine two\nLine three\")")} +
             filledLogin() + QStringList{QStringLiteral("model.login()")}},
        {"LoginView", "loading",
         QStringList{QStringLiteral("@service=silent")} + filledLogin() + QStringList{QStringLiteral("model.login()")}},
        {"LoginView",
         "biometric",
         {QStringLiteral("@remember=parent@example.com:correct-horse"), QStringLiteral("@biometry=face")}},
        {"LoginView",
         "touchid",
         {QStringLiteral("@remember=parent@example.com:correct-horse"), QStringLiteral("@biometry=touch")}},
        {"LoginView", "register", {QStringLiteral("model.showRegister=true")}},
        {"RegisterView", "empty", {}},
        {"RegisterView", "filled", filledRegister(QStringLiteral("family2025"))},
        // The service refuses the e-mail: it has an account already.
        {"RegisterView", "error",
         QStringList{failure("registerAccount", "serverError(\"Email already registered\")")} +
             filledRegister(QStringLiteral("family2024")) + QStringList{QStringLiteral("model.registerAccount()")}},
        // The service made the account, but the device's keychain would not keep the session.
        {"RegisterView", "accountCreated",
         QStringList{QStringLiteral("@keychain=refuses"), answer("registerAccount", createdAccount)} +
             filledRegister(QStringLiteral("family2024")) + QStringList{QStringLiteral("model.registerAccount()")}},
        {"RegisterView", "loading",
         QStringList{QStringLiteral("@service=silent")} + filledRegister(QStringLiteral("family2024")) +
             QStringList{QStringLiteral("model.registerAccount()")}},
        // Every strength score: 0 and 1 read "Weak", then "Fair", "Good" and "Strong".
        {"RegisterView", "strength0", {QStringLiteral("model.password=abc")}},
        {"RegisterView", "strength1", {QStringLiteral("model.password=abcdef")}},
        {"RegisterView", "strength2", {QStringLiteral("model.password=abcdefgh")}},
        {"RegisterView", "strength3", {QStringLiteral("model.password=abcdefg1")}},
        {"RegisterView", "strength4", {QStringLiteral("model.password=abcdef1!")}},
        {"DeviceListView", "loading", dashboard({})},
        {"DeviceListView", "empty", dashboard({answer("getChildren", norvanta::preview::noChildren)})},
        {"DeviceListView", "list", familyList()},
        {"DeviceListView", "menu", familyList({QStringLiteral("menuOpen=true")})},
        {"DeviceListView", "logout", familyList({QStringLiteral("model.showLogoutConfirmation=true")})},
        // The person aims at the cards (held, as the list's hold says while the pointer is on them)
        // when a refresh finds Leo's phone online: the change waits behind the cue. The refresh is
        // the one its timer makes, which ticks only while a window shows the list.
        {"DeviceListView", "waiting",
         familyList({answer("getChildren", norvanta::preview::laterFamilyChildren()),
                     QStringLiteral("model.rowsHeld=true"), QStringLiteral("model.backgroundRefresh()")})},
        // Names as a service may send them: one long word, right-to-left, with line breaks.
        {"DeviceListView", "outsideText", dashboard({answer("getChildren", norvanta::preview::outsideTextChildren)})},
        {"SettingsView", "list", signedIn({})},
        {"SettingsView", "confirm", signedIn({QStringLiteral("model.showDeleteAccountConfirmation=true")})},
        {"SettingsView", "password", signedIn(deletePassword())},
        {"SettingsView", "deleting",
         dashboard(deletePassword() + QStringList{QStringLiteral("model.deleteAccount()")})},
        // The service refuses the password.
        {"SettingsView", "error",
         signedIn(QStringList{failure("deleteAccount", "unauthorized")} + deletePassword() +
                  QStringList{QStringLiteral("model.deleteAccount()")})},
        {"AddDeviceSheet", "sheet", {QStringLiteral("childId=c-1"), QStringLiteral("childName=Mia")}},
        {"AddDeviceSheet",
         "outsideText",
         {QStringLiteral("childId=c-1"),
          QStringLiteral("childName=Wolfeschlegelsteinhausenbergerdorffwelchevoralternwarengewissenhaftschaferswessen"
                         "schafewarenwohlgep")}},
        {"ScannerView", "camera", {}},
        {"ScannerView", "scanned", scannedCode(QString::fromUtf8(norvanta::preview::enrollmentQRCode))},
        {"ScannerView", "processing",
         scannedCode(QString::fromUtf8(norvanta::preview::enrollmentQRCode),
                     {QStringLiteral("childId=c-1"), QStringLiteral("model.completeEnrollment()")})},
        {"ScannerView", "error", scannedCode(QStringLiteral("not an enrolment code"))},
        {"ScannerView", "success",
         signedIn({answer("completeEnrollment", norvanta::preview::enrollmentCompleted),
                   callWith("model.handleScannedCode", QString::fromUtf8(norvanta::preview::enrollmentQRCode)),
                   QStringLiteral("childId=c-1"), QStringLiteral("model.completeEnrollment()")})},
        {"ManualEnrollmentView", "form", {}},
        {"ManualEnrollmentView", "filled", filledManualEnrollment()},
        {"ManualEnrollmentView", "error", filledManualEnrollment({QStringLiteral("model.enroll()")})},
        {"ManualEnrollmentView", "instructions",
         filledManualEnrollment(
             {answer("manualEnrollment", norvanta::preview::manualEnrollment), QStringLiteral("model.enroll()")})},
        {"JoinFamilyView", "code", {}},
        {"JoinFamilyView", "typed", typedCode()},
        {"JoinFamilyView", "validating",
         QStringList{QStringLiteral("@service=silent")} + typedCode({QStringLiteral("model.validate()")})},
        {"JoinFamilyView", "invalid", checkedCode(norvanta::preview::expiredInvitation)},
        {"JoinFamilyView", "account", joinAccount(QStringLiteral("family2024"))},
        {"JoinFamilyView", "mismatch", joinAccount(QStringLiteral("family2025"))},
        {"JoinFamilyView", "joining",
         QStringList{QStringLiteral("@service=silent")} +
             joinAccount(QStringLiteral("family2024"), {QStringLiteral("model.join()")})},
        // The service refuses the e-mail: it has an account already.
        {"JoinFamilyView", "error",
         joinAccount(QStringLiteral("family2024"), {failure("joinFamily", "serverError(\"Email already registered\")"),
                                                    QStringLiteral("model.join()")})},
        // The service made the account, but the device's keychain would not keep the session.
        {"JoinFamilyView", "accountCreated",
         QStringList{QStringLiteral("@keychain=refuses")} +
             joinAccount(QStringLiteral("family2024"),
                         {answer("joinFamily", norvanta::preview::joinedFamily), QStringLiteral("model.join()")})},
        // What a service may send: an error of one long word; a family and an inviter of 5,000 characters.
        {"JoinFamilyView", "outsideText", checkedCode(norvanta::preview::outsideTextInvalidInvitation)},
        {"JoinFamilyView", "outsideTextValid",
         typedCode({answer("validateInvite", norvanta::preview::outsideTextValidInvitation()),
                    QStringLiteral("model.validate()")})},
        {"JoinFamilyView", "scanner", typedCode({QStringLiteral("model.showScanner=true")})},
        {"FamilyMembersView", "loading", dashboard({})},
        {"FamilyMembersView", "primary", family(true)},
        {"FamilyMembersView", "member", family(false)},
        // Without a region the first load fails at once.
        {"FamilyMembersView", "error", {}},
        {"FamilyMembersView", "invite",
         family(true, {answer("createInvitation", norvanta::preview::invitationAnswer()),
                       QStringLiteral("model.createInvitation()")})},
        // Names, an e-mail and an invitation code as a service may send them.
        {"FamilyMembersView", "outsideText",
         dashboard({answer("getFamily", norvanta::preview::outsideTextFamilyAnswer())})},
        {"FamilyMembersView", "outsideTextInvite",
         dashboard({answer("getFamily", norvanta::preview::outsideTextFamilyAnswer()),
                    answer("createInvitation", norvanta::preview::outsideTextInvitationAnswer()),
                    QStringLiteral("model.createInvitation()")})},
        {"FamilyMembersView", "outsideTextMember",
         dashboard({answer("getFamily", norvanta::preview::outsideTextFamilyAnswer()),
                    QStringLiteral("model.selectMember(m-2)")})},
        {"FamilyMembersView", "memberSheet", family(true, {QStringLiteral("model.selectMember(m-2)")})},
        {"FamilyMembersView", "remove",
         family(true, {QStringLiteral("model.selectMember(m-2)"), QStringLiteral("model.showMemberSheet=false"),
                       QStringLiteral("model.showRemoveConfirmation=true")})},
        {"HomeNetworkView", "loading", dashboard({})},
        {"HomeNetworkView", "notSetUp", homeNetwork(norvanta::preview::homeNetworkNotSetUp())},
        {"HomeNetworkView", "create",
         homeNetwork(norvanta::preview::homeNetworkNotSetUp(), {QStringLiteral("model.showCreateConfirmation=true")})},
        {"HomeNetworkView", "connected", homeNetwork(norvanta::preview::homeNetworkConnected())},
        {"HomeNetworkView", "mismatch", homeNetwork(norvanta::preview::homeNetworkElsewhere())},
        // IPv6 addresses, registered and current.
        {"HomeNetworkView", "outsideText", homeNetwork(norvanta::preview::homeNetworkOutsideText())},
        {"HomeNetworkView", "updating",
         homeNetwork(norvanta::preview::homeNetworkConnected(), {QStringLiteral("model.updateIP()")})},
        {"HomeNetworkView", "update",
         homeNetwork(norvanta::preview::homeNetworkElsewhere(),
                     {QStringLiteral("model.showUpdateIPConfirmation=true")})},
        {"HomeNetworkView", "banner",
         homeNetwork(
             norvanta::preview::homeNetworkConnected(),
             {answer("updateHomeNetworkIP", norvanta::preview::updatedIP), QStringLiteral("model.updateIP()")})},
        // Without a region the first load fails at once.
        {"HomeNetworkView", "error", {}},
        {"ChildDetailView", "realTime", childDetail(false)},
        {"ChildDetailView", "blocked", childDetail(true)},
        {"ChildDetailView", "sitesBlocked",
         childDetail(false, {QStringLiteral("model.selectedTab=SitesBlocked"),
                             QStringLiteral("model.blockedTimeFilter=LastHour")})},
        {"ChildDetailView", "sitesAllowed", childDetail(false, {QStringLiteral("model.selectedTab=SitesAllowed")})},
        // The person aims at the devices (held, as the screen's hold says while the pointer is on
        // them) when the status check finds a device linked elsewhere: the new row waits behind
        // the cue. The screen's two loads answer as before; the check, 15 seconds on, finds it.
        {"ChildDetailView", "waiting",
         childDetail(false, {answer("getChild", norvanta::preview::childAnswer(true, false)),
                             answer("getChild", norvanta::preview::laterChildAnswer(false)),
                             QStringLiteral("model.heldLists=[true]"), QStringLiteral("@wait=15")})},
        // The aim on the blocked sites holds every list above them too, whose changes would move
        // them; the check finds a device linked and roblox.com blocked: changes in two lists.
        {"ChildDetailView", "waitingTwo",
         childDetail(false, {answer("getChild", norvanta::preview::childAnswer(true, false)),
                             answer("getChild", norvanta::preview::laterChildAnswer(true)),
                             QStringLiteral("model.heldLists=[true, true, false, false, true, true]"),
                             QStringLiteral("@wait=15")})},
        // A child without devices: no activity to ask for.
        {"ChildDetailView", "empty",
         dashboard({answer("getChildren", norvanta::preview::childrenAnswer(false, false)),
                    answer("getChild", norvanta::preview::childAnswer(false, false)), QStringLiteral("@openChild=0")})},
        // A name of one long word, device names with line breaks and right-to-left, such sites.
        {"ChildDetailView", "outsideText",
         dashboard({answer("getChildren", norvanta::preview::outsideTextChildrenAnswer()),
                    answer("getChild", norvanta::preview::outsideTextChildAnswer()),
                    answer("getLogs", norvanta::preview::outsideTextActivityAnswer()), QStringLiteral("@openChild=0"),
                    QStringLiteral("model.loadChild()")})},
        {"ChildDetailView", "delete", childDetail(false, {QStringLiteral("model.showDeleteConfirmation=true")})},
        {"ChildDetailView", "unlink", childDetail(false, {QStringLiteral("model.requestUnlink(d-1)")})},
        // The load after the first fails: the child stays as first loaded, under the alert.
        {"ChildDetailView", "error", childDetail(false, {failure("getChild", "noRegionConfigured")})},
        {"LinkDeviceView", "loading", {}},
        {"LinkDeviceView",
         "empty",
         {answer("getChildren", norvanta::preview::noChildren), QStringLiteral("model.loadUnassignedDevices()")}},
        {"LinkDeviceView",
         "list",
         {answer("getChildren", norvanta::preview::unassignedDevicesAnswer()),
          QStringLiteral("model.loadUnassignedDevices()")}},
        {"ChildEnrollmentView", "start", {}},
        {"ChildEnrollmentView",
         "starting",
         {QStringLiteral("@service=silent"), QStringLiteral("model.startEnrollment()")}},
        {"ChildEnrollmentView", "code", enrollmentStarted()},
        {"ChildEnrollmentView", "longCode",
         enrollmentStarted(norvanta::preview::enrollmentPending, {}, norvanta::preview::enrollmentStartedWithLongCode)},
        // A code with line breaks and tabs in it: one line of characters.
        {"ChildEnrollmentView", "outsideText",
         enrollmentStarted(norvanta::preview::enrollmentPending, {}, norvanta::preview::enrollmentStartedWithBrokenCode)},
        // The first status answer completes without an endpoint: polling stops, the code stays.
        {"ChildEnrollmentView", "stopped",
         enrollmentStarted(norvanta::preview::enrollmentCompletedWithoutEndpoint, {QStringLiteral("@pollAtOnce")})},
        {"ChildHomeView", "active", childDevice({QStringLiteral("@vpn=connected"), QStringLiteral("@checkedIn")})},
        {"ChildHomeView", "connecting", childDevice({QStringLiteral("@vpn=connecting"), QStringLiteral("@checkedIn")})},
        {"ChildHomeView", "disconnected", childDevice({QStringLiteral("@vpn=configured")})},
        {"ChildHomeView", "required",
         childDevice({QStringLiteral("@checkedIn"),
                      QStringLiteral("childAppState.dohConfigWarning=DNS protection not enabled. Please tap the Enable "
                                     "button.")})},
        {"ChildHomeView", "offline", childDevice({})},
        {"ChildSettingsView", "list", {}},
        {"ChildSettingsView", "reset", {QStringLiteral("model.showResetConfirmation=true")}},
        // An enrolled device that checked in, its tunnel up: every row has its value.
        {"ChildSettingsView", "enrolled", enrolledChild()},
        // An identifier the service made up, with tabs and a line break in its first characters.
        {"ChildSettingsView", "outsideText", enrolledChild(QStringLiteral("@enrolled=3f\t\t\t1d\n2c\t4b-5a69"))},
        // With an empty stored endpoint the endpoint box is empty.
        {"DoHInstructionsView", "empty", childDevice({})},
        {"DoHInstructionsView", "enrolled", enrolledChild()},
    };
    return states;
}

// What the settings ask of the world around the screen, set up once before it is made.
struct World {
    std::optional<std::pair<std::string, std::string>> remembered;
    std::optional<norvanta::platform::BiometryKind> biometry;
    bool silentService = false;
    bool keychainRefuses = false;
    // The scripted service's answers, by operation, in the order given.
    std::vector<std::pair<std::string, norvanta::preview::ScriptedService::Outcome>> answers;
    bool signedIn = false;
    std::optional<int> openChild;
    bool pollAtOnce = false;
    bool childDevice = false;
    bool checkedIn = false;
    bool enrolled = false;
    std::optional<QString> enrolledDeviceId;
    std::optional<QString> tunnel;
    QSize size = phoneSize;
    QStringList screenSettings;  // path=value and path() for the screen itself
};

std::optional<World> worldFromSettings(const QStringList& settings) {
    World world;
    for (const QString& setting : settings) {
        if (setting.startsWith(QLatin1String("@remember="))) {
            const QString pair = setting.mid(10);
            const qsizetype colon = pair.lastIndexOf(QLatin1Char(':'));
            if (colon <= 0) {
                printLine(QStringLiteral("@remember wants e-mail:password, not %1").arg(pair));
                return std::nullopt;
            }
            world.remembered = {pair.left(colon).toStdString(), pair.mid(colon + 1).toStdString()};
        } else if (setting == QLatin1String("@biometry=face")) {
            world.biometry = norvanta::platform::biometryFaceID;
        } else if (setting == QLatin1String("@biometry=touch")) {
            world.biometry = norvanta::platform::biometryTouchID;
        } else if (setting == QLatin1String("@keychain=refuses")) {
            world.keychainRefuses = true;
        } else if (setting == QLatin1String("@service=silent")) {
            world.silentService = true;
        } else if (setting.startsWith(QLatin1String("@answer=")) || setting.startsWith(QLatin1String("@fail="))) {
            const bool fails = setting.startsWith(QLatin1String("@fail="));
            const QString script = setting.mid(setting.indexOf(QLatin1Char('=')) + 1);
            const qsizetype colon = script.indexOf(QLatin1Char(':'));
            const std::string operation = script.left(colon).toStdString();
            if (colon <= 0 || !norvanta::preview::ScriptedService::canAnswer(operation)) {
                printLine(QStringLiteral("%1: no operation the scripted service answers").arg(setting));
                return std::nullopt;
            }
            const std::string outcome = script.mid(colon + 1).toStdString();
            if (!fails) {
                world.answers.emplace_back(operation, outcome);
            } else if (const auto error = norvanta::preview::ScriptedService::failureNamed(outcome)) {
                world.answers.emplace_back(operation, *error);
            } else {
                printLine(
                    QStringLiteral("%1: the client has no error %2").arg(setting, QString::fromStdString(outcome)));
                return std::nullopt;
            }
        } else if (setting == QLatin1String("@signedIn")) {
            world.signedIn = true;
        } else if (setting.startsWith(QLatin1String("@openChild="))) {
            bool number = false;
            world.openChild = setting.mid(11).toInt(&number);
            if (!number || *world.openChild < 0) {
                printLine(QStringLiteral("@openChild wants the index of a child, not %1").arg(setting.mid(11)));
                return std::nullopt;
            }
        } else if (setting == QLatin1String("@pollAtOnce")) {
            world.pollAtOnce = true;
        } else if (setting == QLatin1String("@childDevice")) {
            world.childDevice = true;
        } else if (setting == QLatin1String("@checkedIn")) {
            world.checkedIn = true;
        } else if (setting.startsWith(QLatin1String("@vpn="))) {
            world.tunnel = setting.mid(5);
        } else if (setting == QLatin1String("@enrolled")) {
            world.enrolled = true;
        } else if (setting.startsWith(QLatin1String("@enrolled="))) {
            world.enrolled = true;
            world.enrolledDeviceId = setting.mid(10);
        } else if (setting.startsWith(QLatin1String("@size="))) {
            static const QRegularExpression dimensions(QStringLiteral("^@size=([1-9][0-9]{1,3})x([1-9][0-9]{1,3})$"));
            const QRegularExpressionMatch match = dimensions.match(setting);
            if (!match.hasMatch()) {
                printLine(
                    QStringLiteral("@size wants WIDTHxHEIGHT in points (e.g. 1024x768), not %1").arg(setting.mid(6)));
                return std::nullopt;
            }
            world.size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        } else if (setting.startsWith(QLatin1String("@wait="))) {
            bool number = false;
            const double seconds = setting.mid(6).toDouble(&number);
            if (!number || !(seconds > 0 && seconds <= 3600)) {
                printLine(QStringLiteral("@wait wants seconds (up to an hour), not %1").arg(setting.mid(6)));
                return std::nullopt;
            }
            world.screenSettings << setting;  // a step among the screen's own
        } else if (setting.startsWith(QLatin1Char('@')) ||
                   !(setting.contains(QLatin1Char('=')) || setting.endsWith(QLatin1Char(')')))) {
            printLine(QStringLiteral("not a setting: %1").arg(setting));
            return std::nullopt;
        } else {
            world.screenSettings << setting;
        }
    }
    return world;
}

// Calls `name` on `target` with no argument, or with `argument` as its one text argument (a method
// that takes a QVariant gets the text in one); false when it has no such method.
bool invokeNamed(QObject* target, const QString& name, const std::optional<QString>& argument) {
    const QMetaObject* meta = target->metaObject();
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name.toUtf8() || method.parameterCount() != (argument ? 1 : 0)) continue;
        if (!argument) return method.invoke(target, Qt::DirectConnection);
        if (method.parameterMetaType(0) == QMetaType::fromType<QVariant>())
            return method.invoke(target, Qt::DirectConnection, Q_ARG(QVariant, QVariant(*argument)));
        if (method.parameterMetaType(0) == QMetaType::fromType<QString>())
            return method.invoke(target, Qt::DirectConnection, Q_ARG(QString, *argument));
    }
    return false;
}

// A setting's value for `property`: a list where it is written as one in JSON ("[true, false]"),
// of the kind of list the property holds, else the text itself.
QVariant settingValue(const QQmlProperty& property, const QString& text) {
    const QJsonDocument list = QJsonDocument::fromJson(text.toUtf8());
    if (!text.startsWith(QLatin1Char('[')) || !list.isArray()) return text;
    const QVariantList values = list.array().toVariantList();
    // QVariant converts no list of variants to a list of something else.
    if (property.propertyMetaType() == QMetaType::fromType<QList<bool>>()) {
        QList<bool> flags;
        for (const QVariant& value : values) flags.append(value.toBool());
        return QVariant::fromValue(flags);
    }
    return values;
}

// Sets `path` ("model.email", "roleManager.pendingParentSelection") to `value`, or calls the method
// `path()` or `path(text)` (one text argument, e.g. a scanned code), on `root`; false, with a line
// saying why, when the path names nothing.
bool applySetting(QObject* root, const QString& setting) {
    const qsizetype equals = setting.indexOf(QLatin1Char('='));
    const qsizetype open = setting.indexOf(QLatin1Char('('));
    const bool call = open > 0 && (equals < 0 || open < equals) && setting.endsWith(QLatin1Char(')'));
    const QString path = call ? setting.left(open) : setting.left(equals);
    QStringList parts = path.split(QLatin1Char('.'));
    const QString last = parts.takeLast();
    QObject* target = root;
    for (const QString& part : parts) {
        target = target ? QQmlProperty::read(target, part).value<QObject*>() : nullptr;
    }
    if (target == nullptr) {
        printLine(QStringLiteral("%1: no object at %2").arg(setting, parts.join(QLatin1Char('.'))));
        return false;
    }
    if (call) {
        const QString argument = setting.mid(open + 1, setting.size() - open - 2);
        if (!invokeNamed(target, last, argument.isEmpty() ? std::nullopt : std::optional<QString>(argument))) {
            printLine(QStringLiteral("%1: no method %2 that takes this").arg(path, last));
            return false;
        }
        return true;
    }
    QQmlProperty property(target, last);
    if (!property.isValid() || !property.write(settingValue(property, setting.mid(equals + 1)))) {
        printLine(QStringLiteral("%1: cannot set %2").arg(setting, last));
        return false;
    }
    return true;
}

// Runs the main queue until the work a step of the screen set off has run: the answers of the
// scripted service and whatever the screen does next with them. Bounded, as a screen may keep
// work coming. A polling that asks at once (@pollAtOnce) runs to its end first.
void settle() {
    if (previewClock().isAwake()) norvanta::preview::awaitEnrollmentPolling();
    QEventLoop loop;
    for (int round = 0; round < 100 && loop.processEvents(QEventLoop::ExcludeUserInputEvents); ++round) {
    }
}

// Runs the event loop until the window has shown a frame, so that the grab sees the finished
// layout; gives up after a few seconds (the grab then renders whatever is there).
void waitForFirstFrame(QQuickWindow& window) {
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::processEvents();
}

// How much of the last page each further scroll position shows again, so that nothing falls
// between two images.
constexpr qreal scrollOverlap = 80;

// The scroll view drawn in front of all others (the last one shown, in paint order) whose content
// is taller than itself; nullptr when nothing scrolls.
QQuickItem* frontScrollView(QQuickItem* item) {
    if (!item->isVisible() || item->opacity() == 0) return nullptr;
    QQuickItem* found = nullptr;
    if (item->inherits("QQuickFlickable") && item->property("contentHeight").toReal() > item->height() + 1)
        found = item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* inner = frontScrollView(child)) found = inner;
    }
    return found;
}

// Makes the screen with the appearance and state given, renders it and saves it to `path`.
bool render(const Screen& screen, bool dark, const World& world, norvanta::preview::ScriptedService* service,
            const QString& outDir, int& warnings) {
    // Each appearance is a screen of its own, answered from the start of the script.
    if (service) service->rewind();
    QQmlEngine engine;
    norvanta::app::addModuleImportPath(engine);
    engine.setOutputWarningsToStandardError(false);  // printed below, once each
    QObject::connect(&engine, &QQmlEngine::warnings, [&warnings](const QList<QQmlError>& list) {
        for (const QQmlError& warning : list) printLine(warning.toString());
        warnings += static_cast<int>(list.size());
    });

    QObject* theme = norvanta::app::theme(engine);
    if (theme == nullptr) {
        printLine(QStringLiteral("the Norvanta module has no Theme"));
        return false;
    }
    theme->setProperty("dark", dark);

    // The dashboard that opened the screen's child, before the screen is made.
    std::unique_ptr<norvanta::parent::DeviceListViewModel> dashboard;
    if (world.openChild) {
        dashboard = std::make_unique<norvanta::parent::DeviceListViewModel>();
        dashboard->loadChildren();
        settle();
        dashboard->openChild(*world.openChild);
        if (!dashboard->selectedChild()) {
            printLine(QStringLiteral("@openChild: the dashboard has no child %1").arg(*world.openChild));
            return false;
        }
    }

    QQmlComponent component(&engine);
    if (screen.file.isEmpty()) {
        component.setData(QStringLiteral("import QtQuick\nimport Norvanta\n%1 {}\n").arg(screen.moduleType).toUtf8(),
                          norvanta::app::moduleFileUrl(QStringLiteral("preview-wrapper.qml")));
    } else {
        component.loadUrl(screen.file);
    }
    std::unique_ptr<QObject> root(component.isError() ? nullptr : component.beginCreate(engine.rootContext()));
    if (!root) {
        printLine(component.errorString().trimmed());
        return false;
    }
    // Made as its parent makes it, at rest.
    norvanta::app::RoleManager roleManager;
    norvanta::app::AuthState authState;
    const auto setIfDeclared = [&](const char* name, const QVariant& value) {
        if (root->metaObject()->indexOfProperty(name) >= 0) root->setProperty(name, value);
    };
    setIfDeclared("roleManager", QVariant::fromValue(&roleManager));
    setIfDeclared("authState", QVariant::fromValue(&authState));
    setIfDeclared("animated", false);
    norvanta::app::AppearanceManager appearanceManager;
    setIfDeclared("appearanceManager", QVariant::fromValue(&appearanceManager));
    norvanta::app::ChildAppState childAppState;
    if (world.enrolled) norvanta::preview::recordEnrollment(childAppState, world.enrolledDeviceId);
    if (world.checkedIn) norvanta::preview::recordCheckin(childAppState, previewClock());
    if (world.childDevice) setIfDeclared("childAppState", QVariant::fromValue(&childAppState));
    if (dashboard) setIfDeclared("dashboard", QVariant::fromValue(dashboard.get()));
    component.completeCreate();
    settle();
    for (const QString& setting : world.screenSettings) {
        if (setting.startsWith(QLatin1String("@wait="))) {
            previewRunLoop().pass(norvanta::platform::Seconds(setting.mid(6).toDouble()));
        } else if (!applySetting(root.get(), setting)) {
            return false;
        }
        settle();
    }

    std::unique_ptr<QQuickWindow> ownWindow;
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (window == nullptr) {
        auto* item = qobject_cast<QQuickItem*>(root.get());
        if (item == nullptr) {
            printLine(QStringLiteral("%1 is neither an Item nor a Window").arg(screen.displayName));
            return false;
        }
        ownWindow = std::make_unique<QQuickWindow>();
        window = ownWindow.get();
        window->setColor(theme->property("background").value<QColor>());
        item->setParentItem(window->contentItem());
        item->setSize(world.size);
    }
    window->resize(world.size);
    window->show();
    waitForFirstFrame(*window);

    const QString baseName = QStringLiteral("%1-%2").arg(screen.displayName, dark ? "dark" : "light");
    const auto save = [&](const QString& name) {
        const QImage image = window->grabWindow();
        const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
        if (image.isNull()) {
            printLine(QStringLiteral("could not grab %1").arg(screen.displayName));
            return false;
        }
        if (!image.save(path, "PNG")) {
            printLine(QStringLiteral("could not write %1").arg(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    };
    bool saved = save(baseName);
    // The rest of the content of the scroll view in front, one window height at a time.
    if (QQuickItem* scroller = frontScrollView(window->contentItem())) {
        const qreal step = scroller->height() - scrollOverlap;
        // A list view's content may begin above 0 (its header).
        const qreal origin = scroller->property("originY").toReal();
        const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
        for (int page = 1; saved && step > 0 && (page - 1) * step < end; ++page) {
            scroller->setProperty("contentY", origin + std::min(end, page * step));
            QCoreApplication::processEvents();
            saved = save(QStringLiteral("%1-scroll%2").arg(baseName).arg(page));
        }
    }
    window->hide();
    return saved;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: norvanta-preview <ComponentName|file.qml> <outdir> [state | setting ...]\n");
        return 2;
    }
    const std::optional<Screen> screen = screenFromArgument(arguments.at(1));
    if (!screen) return 1;
    const QString outDir = arguments.at(2);
    QStringList settings = arguments.mid(3);
    // A first word without '=', '(' or '@' names a state of the screen; settings after it add to the
    // state's own.
    if (!settings.isEmpty() && !settings.front().contains(QRegularExpression(QStringLiteral("[=(@]")))) {
        const QString state = settings.takeFirst();
        bool known = false;
        for (const NamedState& named : namedStates()) {
            if (screen->displayName == QLatin1String(named.screen) && state == QLatin1String(named.state)) {
                settings = named.settings + settings;
                known = true;
            }
        }
        if (!known) {
            printLine(QStringLiteral("%1 has no state %2").arg(screen->displayName, state));
            return 1;
        }
    }
    const std::optional<World> world = worldFromSettings(settings);
    if (!world) return 1;
    if (!QDir().mkpath(outDir)) {
        printLine(QStringLiteral("could not create %1").arg(outDir));
        return 1;
    }

    norvanta::platform::installMainRunLoop(&previewRunLoop());
    norvanta::platform::installClock(&previewClock());
    // A preview shows a screen as a fresh installation would: it neither reads nor writes the
    // user's stored settings, keychain or saved VPN configurations (a child screen reaches those
    // through the shared VPN manager). These live for the process (never destroyed): a request
    // still under way at exit may reach them from the client's thread.
    auto* defaults = new norvanta::platform::MemoryDefaultsStore;
    norvanta::platform::installDefaults(defaults);
    norvanta::platform::installKeychain(world->keychainRefuses
                                            ? static_cast<norvanta::platform::Keychain*>(new norvanta::platform::RefusingKeychain)
                                            : new norvanta::platform::MemoryKeychain);
    norvanta::platform::installVPNPreferences(
        new norvanta::platform::VPNPreferences(*new norvanta::platform::MemoryDefaultsStore));
    if (world->tunnel && !norvanta::preview::saveTunnel(*world->tunnel)) {
        printLine(QStringLiteral("no tunnel state %1").arg(*world->tunnel));
        return 1;
    }
    if (world->biometry) {
        auto* biometrics = new norvanta::platform::ScriptedBiometrics;
        biometrics->setCanEvaluate(true);
        biometrics->setBiometryType(*world->biometry);
        norvanta::platform::installBiometrics(biometrics);
    }
    if (world->remembered) {
        norvanta::app::KeychainService::shared().save(norvanta::app::KeychainService::emailKey,
                                                      world->remembered->first);
        norvanta::app::KeychainService::shared().save(norvanta::app::KeychainService::passwordKey,
                                                      world->remembered->second);
    }
    if (world->signedIn && !norvanta::client::Session::signIn("preview-session", "p-1", "pat@example.com", "Pat Lee")) {
        printLine(QStringLiteral("could not start the session"));
        return 1;
    }
    // Accepts connections and never answers them: a request sent there stays under way.
    QTcpServer silentServer;
    if (world->silentService) {
        if (!silentServer.listen(QHostAddress::LocalHost)) {
            printLine(QStringLiteral("could not listen on 127.0.0.1"));
            return 1;
        }
        const QByteArray origin = "https://127.0.0.1:" + QByteArray::number(silentServer.serverPort());
        for (const char* name :
             {"NORVANTA_API_ORIGIN_AUSTRALIA", "NORVANTA_API_ORIGIN_NEWZEALAND", "NORVANTA_API_ORIGIN_SINGAPORE"})
            qputenv(name, origin);
        defaults->set(norvanta::app::RoleManager::regionKey, std::string("australia"));
    }
    norvanta::preview::ScriptedService* service = nullptr;
    if (!world->answers.empty()) {
        // Lives for the process: an answer may still be on its way to the main queue at exit. Made
        // after the origins are set, for the operations it sends the usual way.
        service = new norvanta::preview::ScriptedService(norvanta::client::ClientSettings::fromEnvironment());
        for (const auto& [operation, outcome] : world->answers) service->script(operation, outcome);
        norvanta::app::installNetworkService(service);
    }
    if (world->pollAtOnce) previewClock().wakeSleepers();
    norvanta::app::useBasicStyle();
    norvanta::app::addModuleFonts();
    // The software renderer draws the same pixels on every machine, display or none.
    // QT_QUICK_BACKEND still chooses another (e.g. to see shader effects).
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    int warnings = 0;
    bool rendered = false;
    for (const bool dark : {false, true}) {
        rendered = render(*screen, dark, *world, service, outDir, warnings);
        if (!rendered) break;
    }

    int status = 0;
    if (!rendered) {
        status = 1;
    } else if (warnings > 0) {
        printLine(QStringLiteral("rendered with %1 QML warning(s)").arg(warnings));
        status = 3;
    }
    // A request may still be under way (to the silent server, say): cancel and answer it now, as
    // the application does when it quits, so that no client thread is inside the network and TLS
    // libraries while the process tears them down.
    norvanta::client::HttpTransport::shutdownAll();
    norvanta::preview::endEnrollmentPolling(previewClock());
    return status;
}
