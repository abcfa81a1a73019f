// Runs the preview tool as a person would and looks at the PNG files it writes.

#include "Patience.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The outcome of one run of the tool: its exit code and everything it wrote to standard error,
// which each assertion prints when it fails.
struct PreviewRun {
    int exitCode = -1;  // -1 when the tool crashed or hung
    QString diagnostics;
};

// Starts the preview tool with `arguments` and waits at most patienceMs. It returns stderr
// whatever happened, and the exit code stays -1 unless the process ended normally in time.
PreviewRun runPreview(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Offscreen rendering lets the tool run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A scale factor of 1 makes image pixels equal logical sizes, so the 390x844 and @size checks
    // compare exact pixel dimensions.
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(NORVANTA_PREVIEW_EXE), arguments);
    // The bounded wait makes a hung tool fail the test instead of stalling it.
    const bool finished = process.waitForFinished(norvanta::testing::patienceMs);
    PreviewRun run;
    run.diagnostics = QString::fromUtf8(process.readAllStandardError());
    // A crash or a timeout keeps -1, which fails both the == 0 checks and the > 0 check of the
    // failure cases.
    if (finished && process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
    return run;
}

// True when every pixel equals the top-left one; a render that drew nothing but a background fills
// the image with one colour.
bool isUniform(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first) return false;
        }
    }
    return true;
}

// `arguments` with the output folder after the screen, where the tool takes it.
QStringList withOutDir(QStringList arguments, const QString& outDir) {
    // Needs at least one argument, the screen. For example, {"LoginView", "filled"} becomes
    // {"LoginView", outDir, "filled"}.
    arguments.insert(1, outDir);
    return arguments;
}

// A QML fixture whose pixels the tests read: a corner marker, a background, a strip near the right
// edge and content taller than the window.
QString probeFile() { return QStringLiteral(NORVANTA_APP_TEST_FIXTURES "/PreviewProbe.qml"); }

}  // namespace

// With no size setting the tool renders a phone-sized window, 390 by 844, and writes one file per
// appearance, named <screen>-light.png and <screen>-dark.png.
TEST(PreviewTool, RendersTheRootWindowAtPhoneSizeInLightAndDark) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Main is named rather than given as a file path; the output folder must follow the screen.
    const PreviewRun run = runPreview({QStringLiteral("Main"), out.path()});
    ASSERT_EQ(run.exitCode, 0) << run.diagnostics.toStdString();

    const QImage light(out.filePath(QStringLiteral("Main-light.png")));
    const QImage dark(out.filePath(QStringLiteral("Main-dark.png")));
    ASSERT_FALSE(light.isNull());
    ASSERT_FALSE(dark.isNull());
    EXPECT_EQ(light.size(), QSize(390, 844));
    EXPECT_EQ(dark.size(), QSize(390, 844));
    EXPECT_FALSE(isUniform(light)) << "the light render shows nothing";
    EXPECT_FALSE(isUniform(dark)) << "the dark render shows nothing";
    // Both are converted to RGB32 first, so a mere difference in stored format cannot count as a
    // different picture.
    EXPECT_NE(light.convertToFormat(QImage::Format_RGB32), dark.convertToFormat(QImage::Format_RGB32))
        << "light and dark renders are identical";
}

TEST(PreviewTool, HandsAppearanceAndStateToTheScreen) {
    struct Case {
        const char* name;
        QStringList extraArguments;
        QRgb marker;
    };
    // Each setting is name=value on an object the screen holds. The marker at (50, 50) is blue
    // with no setting, red for error and green for filled.
    const std::vector<Case> cases = {
        {"no setting", {}, qRgb(0, 0, 255)},
        {"a property of an object the screen holds", {QStringLiteral("model.mode=error")}, qRgb(255, 0, 0)},
        {"another value", {QStringLiteral("model.mode=filled")}, qRgb(0, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        // The probe file, then the output folder, then any settings, in the order the tool reads
        // them.
        const PreviewRun run = runPreview(QStringList{probeFile(), out.path()} + c.extraArguments);
        ASSERT_EQ(run.exitCode, 0) << run.diagnostics.toStdString();

        const QImage light(out.filePath(QStringLiteral("PreviewProbe-light.png")));
        const QImage dark(out.filePath(QStringLiteral("PreviewProbe-dark.png")));
        ASSERT_EQ(light.size(), QSize(390, 844));
        ASSERT_EQ(dark.size(), QSize(390, 844));
        // (300, 700) is background, white in light and black in dark in every case, so appearance
        // and state reach the screen independently.
        EXPECT_EQ(light.pixel(300, 700), qRgb(255, 255, 255));
        EXPECT_EQ(dark.pixel(300, 700), qRgb(0, 0, 0));
        EXPECT_EQ(light.pixel(50, 50), c.marker);
        EXPECT_EQ(dark.pixel(50, 50), c.marker);
    }
}

// A wide window is a window of that size with the screen laid out across it, not a phone-sized
// screen in a corner; a named state takes the size after its own settings.
TEST(PreviewTool, RendersAtTheSizeAskedFor) {
    struct Case {
        const char* name;
        QStringList arguments;  // the output folder is appended after the first argument
        const char* file;
        QSize size;
    };
    const std::vector<Case> cases = {
        {"a wide window", {probeFile(), QStringLiteral("@size=1024x768")}, "PreviewProbe-light.png", QSize(1024, 768)},
        {"a large phone", {probeFile(), QStringLiteral("@size=430x932")}, "PreviewProbe-light.png", QSize(430, 932)},
        {"a named state, wide",
         {QStringLiteral("LoginView"), QStringLiteral("filled"), QStringLiteral("@size=1024x768")},
         "LoginView-light.png",
         QSize(1024, 768)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        // For the named state, withOutDir yields LoginView, out, filled, @size=1024x768, so the
        // size comes after the state's own settings.
        const PreviewRun run = runPreview(withOutDir(c.arguments, out.path()));
        ASSERT_EQ(run.exitCode, 0) << run.diagnostics.toStdString();
        const QImage image(out.filePath(QLatin1String(c.file)));
        EXPECT_EQ(image.size(), c.size);
        // Only the probe has the yellow strip near its right edge, and checking the size first
        // keeps the reads inside a wrongly sized image. At 1024 wide, x = 974 must be yellow and x
        // = 874 white, so the screen reaches the window's right edge.
        if (c.arguments.front() == probeFile() && image.size() == c.size) {
            EXPECT_EQ(image.pixel(c.size.width() - 50, 50), qRgb(255, 255, 0))
                << "the screen is not as wide as the window";
            EXPECT_EQ(image.pixel(c.size.width() - 150, 50), qRgb(255, 255, 255));
        }
    }
}

TEST(PreviewTool, ShowsTheWholeScrollableContentPageByPage) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const PreviewRun run = runPreview({probeFile(), out.path()});
    ASSERT_EQ(run.exitCode, 0) << run.diagnostics.toStdString();
    // 2.5 window heights of content: the first page and as many more as reach its end.
    const QStringList files = QDir(out.path()).entryList({QStringLiteral("PreviewProbe-light*.png")}, QDir::Files);
    // QDir sorts by name, and '-' sorts before '.', so the scroll pages are listed ahead of the
    // first page's file.
    EXPECT_EQ(files, (QStringList{QStringLiteral("PreviewProbe-light-scroll1.png"),
                                  QStringLiteral("PreviewProbe-light-scroll2.png"),
                                  QStringLiteral("PreviewProbe-light.png")}));
    const QImage scrolled(out.filePath(QStringLiteral("PreviewProbe-light-scroll1.png")));
    ASSERT_EQ(scrolled.size(), QSize(390, 844));
    // On the second page the marker at (50, 50) has moved off the top, leaving background.
    EXPECT_EQ(scrolled.pixel(50, 50), qRgb(255, 255, 255)) << "the marker scrolled away";
}

TEST(PreviewTool, ANamedStateSetsUpTheScreenAndItsWorld) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // The biometric state remembers a sign-in and gives the device scripted face biometrics: the
    // sign-in screen then shows a button the empty state has not.
    const PreviewRun empty = runPreview({QStringLiteral("LoginView"), out.filePath("empty"), QStringLiteral("empty")});
    // Separate subfolders keep the two runs from writing to the same LoginView-light.png.
    const PreviewRun biometric =
        runPreview({QStringLiteral("LoginView"), out.filePath("biometric"), QStringLiteral("biometric")});
    ASSERT_EQ(empty.exitCode, 0) << empty.diagnostics.toStdString();
    ASSERT_EQ(biometric.exitCode, 0) << biometric.diagnostics.toStdString();
    const QImage before(out.filePath("empty/LoginView-light.png"));
    const QImage after(out.filePath("biometric/LoginView-light.png"));
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    EXPECT_NE(before.convertToFormat(QImage::Format_RGB32), after.convertToFormat(QImage::Format_RGB32));
}

// The parent's settings get an appearance manager as the dashboard hands them one: its mode is set
// through the manager and the check mark follows it.
TEST(PreviewTool, HandsTheScreenTheAppearanceManager) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // The list state with no setting leaves the manager's default mode, and the second run sets
    // currentMode to Dark through the manager. Only the light renders are compared.
    const PreviewRun system =
        runPreview({QStringLiteral("SettingsView"), out.filePath("system"), QStringLiteral("list")});
    const PreviewRun dark = runPreview({QStringLiteral("SettingsView"), out.filePath("dark"), QStringLiteral("list"),
                                        QStringLiteral("appearanceManager.currentMode=Dark")});
    ASSERT_EQ(system.exitCode, 0) << system.diagnostics.toStdString();
    ASSERT_EQ(dark.exitCode, 0) << dark.diagnostics.toStdString();
    const QImage before(out.filePath("system/SettingsView-light.png"));
    const QImage after(out.filePath("dark/SettingsView-light.png"));
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    EXPECT_NE(before.convertToFormat(QImage::Format_RGB32), after.convertToFormat(QImage::Format_RGB32))
        << "the check mark did not move";
}

// The screens take the samples of the tool as service answers: each answered state shows more than
// the same screen before its answer, so a sample that no longer reads, or an entry the screen no
// longer has, shows here. One test per pair: each runs the tool twice.
struct SampleCase {
    const char* screen;
    const char* unanswered;
    const char* answered;
    const char* page = "";  // where the answer shows: "-scroll1" for the second page
};
// Each (screen, unanswered, answered) triple appears once, which the generated test names below
// need in order to stay unique.
const SampleCase sampleCases[] = {
    {"JoinFamilyView", "typed", "invalid"},       {"JoinFamilyView", "typed", "account"},
    {"FamilyMembersView", "loading", "primary"},  {"FamilyMembersView", "primary", "invite"},
    {"HomeNetworkView", "loading", "notSetUp"},   {"HomeNetworkView", "notSetUp", "connected"},
    {"ChildDetailView", "empty", "realTime"},     {"LinkDeviceView", "loading", "list"},
    {"ChildEnrollmentView", "start", "code"},     {"ChildHomeView", "offline", "active"},
    {"ChildHomeView", "offline", "disconnected"}, {"ChildHomeView", "active", "connecting"},
    {"ScannerView", "processing", "success"},     {"SettingsView", "password", "error"},
    {"ChildSettingsView", "list", "enrolled"},    {"DoHInstructionsView", "empty", "enrolled", "-scroll1"},
    {"DeviceListView", "loading", "list"},        {"ManualEnrollmentView", "filled", "instructions"},
    {"HomeNetworkView", "connected", "banner"},   {"ChildDetailView", "realTime", "error"},
    {"ChildEnrollmentView", "code", "stopped"},
    // A change that waits behind the hold shows its cue; one in two lists another.
    {"ChildDetailView", "realTime", "waiting"},   {"ChildDetailView", "waiting", "waitingTwo"},
    {"DeviceListView", "list", "waiting"},
};

// Lets gtest print a failing case as, for example, "JoinFamilyView typed to invalid".
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.screen << " " << c.unanswered << " to " << c.answered; }

class SampleAnswersReachTheScreens : public ::testing::TestWithParam<SampleCase> {};

// Renders the unanswered state and then the answered one, and requires the two light pictures to
// differ.
TEST_P(SampleAnswersReachTheScreens, TheAnswerChangesWhatTheScreenShows) {
    const SampleCase& c = GetParam();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QImage images[2];
    int index = 0;
    // Each state renders into a subfolder named after itself. The file read is
    // <state>/<screen>-light<page>.png, such as enrolled/DoHInstructionsView-light-scroll1.png.
    for (const char* state : {c.unanswered, c.answered}) {
        const PreviewRun run =
            runPreview({QLatin1String(c.screen), out.filePath(QLatin1String(state)), QLatin1String(state)});
        ASSERT_EQ(run.exitCode, 0) << run.diagnostics.toStdString();
        images[index++] =
            QImage(out.filePath(QStringLiteral("%1/%2-light%3.png")
                                    .arg(QLatin1String(state), QLatin1String(c.screen), QLatin1String(c.page))))
                .convertToFormat(QImage::Format_RGB32);
        // index was already advanced, so index - 1 is the image just stored; a missing file loads
        // as a null image.
        ASSERT_FALSE(images[index - 1].isNull());
    }
    EXPECT_NE(images[0], images[1]) << "the answer changed nothing on the screen";
}

// The prefix PreviewTool files these instances under the same name as the other tests.
INSTANTIATE_TEST_SUITE_P(PreviewTool, SampleAnswersReachTheScreens, ::testing::ValuesIn(sampleCases),
                         [](const auto& info) {
                             // Gives names such as ChildHomeView_offline_to_active. Screen and
                             // state names are identifiers, so the result is a valid test name.
                             return std::string(info.param.screen) + "_" + info.param.unanswered + "_to_" +
                                    info.param.answered;
                         });

// A failure may carry the service's own text, written as the client writes it out: the screen
// shows that text, as it shows the text of the client's failure of the same words.
TEST(PreviewTool, FailsAnOperationWithTheServicesText) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QStringList filled = {QStringLiteral("LoginView"), QStringLiteral("filled")};
    // Calling login() on the filled sign-in screen runs the operation that the @fail setting makes
    // fail.
    const QString signIn = QStringLiteral("model.login()");
    const PreviewRun text = runPreview(
        withOutDir(filled + QStringList{QStringLiteral("@fail=login:serverError(\"Please log in again\")"), signIn},
                   out.filePath("text")));
    const PreviewRun named = runPreview(
        withOutDir(filled + QStringList{QStringLiteral("@fail=login:unauthorized"), signIn}, out.filePath("named")));
    // The same filled state without the call, so no alert appears.
    const PreviewRun none = runPreview(withOutDir(filled, out.filePath("none")));
    ASSERT_EQ(text.exitCode, 0) << text.diagnostics.toStdString();
    ASSERT_EQ(named.exitCode, 0) << named.diagnostics.toStdString();
    ASSERT_EQ(none.exitCode, 0) << none.diagnostics.toStdString();
    // Each image is converted to RGB32 before comparing, so equality is by pixels alone.
    const QImage withText = QImage(out.filePath("text/LoginView-light.png")).convertToFormat(QImage::Format_RGB32);
    const QImage withNamed = QImage(out.filePath("named/LoginView-light.png")).convertToFormat(QImage::Format_RGB32);
    const QImage withNone = QImage(out.filePath("none/LoginView-light.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(withText.isNull());
    ASSERT_FALSE(withNamed.isNull());
    ASSERT_FALSE(withNone.isNull());
    EXPECT_NE(withText, withNone) << "the failure shows no alert";
    // Pixel equality needs the two alerts to show identical text; any difference in wording
    // changes the picture.
    EXPECT_EQ(withText, withNamed) << "the alert shows other words than the service's";
}

TEST(PreviewTool, FailsWithoutWritingFilesForScreensItCannotShow) {
    struct Case {
        const char* name;
        QStringList arguments;  // the output folder is appended after the first argument
    };
    const std::vector<Case> cases = {
        {"unknown component", {QStringLiteral("NoSuchView")}},
        {"QML text instead of a name", {QStringLiteral("Main {} Rectangle")}},
        {"missing file", {QStringLiteral("/nonexistent/Missing.qml")}},
        {"a state the screen does not have", {QStringLiteral("Main"), QStringLiteral("error")}},
        {"a property the screen does not have", {QStringLiteral("LoginView"), QStringLiteral("model.nothing=1")}},
        {"a method the screen does not have", {QStringLiteral("LoginView"), QStringLiteral("model.nothing()")}},
        {"an unknown world setting", {QStringLiteral("LoginView"), QStringLiteral("@weather=rain")}},
        {"an answer to an operation the client does not have",
         {QStringLiteral("LoginView"), QStringLiteral("@answer=getWeather:{}")}},
        {"an answer that names no operation", {QStringLiteral("LoginView"), QStringLiteral("@answer={}")}},
        {"a failure the client does not have", {QStringLiteral("LoginView"), QStringLiteral("@fail=getChildren:rain")}},
        {"the service's text without its quotes",
         {QStringLiteral("LoginView"), QStringLiteral("@fail=login:serverError(Invalid email or password)")}},
        {"the service's text left open",
         {QStringLiteral("LoginView"), QStringLiteral("@fail=login:serverError(\"Invalid email or password")}},
        {"a child the dashboard does not have", {QStringLiteral("ChildDetailView"), QStringLiteral("@openChild=3")}},
        {"a size without a height", {QStringLiteral("LoginView"), QStringLiteral("@size=1024")}},
        {"a size of nothing", {QStringLiteral("LoginView"), QStringLiteral("@size=0x0")}},
        {"a state with a bad size",
         {QStringLiteral("LoginView"), QStringLiteral("empty"), QStringLiteral("@size=wide")}},
        {"a wait of no time", {QStringLiteral("LoginView"), QStringLiteral("@wait=0")}},
        {"a wait that is not a time", {QStringLiteral("LoginView"), QStringLiteral("@wait=soon")}},
        {"a list property given a list left open",
         {QStringLiteral("ChildDetailView"), QStringLiteral("model.heldLists=[true")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        const PreviewRun run = runPreview(withOutDir(c.arguments, out.path()));
        // Greater than 0 rules out both success and the -1 of a crash or hang, so each case must
        // end with an error exit of its own.
        EXPECT_GT(run.exitCode, 0) << run.diagnostics.toStdString();
        EXPECT_FALSE(run.diagnostics.isEmpty()) << "a failure says why";
        // No PNG may remain in the folder, so the tool must refuse before writing any page, or
        // leave none behind.
        EXPECT_TRUE(QDir(out.path()).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
    }
}
